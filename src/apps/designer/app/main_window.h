// The designer's main window: a thin strip across the top of the screen with
// the menus, the tool bar and the status line. It owns the designer state
// (project file name, chosen component kind) and runs the project lifecycle,
// compiling and running; the design window shows the open project.
#pragma once

#include <QHash>
#include <QMainWindow>
#include <QMargins>
#include <QMessageBox>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

#include "apps/designer/app/project_commands.h"
#include "apps/designer/dialogs/dialog_set.h"
#include "apps/designer/document/design_document.h"
#include "core/project/project_keys.h"
#include "keygen/create_key_pair.h"

class QAction;
class QActionGroup;
class QFileDialog;
class QLabel;
class QMenu;
class QTimer;
class QToolButton;

namespace formsmith {
class DesignWindow;
class ScriptEditorWindow;
}

namespace formsmith::designer {

class AboutDialog;
class DecimalSeparatorDialog;
class DialogSet;
class RunScriptDialog;
class HelpViewer;
class ProgramRunner;
class ProjectCommands;
class PropertiesWindow;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kToolBarHeight = 41;
    static constexpr int kStatusLineHeight = 21;

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    DesignDocument* document() { return &m_document; }
    // Project/Script editor...: the script editor, modal, made at its first
    // use and kept (it remembers the last script shown); at a script's line
    // (0-based positions) when one is given.
    void openScriptEditor(int script = -1, int line = -1);
    ScriptEditorWindow* scriptEditor() const { return m_scriptEditor; }
    DesignWindow* designWindow() const { return m_designWindow; }
    // A project is open exactly while the design window is shown.
    bool projectOpen() const;
    QString projectFileName() const { return m_projectFileName; }
    int componentTool() const { return m_componentTool; }
    // "Formsmith.dat" beside the designer unless a test chose another template.
    QString templatePath() const { return m_templatePath; }
    void setTemplatePath(const QString& path) { m_templatePath = path; }
    // The help pages' folder: help/ beside the designer unless a test chose another.
    QString helpFolder() const { return m_helpFolder; }
    void setHelpFolder(const QString& path) { m_helpFolder = path; }
    // The Properties window; shown while a project is open and View/Properties is checked.
    PropertiesWindow* propertiesWindow() const { return m_properties; }
    // View/Properties: shows or hides the Properties window and remembers
    // the choice for the next run.
    void setPropertiesWindowWanted(bool wanted);
    // The help viewer once Help has shown it; nullptr before.
    HelpViewer* helpViewer() const { return m_helpViewer; }
    // Help/Contents: the contents page; "Unable to open " + its path when the
    // pages are missing.
    void showHelpContents();
    // The topic of a menu's help context number (the contents for one
    // without a topic).
    void showHelpContext(int context);
    // The compiled program's path for the open project.
    QString targetPath() const;
    // The exit code of the last program Run started (-1: could not start or
    // still unknown); set when the wait ends.
    int lastRunExitCode() const { return m_lastRunExitCode; }
    bool waitingForProgram() const;

    // The lifecycle commands, as the menus and tool buttons run them.
    void newProject();
    void openProject();                         // asks for the file
    void openProjectFile(const QString& path);  // save prompt, then opens `path`
    bool saveProject();
    bool saveProjectAs();
    void closeProject();
    bool confirmSave();
    void compile();
    void compilePortable();  // asks for the target, then compiles onto the portable template
    void compileWebPage();   // asks for the page's path, then writes the page from the web template
    void run();
    bool compileTo(const QString& target);
    // Compile onto `templatePath` (the plain or the portable template): the
    // script warnings first, then the target checks, then the program.
    bool compileOnto(const QString& target, const QString& templatePath);
    void createPublicKey();
    void showAbout();
    // Component/Delete: asks, then deletes the selected component.
    void deleteSelectedComponent();

    // The Project menu's form settings and pages; each change is one undo step.
    ProjectCommands* projectCommands() const { return m_projectCommands.get(); }

    // Choosing a kind: tool buttons and Component menu items stay in step.
    void setComponentTool(int kind);
    void releaseComponentTool(int kind);

    // A later designer start handed over its arguments: come to the front
    // (restoring a minimised window) and open the project it names, at once,
    // or once no dialog or popup menu is open any more (their answers belong
    // to the project open now).
    void activateFromOtherStart(const QStringList& arguments);
    // The project a hand-over named that waits for the open dialogs to close.
    QString waitingProject() const { return m_waitingProject; }

    // Shows the strip along the top of the screen's available area, as wide as it.
    void showAsStrip();
    // The design window below the strip (it is shown with each project).
    void placeDesignWindow();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // F1 over an open menu shows that menu's help topic.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFileDialog* projectFileDialog(bool save);
    QRect availableArea() const;
    QMargins frameEstimate(const QWidget* window) const;
    void placeStrip();
    // A window of the designer's below the strip and wholly on the screen.
    void placeOnScreen(QWidget* window);
    void buildMenus();
    void buildToolBar();
    void buildPropertiesWindow();
    void updatePropertiesWindow();
    // Beside the design window, wholly on the screen.
    void placePropertiesWindow();
    // True when `event` tells that the Properties window was framed after
    // it was placed with a guessed frame.
    bool propertiesFrameArrived(const QObject* watched, const QEvent* event) const;
    QAction* addItem(QMenu* menu, const QString& text, const QString& name);
    QToolButton* addToolButton(const QString& name, const QString& hint, const QString& spoken);
    void wireDesignWindow();
    void refreshCaption();
    void updateProjectEnabling();
    void showMessage(QMessageBox::Icon icon, const QString& text);
    QMessageBox::StandardButton askSaveChanges();
    bool writeProject(const QString& path);
    void openAfterPrompt(const QString& path);
    void discardProject();
    void showDesignWindowForProject();
    void showHelpPage(const QString& page);
    void minimiseForRun();
    void restoreAfterRun(int exitCode);
    // True while a modal dialog or a popup menu waits for the merchant.
    static bool askingUser();
    void openWaitingProject();

    DesignDocument m_document;
    DesignWindow* m_designWindow;
    QString m_baseCaption;
    QString m_projectFileName;
    bool m_neverSaved = false;  // New's "Untitled.fss" until Save as names it
    QString m_templatePath;
    QString m_helpFolder;
    int m_componentTool = 0;
    int m_lastRunExitCode = -1;
    bool m_closing = false;
    bool m_stripFrameKnown = false;
    bool m_propertiesFrameKnown = false;

    QHash<QString, QAction*> m_actions;
    QHash<QString, int> m_enabling;                // item name -> when it can be chosen
    std::array<QToolButton*, 10> m_kindButtons{};  // [1..9]
    std::array<QAction*, 10> m_kindItems{};        // [1..9]
    QActionGroup* m_kindGroup = nullptr;
    QToolButton* m_saveButton = nullptr;
    QToolButton* m_runButton = nullptr;
    QToolButton* m_scriptButton = nullptr;
    QLabel* m_statusLine = nullptr;
    // Dialogs are made at their first use and kept for the rest of the run;
    // making them all at start would slow every start of the designer.
    QFileDialog* m_openDialog = nullptr;
    QFileDialog* m_saveDialog = nullptr;
    std::unique_ptr<keygen::KeyPairDialogs> m_keyDialogs;
    AboutDialog* m_about = nullptr;
    // The small dialogs, one of each, shared by the Project menu, the popup
    // menus and the Properties window.
    std::unique_ptr<DialogSet> m_dialogs;
    std::unique_ptr<ProjectCommands> m_projectCommands;
    HelpViewer* m_helpViewer = nullptr;
    ProgramRunner* m_runner;
    PropertiesWindow* m_properties = nullptr;
    ScriptEditorWindow* m_scriptEditor = nullptr;
    QString m_waitingProject;
    QTimer* m_handOverRetry;  // looks again whether the dialogs are closed
};

}  // namespace formsmith::designer
