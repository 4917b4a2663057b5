// What the interpreter needs from the order form: one method per kind of side
// effect. The Qt runtime implements it over its widgets; tests record calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/platform.h"
#include "core/project/component_properties.h"

namespace formsmith {

class Report;

enum class MessageKind { Warning, Error, Information };

// The e-mail fields that ReportToEmail fills in before showing the dialog.
struct EmailFields {
    std::string toName;
    std::string toAddress;
    std::string server;
    std::string fromName;
    std::string fromAddress;
    std::string subject;
};

// A component found by name: its position in creation order and its kind.
struct ComponentHandle {
    int position = 0;
    ComponentKind kind = ComponentKind::Label;
};

class ScriptHost {
public:
    virtual ~ScriptHost() = default;

    // Modal boxes. "Warning", "Error", "Information" boxes with OK.
    virtual void messageBox(MessageKind kind, const std::string& text) = 0;
    // Confirmation box with OK and Cancel; true for OK.
    virtual bool confirmBox(const std::string& text) = 0;
    // The fault box under the application title; `text` is the fault with
    // the full stop already added where it belongs (faultBoxText).
    virtual void faultBox(const std::string& text) = 0;

    // GetComponent and SetComponent. The interpreter splits the reference at
    // its first full stop, finds the component by name here, and looks the
    // property word up in the property table for the component's kind; only
    // a row of that table reaches getComponent or setComponent. `index` is
    // the integer of the command's numeric parameter when the row takes one
    // (0 otherwise).
    // The first component named `name` exactly, in creation order.
    virtual std::optional<ComponentHandle> findComponent(const std::string& name) = 0;
    // The text to store in the target variable; nothing for savetofile, which
    // writes the items to the file named by `targetText` instead.
    virtual std::optional<std::string> getComponent(ComponentHandle component, const ComponentPropertyInfo& property,
                                                    std::int32_t index, const std::string& targetText) = 0;
    // SetComponent with the value T(p2). When the row raises the control's
    // event and the state changed, the event script runs at once through
    // Interpreter::runEvent, which lets a fault of that nested run
    // propagate out of this call to the outermost run.
    virtual void setComponent(ComponentHandle component, const ComponentPropertyInfo& property,
                              const std::string& value, std::int32_t index) = 0;
    // Items of the list or combo box named `name`; nothing for any other kind
    // or an unknown name.
    virtual std::optional<std::vector<std::string>> listItems(const std::string& name) = 0;

    // The shown page's 0-based position; 0 without pages.
    virtual int pageNumber() = 0;
    virtual platform::LocalDateTime localTime() { return platform::localNow(); }

    // Report outputs. Failures throw ScriptFault with the platform's message.
    virtual void reportToClipboard(const std::string& text) = 0;
    virtual void reportToFile(const std::string& proposedName, const std::string& text) = 0;
    virtual void reportToListBox(const std::string& name, const std::vector<std::string>& lines) = 0;
    virtual void reportToPrinter(const std::vector<std::string>& lines) = 0;
    virtual void reportToEmail(const EmailFields& fields, Report& report) = 0;
    // Opens a mailto: text with the desktop's default handler; false on failure.
    virtual bool openMailProgram(const std::string& mailtoText) = 0;

    // Exit: the program ends once control is back in the event loop.
    virtual void requestExit() = 0;

    // Asked when a run has kept the form busy for a long time (`busyMs`,
    // the customer's time in modal boxes not counted): true to let it go
    // on, false to stop it with the fault "Script stopped".
    virtual bool continueLongRun(std::int64_t busyMs) = 0;
};

}  // namespace formsmith
