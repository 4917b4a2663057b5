// The interpreter's view of the order form inside the web page: every side
// effect goes to the page's JavaScript host (the DOM controls, in-page boxes,
// downloads, the clipboard, the print view and the mail dialog).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/block/entropy_pool.h"
#include "core/block/report.h"
#include "core/project/project_reader.h"
#include "core/script/interpreter.h"
#include "core/script/script_host.h"
#include "core/script/script_limits.h"

namespace formsmith::web {

class WebForm;

class WebScriptHost : public ScriptHost {
public:
    explicit WebScriptHost(WebForm& form) : m_form(form) {}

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
    platform::LocalDateTime localTime() override;
    void reportToClipboard(const std::string& text) override;
    void reportToFile(const std::string& proposedName, const std::string& text) override;
    void reportToListBox(const std::string& name, const std::vector<std::string>& lines) override;
    void reportToPrinter(const std::vector<std::string>& lines) override;
    void reportToEmail(const EmailFields& fields, Report& report) override;
    bool openMailProgram(const std::string& mailtoText) override;
    void requestExit() override;
    bool continueLongRun(std::int64_t busyMs) override;

private:
    WebForm& m_form;
};

// One loaded order form: the project, the report, the entropy pool, the
// interpreter and the item budget of its lists.
class WebForm {
public:
    WebForm();
    WebForm(const WebForm&) = delete;
    WebForm& operator=(const WebForm&) = delete;

    // Reads the project text as the runtime does; the description for the page.
    std::string load(std::string_view projectText);
    // The form's start, page-change and exit events, and a control's event
    // raised by the customer. False when the run ended in the fault box.
    bool runStart();
    bool runPageEvent();
    bool runExitEvent();
    bool runControlEvent(int position);
    // SetComponent changed a control: its event runs inside the current run.
    void raiseControlEvent(int position);
    void stir(std::uint8_t tickLowByte) { m_pool.stir(tickLowByte); }
    // Prepares every classic key a ReportEncryptStart line of the scripts
    // names, so the block at Send is quick; the page calls it once, when
    // idle after the start. The number of keys prepared.
    int prepareKeys();

    const ProjectModel& model() const { return m_result.model; }
    Interpreter& interpreter() { return *m_interpreter; }
    Report& report() { return m_report; }
    ItemBudget& itemBudget() { return m_itemBudget; }
    ItemUsage& itemUsage(int position) { return m_itemUsage.at(static_cast<std::size_t>(position)); }

private:
    bool runFromPage(const std::string& name);

    ReadResult m_result;
    std::vector<ScriptRecord> m_scripts;
    WebScriptHost m_host;
    Report m_report;
    EntropyPool m_pool;
    std::unique_ptr<Interpreter> m_interpreter;
    ItemBudget m_itemBudget;
    std::vector<ItemUsage> m_itemUsage;
    bool m_loaded = false;
};

// Bytes and count of a list of items, as the runtime counts them.
ItemUsage itemUsageOf(const std::vector<std::string>& items);

}  // namespace formsmith::web
