// The key size dialog: the kind, four classic sizes in a two-column radio
// group, and the passphrase boxes of a modern key.
#include "keygen/key_size_dialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace formsmith::keygen {

namespace {

// A 512-bit modulus falls to public tools today, so new keys default to the
// largest size; the smaller ones stay for merchants who need them.
constexpr crypto::KeySize kInitialSize = crypto::KeySize::Bits1536;

const QString kDifferText = QStringLiteral("The two passphrases differ.");

// The sizes the radio group offers, each with its caption.
QString sizeCaption(int bits) {
    const QString caption = QString::number(bits) + "-bit";
    // Only forms made for an old key of these sizes should still use them.
    return bits < 1024 ? caption + " (weak, for old forms only)" : caption;
}

}  // namespace

KeySizeDialog::KeySizeDialog(QWidget* parent)
    : QDialog(parent), m_kinds(new QButtonGroup(this)), m_sizes(new QButtonGroup(this)) {
    setObjectName("KeySizeForm");
    setWindowTitle("Public Key");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    auto* kindGroup = new QGroupBox("Kind of key", this);
    kindGroup->setObjectName("KeyKindRG");
    auto* kindLayout = new QVBoxLayout(kindGroup);
    auto* classic = new QRadioButton(QString::fromUtf8("Classic (512–1536 bits, readable by older decryptors)"),
                                     kindGroup);
    classic->setObjectName("KindClassic");
    auto* modern = new QRadioButton("Modern (X25519, authenticated)", kindGroup);
    modern->setObjectName("KindModern");
    m_kinds->addButton(classic, static_cast<int>(Kind::Classic));
    m_kinds->addButton(modern, static_cast<int>(Kind::Modern));
    kindLayout->addWidget(classic);
    kindLayout->addWidget(modern);

    auto* group = new QGroupBox("Key size", this);
    m_sizeGroup = group;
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

    m_passphraseGroup = new QGroupBox("Passphrase of a modern key (optional)", this);
    m_passphraseGroup->setObjectName("PassphraseGroup");
    auto* form = new QFormLayout(m_passphraseGroup);
    m_passphrase = new QLineEdit(m_passphraseGroup);
    m_passphrase->setObjectName("PassphraseEdit");
    m_passphrase->setEchoMode(QLineEdit::Password);
    m_passphrase->setAccessibleName("Passphrase");
    m_repeat = new QLineEdit(m_passphraseGroup);
    m_repeat->setObjectName("RepeatPassphraseEdit");
    m_repeat->setEchoMode(QLineEdit::Password);
    m_repeat->setAccessibleName("Repeat passphrase");
    form->addRow("&Passphrase:", m_passphrase);
    form->addRow("&Repeat:", m_repeat);
    m_differ = new QLabel(kDifferText, m_passphraseGroup);
    m_differ->setObjectName("PassphrasesDifferLabel");
    // Its line stays while it is empty, so the dialog keeps its size.
    m_differ->setMinimumHeight(m_differ->sizeHint().height());
    form->addRow(m_differ);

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
    layout->addWidget(kindGroup);
    layout->addWidget(group);
    layout->addWidget(m_passphraseGroup);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_kinds, &QButtonGroup::idToggled, this, [this] { updateState(); });
    connect(m_passphrase, &QLineEdit::textChanged, this, [this] { updateState(); });
    connect(m_repeat, &QLineEdit::textChanged, this, [this] { updateState(); });
    setKind(Kind::Classic);
    setKeySize(kInitialSize);
}

KeySizeDialog::Kind KeySizeDialog::kind() const {
    return m_kinds->checkedId() == static_cast<int>(Kind::Modern) ? Kind::Modern : Kind::Classic;
}

void KeySizeDialog::setKind(Kind kind) {
    m_kinds->button(static_cast<int>(kind))->setChecked(true);
    updateState();
}

std::string KeySizeDialog::passphrase() const {
    return kind() == Kind::Modern ? m_passphrase->text().toStdString() : std::string();
}

void KeySizeDialog::clearPassphrase() {
    m_passphrase->clear();
    m_repeat->clear();
}

void KeySizeDialog::updateState() {
    const bool modern = kind() == Kind::Modern;
    m_sizeGroup->setEnabled(!modern);
    m_passphraseGroup->setEnabled(modern);
    const bool differ = modern && m_passphrase->text() != m_repeat->text();
    m_differ->setText(differ ? kDifferText : QString());
    m_ok->setEnabled(!differ);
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
