// The string editor. Neither button is a default button, so Enter in the
// memo is a line break and never closes the dialog.
#include "apps/designer/dialogs/string_editor.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "apps/designer/dialogs/dialog_parts.h"

namespace formsmith::designer {

namespace {

QPushButton* plainButton(const QString& text, const char* name) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

}  // namespace

StringEditor::StringEditor(QWidget* parent) : QDialog(parent) {
    setObjectName("StringForm");
    setWindowTitle("String Editor");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_memo = new QPlainTextEdit;
    m_memo->setObjectName("Memo1");
    m_memo->setAccessibleName("Lines");
    m_memo->setMinimumSize(465, 225);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab leaves the memo for the buttons, as keyboard users expect.
    m_memo->setTabChangesFocus(true);

    auto* ok = plainButton("Ok", "OkButton");
    auto* cancel = plainButton("Cancel", "CancelButton");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_memo, 1);
    layout->addLayout(buttons);
    keepCaptionVisible(this);
}

void StringEditor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Every opening types into the lines, also after the last one was
    // closed with a button that kept the focus.
    m_memo->setFocus(Qt::OtherFocusReason);
}

void StringEditor::setLines(const QStringList& lines) {
    QString text = lines.join('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) text += '\n';
    m_memo->setPlainText(text);
}

QStringList StringEditor::lines() const {
    QStringList lines = text().split('\n');
    if (lines.last().isEmpty()) lines.removeLast();
    return lines;
}

void StringEditor::setText(const QString& text) { m_memo->setPlainText(text); }

QString StringEditor::text() const { return m_memo->toPlainText(); }

}  // namespace formsmith::designer
