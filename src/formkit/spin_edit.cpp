// Spin edit: typing keeps the text as typed, arrows and code clamp, and the
// focus leaving clamps a typed value that lies outside the limits.
#include "formkit/spin_edit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QToolButton>

#include <algorithm>
#include <limits>

#include "core/project/integer_text.h"
#include "core/project/project_model.h"
#include "formkit/accessibility.h"
#include "formkit/text_controls.h"

namespace formsmith {

namespace {

inline constexpr int kArrowWidth = 15;

}  // namespace

FormSpinEdit::FormSpinEdit(QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_up(new QToolButton(this)), m_down(new QToolButton(this)) {
    installFormAccessibility();
    m_edit->setObjectName(QStringLiteral("edit"));
    // Only digits and signs can be typed, as in the platform's spin edit.
    static const QRegularExpression typable(QStringLiteral("[-+0-9]*"));
    m_edit->setValidator(new QRegularExpressionValidator(typable, m_edit));
    m_edit->setText(QStringLiteral("0"));
    m_edit->installEventFilter(this);
    setFocusProxy(m_edit);
    setFocusPolicy(m_edit->focusPolicy());

    for (QToolButton* arrow : {m_up, m_down}) {
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setAutoRepeat(true);
    }
    m_up->setObjectName(QStringLiteral("up"));
    m_down->setObjectName(QStringLiteral("down"));
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    connect(m_up, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { stepBy(-1); });
    connect(m_edit, &QLineEdit::textChanged, this, &FormSpinEdit::changed);
    // Screen readers describe the edit, which holds the focus, as the spin
    // button; its new value is what they speak after an arrow key.
    connect(m_edit, &QLineEdit::textChanged, this, [this] { announceValueChange(m_edit, value()); });
    arrange();
}

std::int32_t FormSpinEdit::value() const {
    std::int32_t result = 0;
    return readIntegerValue(m_edit->text().toStdString(), result) ? result : m_minimum;
}

std::int32_t FormSpinEdit::clamp(std::int64_t value) const { return clampSpinValue(value, m_minimum, m_maximum); }

void FormSpinEdit::setValue(std::int32_t value) { m_edit->setText(QString::number(clamp(value))); }

void FormSpinEdit::showValue(std::int32_t value) {
    const QString text = QString::number(value);
    if (m_edit->text() != text) m_edit->setText(text);
}

QString FormSpinEdit::text() const { return m_edit->text(); }

bool FormSpinEdit::isReadOnly() const { return m_edit->isReadOnly(); }

void FormSpinEdit::setReadOnly(bool readOnly) { m_edit->setReadOnly(readOnly); }

void FormSpinEdit::stepBy(int steps) {
    if (isReadOnly()) return;
    setValue(clamp(static_cast<std::int64_t>(value()) + steps));
}

void FormSpinEdit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

bool FormSpinEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                stepBy(key == Qt::Key_Up ? 1 : -1);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && isFocusMoveWithinWindow(*static_cast<QFocusEvent*>(event))) {
            // A typed value outside the limits is pulled inside them when the
            // customer moves on; a text that is no number stays as typed.
            if (clamp(value()) != value()) setValue(value());
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FormSpinEdit::arrange() {
    const int arrowWidth = std::min(kArrowWidth, width() / 2);
    const int upHeight = height() / 2;
    m_edit->setGeometry(0, 0, width() - arrowWidth, height());
    m_up->setGeometry(width() - arrowWidth, 0, arrowWidth, upHeight);
    m_down->setGeometry(width() - arrowWidth, upHeight, arrowWidth, height() - upHeight);
}

}  // namespace formsmith
