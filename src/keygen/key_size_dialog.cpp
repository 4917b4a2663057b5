// The key size dialog: four sizes in a two-column radio group.
#include "keygen/key_size_dialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace formsmith::keygen {

namespace {

// A 512-bit modulus falls to public tools today, so new keys default to the
// largest size; the smaller ones stay for merchants who need them.
constexpr crypto::KeySize kInitialSize = crypto::KeySize::Bits1536;

// The sizes the radio group offers, each with its caption.
QString sizeCaption(int bits) {
    const QString caption = QString::number(bits) + "-bit";
    // Only forms made for an old key of these sizes should still use them.
    return bits < 1024 ? caption + " (weak, for old forms only)" : caption;
}

}  // namespace

KeySizeDialog::KeySizeDialog(QWidget* parent) : QDialog(parent), m_sizes(new QButtonGroup(this)) {
    setObjectName("KeySizeForm");
    setWindowTitle("Public Key");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    auto* group = new QGroupBox("Key size", this);
    group->setObjectName("KeySizeRG");
    auto* grid = new QGridLayout(group);
    // Items run down the first column, then the second, as index 0..3.
    for (std::size_t i = 0; i < crypto::kAllKeySizes.size(); ++i) {
        const int bits = crypto::bitsOf(crypto::kAllKeySizes[i]);
        auto* button = new QRadioButton(sizeCaption(bits), group);
        button->setObjectName("KeySize" + QString::number(bits));
        const int index = static_cast<int>(i);
        m_sizes->addButton(button, bits);
        grid->addWidget(button, index % 2, index / 2);
    }

    m_ok = new QPushButton("Ok", this);
    m_ok->setObjectName("OkButton");
    m_ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("CancelButton");
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setKeySize(kInitialSize);
}

crypto::KeySize KeySizeDialog::keySize() const {
    return crypto::keySizeFromBits(m_sizes->checkedId()).value_or(kInitialSize);
}

void KeySizeDialog::setKeySize(crypto::KeySize size) { m_sizes->button(crypto::bitsOf(size))->setChecked(true); }

void KeySizeDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    m_ok->setFocus();
}

}  // namespace formsmith::keygen
