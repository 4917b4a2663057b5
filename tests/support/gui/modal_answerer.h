// Support for the GUI tests: a QApplication under the offscreen platform with
// settings kept in a temporary folder, and answers for modal dialogs, which
// block the test until something closes them.
#pragma once

#include <QFileDialog>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>
#include <ostream>

// Lets GoogleTest print QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace formsmith::test {

// Answers modal dialogs as they open: each queued answer handles the next
// modal widget. A modal widget with no answer left is noted and rejected, so
// a test fails instead of hanging.
class ModalAnswerer : public QObject {
public:
    using Answer = std::function<void(QWidget*)>;

    ModalAnswerer();
    ModalAnswerer& then(Answer answer);
    int remaining() const { return static_cast<int>(m_answers.size()); }
    const QStringList& unexpected() const { return m_unexpected; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void poll();

    QTimer m_timer;
    std::deque<Answer> m_answers;
    QPointer<QWidget> m_current;
    QStringList m_unexpected;
    bool m_busy = false;
};

struct SeenBox {
    int count = 0;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};
// Notes a message box and clicks its OK button.
ModalAnswerer::Answer clickOk(SeenBox& seen);
// Notes a message box and clicks `button`.
ModalAnswerer::Answer clickButton(SeenBox& seen, QMessageBox::StandardButton button);

struct SeenFileDialog {
    int count = 0;
    QString objectName;
    QString title;
    QStringList nameFilters;
    QString defaultSuffix;
    QString proposedName;  // the text of the file name box when it opened
    QString directory;     // the folder it opened in
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    bool confirmsOverwrite = false;
};
// Notes a file dialog, enters `path` and accepts it.
ModalAnswerer::Answer chooseFile(const QString& path, SeenFileDialog* seen = nullptr);
// Rejects whatever dialog is open (Cancel).
ModalAnswerer::Answer cancelDialog();

}  // namespace formsmith::test
