// Accessible interfaces for the formkit controls Qt does not describe the way
// a customer needs: a spin edit is an edit with two arrow buttons to Qt, and
// a drop-down list is named by its chosen item on Linux.
#include "formkit/accessibility.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QLineEdit>

#include <cstdint>
#include <limits>

#include "core/project/label_pairing.h"
#include "formkit/control_factory.h"
#include "formkit/list_controls.h"
#include "formkit/spin_edit.h"
#include "formkit/text_controls.h"

namespace formsmith {

namespace {

const char kFrameProperty[] = "formsmithFrame";

AnnouncementObserver g_announcementObserver = nullptr;

void announce(QAccessibleEvent* event) {
    if (g_announcementObserver) g_announcementObserver(event);
    QAccessible::updateAccessibility(event);
}

// A spin edit as one spin button: its value and limits, its edit and arrows
// hidden inside it. The edit holds the keyboard focus, so it is described as
// the same spin button: the focus announcement then names the spin edit.
class SpinEditAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    SpinEditAccessible(QWidget* widget, FormSpinEdit* spin)
        : QAccessibleWidget(widget, QAccessible::SpinBox), m_spin(spin) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Name) {
            const QString name = m_spin->accessibleName();
            return name.isEmpty() ? QAccessibleWidget::text(type) : name;
        }
        if (type == QAccessible::Value) return m_spin->text();
        return QAccessibleWidget::text(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.focusable = true;
        state.focused = m_spin->lineEdit()->hasFocus();
        state.readOnly = m_spin->isReadOnly();
        state.editable = !m_spin->isReadOnly();
        return state;
    }

    QVariant currentValue() const override { return m_spin->value(); }
    void setCurrentValue(const QVariant& value) override {
        if (!m_spin->isReadOnly()) m_spin->setValue(value.toInt());
    }
    // Equal limits mean none: the whole range of a spin edit's values.
    QVariant maximumValue() const override {
        return hasLimits() ? m_spin->maximum() : std::numeric_limits<std::int32_t>::max();
    }
    QVariant minimumValue() const override {
        return hasLimits() ? m_spin->minimum() : std::numeric_limits<std::int32_t>::min();
    }
    QVariant minimumStepSize() const override { return 1; }

private:
    bool hasLimits() const { return m_spin->minimum() != m_spin->maximum(); }

    FormSpinEdit* m_spin;
};

// Qt on Linux names a drop-down list by its chosen item; a customer needs
// the label's name with the chosen item as the value.
class ComboBoxAccessible : public QAccessibleWidget {
public:
    explicit ComboBoxAccessible(FormComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text type) const override {
        auto* combo = static_cast<FormComboBox*>(widget());
        if (type == QAccessible::Value) return combo->currentText();
        if (type == QAccessible::Name && combo->accessibleName().isEmpty()) return combo->currentText();
        return QAccessibleWidget::text(type);
    }
};

QAccessibleInterface* formAccessibleFactory(const QString& key, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (key == QLatin1StringView(FormSpinEdit::staticMetaObject.className()))
        return new SpinEditAccessible(widget, static_cast<FormSpinEdit*>(widget));
    // A spin edit's only edit. It may be asked for while the spin edit is
    // still being built, before its lineEdit() can be compared.
    if (key == QLatin1StringView("QLineEdit")) {
        if (auto* spin = qobject_cast<FormSpinEdit*>(widget->parentWidget()))
            return new SpinEditAccessible(widget, spin);
        return nullptr;
    }
    if (key == QLatin1StringView(FormComboBox::staticMetaObject.className()))
        return new ComboBoxAccessible(static_cast<FormComboBox*>(widget));
    if (widget->isWindow() && widget->property(kFrameProperty).toBool() &&
        key == QLatin1StringView(widget->metaObject()->className()))
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

}  // namespace

void installFormAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(formAccessibleFactory);
        return true;
    }();
    (void)installed;
}

void nameControlsByLabels(const std::vector<ComponentRecord>& components, const std::vector<QWidget*>& controls) {
    std::vector<ComponentRecord> drawn = components;
    for (std::size_t i = 0; i < drawn.size() && i < controls.size(); ++i) {
        const QRect geometry = controls[i]->geometry();
        drawn[i].left = geometry.x();
        drawn[i].top = geometry.y();
        drawn[i].width = geometry.width();
        drawn[i].height = geometry.height();
    }
    const std::vector<std::string> names = pairLabels(drawn);
    for (std::size_t i = 0; i < names.size() && i < controls.size(); ++i) {
        if (names[i].empty()) continue;
        const QString name = shownProjectText(names[i]);
        controls[i]->setAccessibleName(name);
    }
}

void exposeAsFrame(QWidget* window) {
    installFormAccessibility();
    window->setProperty(kFrameProperty, true);
}

void announceTextChange(QWidget* control) {
    if (!control->window()->isVisible()) return;
    if (!QAccessible::isActive() && !g_announcementObserver) return;
    if (auto* label = qobject_cast<FormLabel*>(control)) {
        QAccessibleEvent event(label, QAccessible::NameChanged);
        announce(&event);
        return;
    }
    if (ItemControl* list = itemControl(control)) {
        QAccessibleValueChangeEvent event(control, list->items().join(QLatin1Char('\n')));
        announce(&event);
    }
}

void announceValueChange(QWidget* control, const QVariant& value) {
    if (!QAccessible::isActive() && !g_announcementObserver) return;
    QAccessibleValueChangeEvent event(control, value);
    announce(&event);
}

AnnouncementObserver setAnnouncementObserver(AnnouncementObserver observer) {
    const AnnouncementObserver previous = g_announcementObserver;
    g_announcementObserver = observer;
    return previous;
}

}  // namespace formsmith
