// The string editor: a memo for a list's items or a memo's text, where
// Enter starts a new line.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QPlainTextEdit;
class QShowEvent;

namespace formsmith::designer {

class StringEditor : public QDialog {
    Q_OBJECT
public:
    explicit StringEditor(QWidget* parent = nullptr);

    // One line per entry. A last line break ends the last line rather than
    // starting an empty one, so lines() gives back what setLines() got.
    void setLines(const QStringList& lines);
    QStringList lines() const;

    // The whole text, line breaks as "\n".
    void setText(const QString& text);
    QString text() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPlainTextEdit* m_memo = nullptr;
};

}  // namespace formsmith::designer
