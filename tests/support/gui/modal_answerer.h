// Answers for modal dialogs in the GUI tests: a modal dialog blocks the test
// until something closes it, so each test queues what the user would do.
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
#include <vector>

#include "tests/support/gui/qstring_printing.h"

namespace formsmith::test {

// One message box as the user saw it, and the texts of its buttons.
struct BoxSeen {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

// What happens to a modal widget that opens when no answer is queued.
enum class Unanswered {
    // Noted in unexpected() and rejected, so a test fails instead of hanging.
    Reject,
    // A message box is recorded in `boxes` and answered with its "OK" button
    // (the order form shows many boxes a test only reads afterwards); any
    // other dialog fails the test and is closed.
    AnswerBoxesOk,
};

// Answers modal dialogs as they open: each queued answer handles the next
// modal widget, which it must close or start what closes it (a dialog that
// closes itself later is left alone until it hides).
class ModalAnswerer : public QObject {
public:
    using Answer = std::function<void(QWidget*)>;

    explicit ModalAnswerer(Unanswered unanswered = Unanswered::Reject);
    ModalAnswerer& then(Answer answer);
    // The next message box is recorded in `boxes` and answered with the
    // button whose text is `text`, after it became the active window when
    // `onceActive` is set; a box without that button is rejected.
    ModalAnswerer& answerBox(const QString& text, bool onceActive = false);

    int remaining() const { return static_cast<int>(m_answers.size()); }
    const QStringList& unexpected() const { return m_unexpected; }

    std::vector<BoxSeen> boxes;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void poll();
    void answerUnasked(QWidget* modal);
    void record(QWidget* widget, const QString& answer);

    Unanswered m_unanswered;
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
