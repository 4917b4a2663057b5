// The decimal separator dialog: a radio group and one button that closes it.
#include "apps/designer/dialogs/decimal_separator_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "apps/designer/dialogs/dialog_parts.h"

namespace formsmith::designer {

// Ok is the only button; Esc still closes the dialog, and the checked item stands either way.
DecimalSeparatorDialog::DecimalSeparatorDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("DecSepForm");
    setWindowTitle("Decimal Separator");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* box = new QGroupBox("Character");
    box->setObjectName("DS");
    auto* period = new QRadioButton("Period");
    period->setObjectName("Period");
    auto* comma = new QRadioButton("Comma");
    comma->setObjectName("Comma");
    m_group = new QButtonGroup(this);
    // The button ids are the values setChoice and choice use.
    m_group->addButton(period, 0);
    m_group->addButton(comma, 1);
    auto* items = new QVBoxLayout(box);
    items->addWidget(period);
    items->addWidget(comma);

    auto* buttons = new QDialogButtonBox;
    auto* ok = buttons->addButton("Ok", QDialogButtonBox::AcceptRole);
    ok->setObjectName("OkButton");
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(box);
    layout->addWidget(buttons);
    keepCaptionVisible(this);
    // The dialog opens with Period checked until the caller sets a choice.
    setChoice(0);
}

void DecimalSeparatorDialog::setChoice(int choice) {
    // button() returns null for an id not in the group, and that case unchecks both items.
    if (QAbstractButton* button = m_group->button(choice)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; let go of it for a moment.
    m_group->setExclusive(false);
    for (QAbstractButton* button : m_group->buttons()) button->setChecked(false);
    m_group->setExclusive(true);
}

// checkedId gives -1 when no button is checked, for example after setChoice(5).
int DecimalSeparatorDialog::choice() const { return m_group->checkedId(); }

}  // namespace formsmith::designer
