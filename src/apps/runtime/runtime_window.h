// The order form's main window: reads the project, builds pages and
// controls, binds their events to scripts, stirs the entropy pool on user
// input and runs the exit script when the customer closes it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "apps/runtime/form_script_host.h"
#include "apps/runtime/runtime_components.h"
#include "core/block/entropy_pool.h"
#include "core/block/report.h"
#include "core/project/project_reader.h"
#include "core/script/interpreter.h"

namespace formsmith {

class EmailDialog;
class PageControl;
class ReportOutputs;

class RuntimeWindow : public QWidget {
    Q_OBJECT
public:
    explicit RuntimeWindow(QWidget* parent = nullptr);
    ~RuntimeWindow() override;

    // Start-up from a compiled order form: reads the payload at the end of
    // `executablePath`, builds the form and runs the start script. False,
    // after the error or information box, when the program must end.
    bool loadExecutable(const std::string& executablePath);
    // Reads `text` as a project, builds the form, and runs the start script
    // unless the text has a read error (shown in the fault box).
    void loadProjectText(std::string_view text);
    // Shows the window centred on the screen.
    void showCentred();

    // True once a script ran Exit: the program ends when control is back in
    // the event loop, without the exit script.
    bool exitRequested() const { return m_exitRequested; }
    void requestExit();
    // What Exit does once requested; by default it ends the application's
    // event loop. Tests that share one application replace it.
    void setExitAction(std::function<void()> action) { m_exitAction = std::move(action); }

    // Whether control events run scripts: on once a project was read and
    // built without error.
    bool loaded() const { return m_loaded; }
    const std::vector<RuntimeComponent>& components() const { return m_components; }
    QWidget* control(const std::string& name) const;
    PageControl* pageControl() const { return m_pages; }
    int pageNumber() const;
    Interpreter& interpreter() { return *m_interpreter; }
    Report& report() { return m_report; }
    EntropyPool& pool() { return m_pool; }
    ReportOutputs& outputs() { return *m_outputs; }
    EmailDialog& emailDialog() { return *m_emailDialog; }
    // The items of all list and combo boxes together, and one component's share.
    ItemBudget& itemBudget() { return m_itemBudget; }
    ItemUsage& itemUsage(const RuntimeComponent& component) {
        return m_components[static_cast<std::size_t>(&component - m_components.data())].items;
    }

    // Folder that relative item file names of scripts refer to: the folder
    // of the running executable unless a test chose another.
    QString fileFolder() const { return m_fileFolder; }
    void setFileFolder(const QString& folder) { m_fileFolder = folder; }
    // Parent for message boxes: the window once it is on screen.
    QWidget* boxParent();

    // A control's event raised by a script (SetComponent): stirs the pool and
    // runs the component's script nested, letting its faults propagate.
    void raiseControlEvent(int position);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm(const ReadResult& result);
    void applyFormSettings(const FormSettings& form);
    // Enters a built control in the component table and binds its event.
    void addComponent(const ComponentRecord& record, QWidget* control);
    // A control's event as the user raised it.
    void controlEvent(int position);
    void pageChanged();
    // Runs `name` from inside Qt's event delivery, where no fault may escape;
    // false when the run ended in a fault box.
    bool runScriptFromEvent(const std::string& name);

    std::vector<ScriptRecord> m_scripts;  // filled once, before any script runs
    Report m_report;
    EntropyPool m_pool;
    FormScriptHost m_host;
    std::unique_ptr<Interpreter> m_interpreter;
    std::unique_ptr<ReportOutputs> m_outputs;
    EmailDialog* m_emailDialog;  // owned by this window
    PageControl* m_pages;        // owned by this window
    std::vector<RuntimeComponent> m_components;
    ItemBudget m_itemBudget;
    std::string m_exitEvent;
    std::string m_pageEvent;
    QString m_fileFolder;
    std::function<void()> m_exitAction;
    bool m_loaded = false;
    bool m_building = false;
    bool m_exitRequested = false;
    // The key event last counted and its first receiver, so that one key
    // press propagating up through the parents stirs the pool once.
    const QEvent* m_lastKeyEvent = nullptr;
    QPointer<QWidget> m_lastKeyReceiver;
};

}  // namespace formsmith
