// The key-press dialog. Key-downs are taken at the dialog's window, before
// any control sees them, so every key counts (Tab and the arrows included)
// and a held key's repeats count like separate presses.
#include "keygen/key_press_dialog.h"

#include "formkit/platform_qt.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include "core/platform/platform.h"

namespace formsmith::keygen {

namespace {

QLabel* sunkenPanel(const QString& text, QWidget* parent) {
    auto* panel = new QLabel(text, parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAlignment(Qt::AlignCenter);
    panel->setMargin(8);
    return panel;
}

}  // namespace

KeyPressDialog::KeyPressDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("RNGForm");
    setWindowTitle("Public/Private key generation");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    QLabel* prompt = sunkenPanel("Press random keys to create private key", this);
    prompt->setObjectName("Panel1");

    m_counter = sunkenPanel(QString::number(crypto::KeyPressBuffer::kPresses), this);
    m_counter->setObjectName("Panel2");
    QFont big = m_counter->font();
    big.setPointSize(24);
    big.setBold(true);
    m_counter->setFont(big);
    QPalette navy = m_counter->palette();
    navy.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    m_counter->setPalette(navy);

    m_ok = new QPushButton("Ok", this);
    m_ok->setObjectName("OkButton");
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(m_counter);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    restart();
}

void KeyPressDialog::restart() {
    m_buffer.start();
    m_counter->setText(QString::number(m_buffer.pressesLeft()));
    m_ok->setEnabled(false);
}

void KeyPressDialog::discardBuffer() { m_buffer.start(); }

void KeyPressDialog::showEvent(QShowEvent* event) {
    // Every showing starts a new buffer, so two key pairs made in one run differ.
    restart();
    QDialog::showEvent(event);
    if (QWindow* window = windowHandle()) window->installEventFilter(this);
    if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

bool KeyPressDialog::eventFilter(QObject* watched, QEvent* event) {
    // The window receives each key-down exactly once, before it goes to the
    // focused control; a widget-level filter would see propagated keys twice.
    if (event->type() == QEvent::KeyPress && watched == windowHandle()) take(static_cast<QKeyEvent&>(*event));
    return QDialog::eventFilter(watched, event);
}

void KeyPressDialog::take(const QKeyEvent& event) {
    const auto tick = static_cast<std::uint8_t>(platform::tickCountMs() & 0xFF);
    if (!m_buffer.press(qtplatform::virtualKeyCode(event), tick)) return;
    const int left = m_buffer.pressesLeft();
    m_counter->setText(QString::number(left));
    if (m_buffer.complete()) m_ok->setEnabled(true);
}

void KeyPressDialog::keyPressEvent(QKeyEvent* event) {
    // Escape is just another random key here; only the close box cancels.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace formsmith::keygen
