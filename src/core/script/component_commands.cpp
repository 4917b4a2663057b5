// Commands that reach the form through the host: component properties,
// message boxes and the customer's mail program.
#include <optional>
#include <string>

#include "core/script/command_context.h"
#include "core/script/commands.h"
#include "core/script/mailto.h"
#include "core/script/script_host.h"

namespace formsmith {

namespace {

inline constexpr std::size_t kMaxPropertyLength = 99;

struct ComponentReference {
    std::string name;
    std::string property;
};

// Splits "Edit1.text" at its first full stop. Without one there is no
// component to name, and the command does nothing.
std::optional<ComponentReference> splitReference(const std::string& reference) {
    const std::size_t dot = reference.find('.');
    if (dot == std::string::npos) return std::nullopt;
    return ComponentReference{reference.substr(0, dot), reference.substr(dot + 1, kMaxPropertyLength)};
}

// The component and its property row, or nothing when the name or the
// word matches nothing: then the command does nothing.
struct PropertyAccess {
    ComponentHandle component;
    const ComponentPropertyInfo* property;
};

std::optional<PropertyAccess> findAccess(CommandContext& c, const std::string& rawReference) {
    const auto reference = splitReference(rawReference);
    if (!reference) return std::nullopt;
    const auto component = c.host().findComponent(reference->name);
    if (!component) return std::nullopt;
    const ComponentPropertyInfo* property = findComponentProperty(component->kind, reference->property);
    if (!property) return std::nullopt;
    return PropertyAccess{*component, property};
}

}  // namespace

void getComponentCommand(CommandContext& c) {
    const int v = c.target(1);
    const auto access = findAccess(c, c.raw(2));
    if (!access || !access->property->readable) return;
    // "item" reads its index from p1 before V receives the item.
    const std::int32_t index = access->property->index == PropertyIndex::OnRead ? integerOf(c.number(1)) : 0;
    const auto value = c.host().getComponent(access->component, *access->property, index, c.variable(v));
    if (value) c.store(v, *value);
}

void setComponentCommand(CommandContext& c) {
    const std::string value(c.text(2));
    const auto access = findAccess(c, c.raw(1));
    if (!access || !access->property->settable) return;
    const std::int32_t index = access->property->index == PropertyIndex::OnSet ? integerOf(c.number(2)) : 0;
    c.host().setComponent(access->component, *access->property, value, index);
}

void messageCommand(CommandContext& c) { c.host().messageBox(MessageKind::Information, std::string(c.text(1))); }

void messageOkCancelCommand(CommandContext& c) {
    const std::string question(c.text(1));
    const int v = c.target(1);
    c.store(v, c.host().confirmBox(question) ? "1" : "0");
}

void defaultEmailProgramCommand(CommandContext& c) {
    const std::string address = mailtoText(c.text(1), c.text(2), c.text(3));
    if (!c.host().openMailProgram(address)) {
        c.host().messageBox(MessageKind::Error, "Error loading default e-mail program");
    }
}

}  // namespace formsmith
