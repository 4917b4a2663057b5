// The script choice dialog. The field completes nothing on its own: the
// result is exactly what the user chose or typed.
#include "apps/designer/dialogs/run_script_dialog.h"

#include <algorithm>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "apps/designer/dialogs/dialog_parts.h"

namespace formsmith::designer {

RunScriptDialog::RunScriptDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("RunScriptForm");
    setWindowTitle("RunScript");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* label = new QLabel("Script name:");
    m_names = new QComboBox;
    m_names->setObjectName("ComboBox1");
    m_names->setEditable(true);
    m_names->setInsertPolicy(QComboBox::NoInsert);
    m_names->setCompleter(nullptr);
    m_names->setMinimumContentsLength(20);
    m_names->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    label->setBuddy(m_names);

    QDialogButtonBox* buttons = okCancelButtons(this);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(label);
    layout->addWidget(m_names);
    layout->addWidget(buttons);
    keepCaptionVisible(this);
}

void RunScriptDialog::setScriptNames(const QStringList& names) {
    QStringList sorted = names;
    sortForChoice(sorted);
    m_names->clear();
    m_names->addItems(sorted);
    // Adding items to an empty combo box puts the first into the field; the
    // caller sets the field's text itself.
    m_names->setEditText(QString());
}

void RunScriptDialog::setText(const QString& text) { m_names->setEditText(text); }

void RunScriptDialog::accept() {
    m_result = m_names->lineEdit()->text();
    QDialog::accept();
}

void RunScriptDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    m_result.clear();
    m_names->setFocus();
    m_names->lineEdit()->selectAll();
}

}  // namespace formsmith::designer
