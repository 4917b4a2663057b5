// The interpreter's view of the running order form: components by name,
// message boxes, the page number, the report outputs, the e-mail dialog,
// the mail program and Exit, all carried out on the runtime window.
#pragma once

#include "apps/runtime/component_access.h"
#include "core/script/script_host.h"

namespace formsmith {

class RuntimeWindow;

class FormScriptHost : public ScriptHost {
public:
    explicit FormScriptHost(RuntimeWindow& window) : m_window(window) {}

    void messageBox(MessageKind kind, const std::string& text) override;
    bool confirmBox(const std::string& text) override;
    void faultBox(const std::string& text) override;

    std::optional<ComponentHandle> findComponent(const std::string& name) override;
    std::optional<std::string> getComponent(ComponentHandle component, const ComponentPropertyInfo& property,
                                            std::int32_t index, const std::string& targetText) override;
    void setComponent(ComponentHandle component, const ComponentPropertyInfo& property, const std::string& value,
                      std::int32_t index) override;
    std::optional<std::vector<std::string>> listItems(const std::string& name) override;

    int pageNumber() override;

    void reportToClipboard(const std::string& text) override;
    void reportToFile(const std::string& proposedName, const std::string& text) override;
    void reportToListBox(const std::string& name, const std::vector<std::string>& lines) override;
    void reportToPrinter(const std::vector<std::string>& lines) override;
    void reportToEmail(const EmailFields& fields, Report& report) override;
    bool openMailProgram(const std::string& mailtoText) override;

    void requestExit() override;
    // The question box with Stop and Continue.
    bool continueLongRun(std::int64_t busyMs) override;

private:
    PropertyContext propertyContext(const RuntimeComponent& component);

    RuntimeWindow& m_window;
};

}  // namespace formsmith
