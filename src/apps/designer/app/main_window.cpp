// The main window's strip: menus from one table, the tool bar, the status
// line, the caption rules, enabling and the choice of component kind.
#include "apps/designer/app/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "apps/designer/app/about_dialog.h"
#include "apps/designer/dialogs/dialog_set.h"
#include "apps/designer/editor/script_editor_window.h"
#include "apps/designer/app/command_line.h"
#include "apps/designer/app/help_viewer.h"
#include "apps/designer/app/kind_rows.h"
#include "apps/designer/app/program_runner.h"
#include "apps/designer/app/properties_window.h"
#include "apps/designer/app/single_instance.h"
#include "apps/designer/app/tool_icons.h"
#include "apps/designer/dialogs/dialog_set.h"
#include "apps/designer/surface/component_menus.h"
#include "apps/designer/surface/design_window.h"
#include "core/project/component_kinds.h"
#include "formkit/message_box.h"
#include "formkit/platform_qt.h"

namespace formsmith::designer {

namespace {

// When a menu item can be chosen.
enum class Enabling {
    Always,
    ProjectOpen,  // while a project is open
};

// Where a shortcut works: in the strip and the design window, or everywhere
// (also in the help viewer).
enum class KeyScope { Designer, Application };

// A menu of the bar, or a submenu (`parent` set) that appears where a row of
// its parent names it.
struct MenuHead {
    const char* parent;  // nullptr: the menu bar
    const char* text;
    const char* name;
    int helpContext;         // the help topic F1 shows over it; 0 = none
    const char* actionName;  // a submenu's item in its parent
};

// One item: its menu, text, object name, enabling, command and shortcut. A
// row without text is a separator; a row whose command is null and whose
// name is a MenuHead's places that submenu.
struct MenuRow {
    const char* menu;
    const char* text;
    const char* name;
    Enabling enabling = Enabling::Always;
    void (*run)(MainWindow&) = nullptr;
    QKeyCombination key = {};
    KeyScope scope = KeyScope::Designer;
    bool checkable = false;
};

// clang-format off
constexpr MenuHead kMenuHeads[] = {
    {nullptr, "&File", "File1", 300, nullptr},
    {nullptr, "&Edit", "Edit2", 0, nullptr},
    {nullptr, "&Component", "Component1", 400, nullptr},
    {nullptr, "&Project", "Project1", 500, nullptr},
    {"Project1", "&Page", "PageMenu1", 0, "Page1"},
    {nullptr, "&View", "View1", kPropertiesHelpContext, nullptr},
    {nullptr, "&Help", "Help1", 600, nullptr},
};

// The Edit menu's Undo and Redo come from the undo stack and the Component
// menu's kinds from the kind rows; both precede these rows in their menus.
const MenuRow kMenuRows[] = {
    {"File1", "&New", "New1", Enabling::Always, [](MainWindow& w) { w.newProject(); }, Qt::CTRL | Qt::Key_N},
    {"File1", "&Open", "Open1", Enabling::Always, [](MainWindow& w) { w.openProject(); }, Qt::CTRL | Qt::Key_O},
    {"File1", "&Save", "Save1", Enabling::ProjectOpen, [](MainWindow& w) { w.saveProject(); }, Qt::CTRL | Qt::Key_S},
    {"File1", "Save &as", "Saveas1", Enabling::ProjectOpen, [](MainWindow& w) { w.saveProjectAs(); },
     Qt::CTRL | Qt::SHIFT | Qt::Key_S},
    {"File1", "&Close", "Close1", Enabling::ProjectOpen, [](MainWindow& w) { w.closeProject(); }, Qt::CTRL | Qt::Key_W},
    {"File1", nullptr, nullptr},
    {"File1", "Create public &key", "Createpublickey1", Enabling::Always, [](MainWindow& w) { w.createPublicKey(); }},
    {"File1", nullptr, nullptr},
    {"File1", "E&xit", "Exit1", Enabling::Always, [](MainWindow& w) { w.close(); }, Qt::CTRL | Qt::Key_Q},
    {"Component1", nullptr, nullptr},
    {"Component1", "&Delete", "Delete1", Enabling::ProjectOpen, [](MainWindow& w) { w.deleteSelectedComponent(); }},
    {"Project1", "&Form caption...", "Title1", Enabling::ProjectOpen, [](MainWindow& w) { w.projectCommands()->editFormCaption(); }},
    {"Project1", "&Startup script...", "Startupscript1", Enabling::ProjectOpen,
     [](MainWindow& w) { w.projectCommands()->chooseFormScript(FormKey::StartEvent); }},
    {"Project1", "E&xit script...", "Exitscript1", Enabling::ProjectOpen,
     [](MainWindow& w) { w.projectCommands()->chooseFormScript(FormKey::ExitEvent); }},
    {"Project1", "&Decimal separator...", "Decimalseparator1", Enabling::ProjectOpen,
     [](MainWindow& w) { w.projectCommands()->chooseDecimalSeparator(); }},
    {"Project1", "&Page", "PageMenu1", Enabling::ProjectOpen},
    {"PageMenu1", "&Add new page...", "Addnewpage1", Enabling::ProjectOpen, [](MainWindow& w) { w.projectCommands()->addPage(); }},
    {"PageMenu1", "&Delete current page", "Deletecurrentpage1", Enabling::ProjectOpen,
     [](MainWindow& w) { w.projectCommands()->deleteCurrentPage(); }},
    {"PageMenu1", "&Move current page", "Movecurrentpage1", Enabling::ProjectOpen,
     [](MainWindow& w) { w.projectCommands()->moveCurrentPage(); }},
    {"PageMenu1", "&Change page caption...", "Changepagecaption1", Enabling::ProjectOpen,
     [](MainWindow& w) { w.projectCommands()->changePageCaption(); }},
    {"PageMenu1", "&Tab width...", "Tabwidth1", Enabling::ProjectOpen, [](MainWindow& w) { w.projectCommands()->editTabWidth(); }},
    {"PageMenu1", "OnChange &script...", "OnChangescript1", Enabling::ProjectOpen,
     [](MainWindow& w) { w.projectCommands()->chooseFormScript(FormKey::PageEvent); }},
    {"Project1", "&Compile", "Compile1", Enabling::ProjectOpen, [](MainWindow& w) { w.compile(); }},
    {"Project1", "Compile &portable...", "Compileportable1", Enabling::ProjectOpen,
     [](MainWindow& w) { w.compilePortable(); }},
    {"Project1", "Compile &web page...", "Compilewebpage1", Enabling::ProjectOpen,
     [](MainWindow& w) { w.compileWebPage(); }},
    {"Project1", "&Run", "Run1", Enabling::ProjectOpen, [](MainWindow& w) { w.run(); }},
    {"Project1", "Script &editor...", "Scripteditor1", Enabling::ProjectOpen,
     [](MainWindow& w) { w.openScriptEditor(); }},
    {"Project1", "Snap to &grid", "Snaptogrid1", Enabling::ProjectOpen,
     [](MainWindow& w) { w.designWindow()->setSnapToGrid(w.findChild<QAction*>("Snaptogrid1")->isChecked()); },
     {}, KeyScope::Designer, true},
    {"View1", "&Properties", "Properties1", Enabling::Always,
     [](MainWindow& w) { w.setPropertiesWindowWanted(w.findChild<QAction*>("Properties1")->isChecked()); },
     Qt::Key_F11, KeyScope::Designer, true},
    {"Help1", "&Contents", "Contents1", Enabling::Always, [](MainWindow& w) { w.showHelpContents(); }, Qt::Key_F1,
     KeyScope::Application},
    {"Help1", "&About", "About1", Enabling::Always, [](MainWindow& w) { w.showAbout(); }},
};
// clang-format on

QMenu* addMenu(QMenuBar* bar, const QString& text, const QString& name, int helpContext) {
    QMenu* menu = bar->addMenu(text);
    menu->setObjectName(name);
    if (helpContext != 0) menu->setProperty("helpContext", helpContext);
    return menu;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent),
      m_designWindow(new DesignWindow(&m_document)),
      m_baseCaption(QString("Formsmith %1").arg(QString::fromLatin1(kDesignerVersion.data(), kDesignerVersion.size()))),
      m_templatePath(QString::fromStdString(findDesignerFile(kTemplateFileName))),
      m_helpFolder(QString::fromStdString(findDesignerFile(kHelpFolderName))),
      m_runner(new ProgramRunner(this)),
      m_handOverRetry(new QTimer(this)) {
    setObjectName("Form1");
    m_handOverRetry->setSingleShot(true);
    m_handOverRetry->setInterval(50);
    connect(m_handOverRetry, &QTimer::timeout, this, &MainWindow::openWaitingProject);
    m_dialogs = std::make_unique<DialogSet>(m_designWindow);
    m_projectCommands = std::make_unique<ProjectCommands>(&m_document, m_designWindow, m_dialogs.get());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    m_designWindow->setObjectName("Form2");

    buildMenus();
    for (QMenu* menu : menuBar()->findChildren<QMenu*>())
        if (menu->property("helpContext").isValid()) menu->installEventFilter(this);
    buildToolBar();
    wireDesignWindow();
    buildPropertiesWindow();
    connect(m_runner, &ProgramRunner::finished, this, &MainWindow::restoreAfterRun);
    refreshCaption();
    updateProjectEnabling();
}

QFileDialog* MainWindow::projectFileDialog(bool save) {
    QFileDialog*& dialog = save ? m_saveDialog : m_openDialog;
    if (dialog != nullptr) return dialog;
    dialog = new QFileDialog(this);
    // Qt's own dialog looks the same on every desktop and tests can answer it.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setNameFilters({"Script files (*.fss)", "All files (*.*)"});
    dialog->setDefaultSuffix("fss");
    if (save) {
        dialog->setObjectName("SaveDialog1");
        dialog->setWindowTitle("Save as");
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
    } else {
        dialog->setObjectName("OpenDialog1");
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    }
    return dialog;
}

void MainWindow::deleteSelectedComponent() {
    if (projectOpen()) m_designWindow->deleteSelected();
}

void MainWindow::showAbout() {
    if (m_about == nullptr) m_about = new AboutDialog(this);
    m_about->exec();
}

MainWindow::~MainWindow() {
    // The document's undo stack says it is clean again while it is destroyed,
    // after this window's members are gone.
    disconnect(&m_document, nullptr, this, nullptr);
    // It edits through the design window and follows the document: it goes first.
    delete m_properties;
    // The design window has no parent (it is a window of its own).
    delete m_designWindow;
}

QAction* MainWindow::addItem(QMenu* menu, const QString& text, const QString& name) {
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    m_actions.insert(name, action);
    return action;
}

void MainWindow::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu1");
    QHash<QString, QMenu*> menus;
    for (const MenuHead& head : kMenuHeads) {
        QMenu* menu = head.parent == nullptr ? addMenu(bar, head.text, head.name, head.helpContext)
                                             : new QMenu(head.text, menus.value(head.parent));
        menu->setObjectName(head.name);
        if (head.actionName != nullptr) {
            menu->menuAction()->setObjectName(head.actionName);
            m_actions.insert(head.actionName, menu->menuAction());
        }
        menus.insert(head.name, menu);
    }

    // Every change of the project is a step on the document's undo stack.
    QAction* undo = m_document.createUndoAction(this, "Undo");
    undo->setObjectName("Undo1");
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* redo = m_document.createRedoAction(this, "Redo");
    redo->setObjectName("Redo1");
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    for (QAction* action : {undo, redo}) {
        // The shortcuts also work while the design window has the focus.
        action->setShortcutContext(Qt::ApplicationShortcut);
        menus.value("Edit2")->addAction(action);
        m_actions.insert(action->objectName(), action);
    }

    QMenu* component = menus.value("Component1");
    m_kindGroup = new QActionGroup(this);
    m_kindGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const DesignerKindRow& row : kDesignerKinds) {
        const int code = static_cast<int>(row.kind);
        QAction* item = addItem(component, row.menuText, row.itemName);
        item->setCheckable(true);
        item->setData(code);
        m_kindGroup->addAction(item);
        m_kindItems[static_cast<std::size_t>(code)] = item;
        connect(item, &QAction::triggered, this,
                [this, item, code] { setComponentTool(item->isChecked() ? code : 0); });
    }

    for (const MenuRow& row : kMenuRows) {
        QMenu* menu = menus.value(row.menu);
        if (row.text == nullptr) {
            menu->addSeparator();
            continue;
        }
        if (QMenu* submenu = menus.value(row.name); submenu != nullptr && row.run == nullptr) {
            menu->addMenu(submenu);
            m_enabling.insert(submenu->menuAction()->objectName(), static_cast<int>(row.enabling));
            continue;
        }
        QAction* item = addItem(menu, row.text, row.name);
        item->setCheckable(row.checkable);
        // Checkable items start on; View/Properties then takes the choice
        // remembered from the last run.
        item->setChecked(row.checkable);
        if (row.run != nullptr) connect(item, &QAction::triggered, this, [this, run = row.run] { run(*this); });
        if (row.key != QKeyCombination()) {
            item->setShortcut(QKeySequence(row.key));
            if (row.scope == KeyScope::Application)
                item->setShortcutContext(Qt::ApplicationShortcut);
            else
                // Also while the merchant works in the design window, but not
                // in the help viewer, where Ctrl+W closing the project would
                // surprise.
                m_designWindow->addAction(item);
        }
        m_enabling.insert(row.name, static_cast<int>(row.enabling));
    }
    m_designWindow->setSnapToGrid(true);
    for (const char* name : {"Component1", "Project1"})
        connect(menus.value(name), &QMenu::aboutToShow, this, &MainWindow::updateProjectEnabling);
}

QToolButton* MainWindow::addToolButton(const QString& name, const QString& hint, const QString& spoken) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setToolTip(hint);
    // The buttons show glyphs only; a screen reader would read the tooltip's
    // menu path, or nothing.
    button->setAccessibleName(spoken);
    button->setFixedSize(29, 29);
    button->setIconSize(QSize(20, 20));
    button->setAutoRaise(false);
    return button;
}

void MainWindow::buildToolBar() {
    auto* central = new QWidget;
    central->setObjectName("MainClient");
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* panel = new QFrame;
    panel->setObjectName("Panel1");
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setFixedHeight(kToolBarHeight);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 5, 4, 5);
    row->setSpacing(0);

    QToolButton* newButton = addToolButton("NewBtn", "File/New", "New project");
    newButton->setIcon(toolIcon(ToolGlyph::New));
    connect(newButton, &QToolButton::clicked, this, &MainWindow::newProject);
    QToolButton* openButton = addToolButton("OpenBtn", "File/Open", "Open project");
    openButton->setIcon(toolIcon(ToolGlyph::Open));
    connect(openButton, &QToolButton::clicked, this, &MainWindow::openProject);
    m_saveButton = addToolButton("SaveBtn", "File/Save", "Save project");
    m_saveButton->setIcon(toolIcon(ToolGlyph::Save));
    connect(m_saveButton, &QToolButton::clicked, this, &MainWindow::saveProject);
    for (QToolButton* button : {newButton, openButton, m_saveButton}) row->addWidget(button);
    row->addSpacing(8);

    // The nine kinds: at most one down, and clicking the down one releases it.
    for (const DesignerKindRow& kind : kDesignerKinds) {
        const int code = static_cast<int>(kind.kind);
        QToolButton* button = addToolButton(kind.buttonName, kind.hint, kind.spoken);
        button->setCheckable(true);
        button->setIcon(componentIcon(kind.kind));
        button->setProperty("tag", code);
        m_kindButtons[static_cast<std::size_t>(code)] = button;
        connect(button, &QToolButton::clicked, this,
                [this, button, code] { setComponentTool(button->isChecked() ? code : 0); });
        row->addWidget(button);
    }
    row->addSpacing(8);

    m_runButton = addToolButton("RunBtn", "Run project", "Run project");
    m_runButton->setIcon(toolIcon(ToolGlyph::Run));
    connect(m_runButton, &QToolButton::clicked, this, &MainWindow::run);
    m_scriptButton = addToolButton("ScriptEdBtn", "Script Editor", "Script editor");
    m_scriptButton->setIcon(toolIcon(ToolGlyph::ScriptEditor));
    connect(m_scriptButton, &QToolButton::clicked, this, [this] { openScriptEditor(); });
    row->addWidget(m_runButton);
    row->addWidget(m_scriptButton);
    row->addStretch(1);
    column->addWidget(panel);

    m_statusLine = new QLabel;
    m_statusLine->setObjectName("StatusLine");
    m_statusLine->setFrameShape(QFrame::Panel);
    m_statusLine->setFrameShadow(QFrame::Sunken);
    m_statusLine->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A larger desktop font gets a taller line rather than a clipped one.
    const int statusHeight = std::max(kStatusLineHeight, m_statusLine->fontMetrics().height() + 6);
    m_statusLine->setFixedHeight(statusHeight);
    column->addWidget(m_statusLine);
    setCentralWidget(central);
    setFixedHeight(menuBar()->sizeHint().height() + kToolBarHeight + statusHeight);
}

void MainWindow::wireDesignWindow() {
    connect(m_designWindow, &DesignWindow::statusTextChanged, m_statusLine, [this](const QString& text) {
        m_statusLine->setText(text);
        m_statusLine->repaint();
    });
    connect(m_designWindow, &DesignWindow::componentToolReleased, this, &MainWindow::releaseComponentTool);
    // The right-click menus and their dialogs live as long as the design window.
    auto* componentMenus = new ComponentMenus(&m_document, m_designWindow, m_designWindow, m_dialogs.get());
    connect(m_designWindow, &DesignWindow::componentMenuRequested, componentMenus, &ComponentMenus::popup);
    // F1 over one of them, or over its submenus, shows the property commands' help.
    for (const DesignerKindRow& row : kDesignerKinds) {
        QMenu* menu = componentMenus->menu(row.kind);
        QList<QMenu*> shown = menu->findChildren<QMenu*>();
        shown << menu;
        for (QMenu* each : shown) {
            each->setProperty("helpContext", kComponentMenuHelpContext);
            each->installEventFilter(this);
        }
    }
    connect(&m_document, &DesignDocument::modifiedChanged, this, &MainWindow::refreshCaption);
    // New, Open and Close replace the project: a kind chosen for the old one is dropped.
    connect(&m_document, &DesignDocument::modelReset, this, [this] {
        setComponentTool(0);
        // The design window itself takes the focus when it is next
        // activated; its first control would select itself on taking it.
        m_designWindow->setFocus(Qt::OtherFocusReason);
    });
}

bool MainWindow::projectOpen() const { return m_designWindow->isVisible(); }

void MainWindow::refreshCaption() {
    QString caption = m_baseCaption;
    if (!m_projectFileName.isEmpty()) caption += " - " + QFileInfo(m_projectFileName).fileName();
    if (!m_projectFileName.isEmpty() && m_document.isModified()) caption += "  *";
    setWindowTitle(caption);
}

void MainWindow::updateProjectEnabling() {
    const bool open = projectOpen();
    for (auto it = m_enabling.cbegin(); it != m_enabling.cend(); ++it) {
        const auto enabling = static_cast<Enabling>(it.value());
        QAction* item = m_actions.value(it.key());
        if (item != nullptr)
            item->setEnabled(enabling == Enabling::Always || (enabling == Enabling::ProjectOpen && open));
    }
    m_saveButton->setEnabled(open);
    m_runButton->setEnabled(open);
    m_scriptButton->setEnabled(open);
}

void MainWindow::setComponentTool(int kind) {
    if (!componentKindFromCode(kind)) kind = 0;
    m_componentTool = kind;
    for (const DesignerKindRow& row : kDesignerKinds) {
        const auto code = static_cast<std::size_t>(row.kind);
        m_kindButtons[code]->setChecked(static_cast<int>(code) == kind);
        m_kindItems[code]->setChecked(static_cast<int>(code) == kind);
    }
    m_designWindow->setComponentTool(kind);
}

void MainWindow::releaseComponentTool(int kind) {
    if (componentKindFromCode(kind)) {
        m_kindButtons[static_cast<std::size_t>(kind)]->setChecked(false);
        m_kindItems[static_cast<std::size_t>(kind)]->setChecked(false);
    }
    m_componentTool = 0;
    m_designWindow->setComponentTool(0);
}

void MainWindow::showMessage(QMessageBox::Icon icon, const QString& text) {
    // The designer's one kind of message box, also where the Properties
    // window and the popup menus show theirs.
    const qtplatform::BoxKind kind = icon == QMessageBox::Critical  ? qtplatform::BoxKind::Error
                                     : icon == QMessageBox::Warning ? qtplatform::BoxKind::Warning
                                                                    : qtplatform::BoxKind::Information;
    qtplatform::showMessageBox(kind, text, this);
}

void MainWindow::showHelpContents() { showHelpPage(kHelpContentsPage); }

void MainWindow::openScriptEditor(int script, int line) {
    if (!projectOpen()) return;
    if (m_scriptEditor == nullptr) {
        m_scriptEditor = new ScriptEditorWindow(&m_document, this);
        connect(m_scriptEditor, &ScriptEditorWindow::helpRequested, this, &MainWindow::showHelpPage);
    }
    m_scriptEditor->openModal(script, line);
}

void MainWindow::showHelpContext(int context) {
    const HelpTopic* topic = helpTopicFor(context);
    showHelpPage(topic ? QString("%1#%2").arg(topic->page, topic->anchor) : QString(kHelpContentsPage));
}

void MainWindow::showHelpPage(const QString& page) {
    const QString path = QDir(m_helpFolder).filePath(page.section('#', 0, 0));
    if (!QFileInfo::exists(path)) {
        showMessage(QMessageBox::Critical, "Unable to open " + path);
        return;
    }
    if (m_helpViewer != nullptr && m_helpViewer->folder() != m_helpFolder) {
        delete m_helpViewer;
        m_helpViewer = nullptr;
    }
    if (m_helpViewer == nullptr) m_helpViewer = new HelpViewer(m_helpFolder, this);
    m_helpViewer->showPage(page);
    if (m_helpViewer->isMinimized()) m_helpViewer->showNormal();
    // Where the merchant moved an open viewer, it stays.
    if (!m_helpViewer->isVisible()) placeOnScreen(m_helpViewer);
    m_helpViewer->show();
    m_helpViewer->raise();
    m_helpViewer->activateWindow();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (propertiesFrameArrived(watched, event)) {
        placePropertiesWindow();
        return false;
    }
    const bool f1 = (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
                    static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1;
    auto* menu = qobject_cast<QMenu*>(watched);
    if (!f1 || menu == nullptr) return QMainWindow::eventFilter(watched, event);
    // Taken here rather than by Contents' shortcut, so the open menu decides the page.
    event->accept();
    if (event->type() == QEvent::KeyPress) {
        const int context = menu->property("helpContext").toInt();
        menu->close();
        showHelpContext(context);
    }
    return true;
}

void MainWindow::createPublicKey() {
    // The designer asks before replacing a key file of the same name.
    if (!m_keyDialogs) m_keyDialogs = std::make_unique<keygen::KeyPairDialogs>(this);
    keygen::createKeyPair(this, true, *m_keyDialogs);
}

void MainWindow::activateFromOtherStart(const QStringList& arguments) {
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
    const QString project = projectArgument(arguments);
    if (project.isEmpty()) return;
    // A dialog or a popup menu that is open asks about the project open
    // now; its answer must land there. The project named is opened once
    // the last of them is closed (a later start's project replaces an
    // earlier one still waiting).
    m_waitingProject = project;
    openWaitingProject();
}

bool MainWindow::askingUser() {
    return QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr;
}

void MainWindow::openWaitingProject() {
    if (m_waitingProject.isEmpty()) return;
    if (askingUser()) {
        m_handOverRetry->start();
        return;
    }
    const QString project = std::exchange(m_waitingProject, QString());
    openProjectFile(project);
}

}  // namespace formsmith::designer
