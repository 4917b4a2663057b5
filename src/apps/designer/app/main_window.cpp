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
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <utility>

#include "apps/designer/app/about_dialog.h"
#include "apps/designer/app/command_line.h"
#include "apps/designer/app/help_viewer.h"
#include "apps/designer/app/program_runner.h"
#include "apps/designer/app/single_instance.h"
#include "apps/designer/app/tool_icons.h"
#include "apps/designer/app/window_placement.h"
#include "apps/designer/surface/design_window.h"

namespace formsmith::designer {

namespace {

// One row per component kind: menu item, tool button and hint share the tag.
struct KindRow {
    int tag;
    const char* menuText;
    const char* itemName;
    const char* buttonName;
    const char* hint;
    const char* spoken;  // the button's name for a screen reader
};
// clang-format off
constexpr KindRow kKindRows[] = {
    {1, "&Label", "Label1", "LabelBtn", "Label", "Place a label"},
    {2, "&Edit", "Edit1", "EditBtn", "Edit", "Place an edit"},
    {3, "&Memo", "Memo1", "MemoBtn", "Memo", "Place a memo"},
    {4, "&Button", "Button1", "ButtonBtn", "Button", "Place a button"},
    {5, "&CheckBox", "CheckBox1", "CheckBoxBtn", "CheckBox", "Place a check box"},
    {6, "L&istBox", "ListBox1", "ListBoxBtn", "ListBox", "Place a list box"},
    {7, "C&omboBox", "ComboBox1", "ComboBoxBtn", "ComboBox", "Place a combo box"},
    {8, "&RadioGroup", "RadioGroup1", "RadioGroupBtn", "RadioGroup", "Place a radio group"},
    {9, "&SpinEdit", "SpinEdit1", "SpinEditBtn", "SpinEdit", "Place a spin edit"},
};
// clang-format on

// Items of the Project menu that act on the open project; enabled exactly
// while one is open.
const char* const kProjectItems[] = {"Title1",   "Startupscript1", "Exitscript1",   "Decimalseparator1", "Page1",
                                     "Compile1", "Run1",           "Scripteditor1", "Snaptogrid1",
                                     "Compileportable1"};

// Commands whose dialogs and windows are still being built: they are in
// their menus with their texts but stay disabled.
const char* const kNotYetBuilt[] = {"Title1", "Startupscript1", "Exitscript1", "Decimalseparator1",
                                    "Page1",  "Scripteditor1"};

bool notYetBuilt(const QString& name) {
    for (const char* item : kNotYetBuilt) {
        if (name == QLatin1String(item)) return true;
    }
    return false;
}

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
      m_runner(new ProgramRunner(this)) {
    setObjectName("Form1");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    m_designWindow->setObjectName("Form2");

    buildMenus();
    for (QMenu* menu : menuBar()->findChildren<QMenu*>())
        if (menu->property("helpContext").isValid()) menu->installEventFilter(this);
    buildToolBar();
    wireDesignWindow();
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

void MainWindow::showAbout() {
    if (m_about == nullptr) m_about = new AboutDialog(this);
    m_about->exec();
}

MainWindow::~MainWindow() {
    // The document's undo stack says it is clean again while it is destroyed,
    // after this window's members are gone.
    disconnect(&m_document, nullptr, this, nullptr);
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

    QMenu* file = addMenu(bar, "&File", "File1", 300);
    QAction* newItem = addItem(file, "&New", "New1");
    connect(newItem, &QAction::triggered, this, &MainWindow::newProject);
    QAction* openItem = addItem(file, "&Open", "Open1");
    connect(openItem, &QAction::triggered, this, &MainWindow::openProject);
    QAction* saveItem = addItem(file, "&Save", "Save1");
    connect(saveItem, &QAction::triggered, this, &MainWindow::saveProject);
    QAction* saveAsItem = addItem(file, "Save &as", "Saveas1");
    connect(saveAsItem, &QAction::triggered, this, &MainWindow::saveProjectAs);
    QAction* closeItem = addItem(file, "&Close", "Close1");
    connect(closeItem, &QAction::triggered, this, &MainWindow::closeProject);
    file->addSeparator();
    connect(addItem(file, "Create public &key", "Createpublickey1"), &QAction::triggered, this,
            &MainWindow::createPublicKey);
    file->addSeparator();
    QAction* exitItem = addItem(file, "E&xit", "Exit1");
    connect(exitItem, &QAction::triggered, this, &QWidget::close);
    const std::pair<QAction*, QKeySequence> fileKeys[] = {
        {newItem, QKeySequence(Qt::CTRL | Qt::Key_N)},   {openItem, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {saveItem, QKeySequence(Qt::CTRL | Qt::Key_S)},  {saveAsItem, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {closeItem, QKeySequence(Qt::CTRL | Qt::Key_W)}, {exitItem, QKeySequence(Qt::CTRL | Qt::Key_Q)},
    };
    for (const auto& [item, keys] : fileKeys) {
        item->setShortcut(keys);
        // Also while the merchant works in the design window, but not in
        // the help viewer, where Ctrl+W closing the project would surprise.
        m_designWindow->addAction(item);
    }

    // Every change of the project is a command on the document's undo stack.
    QMenu* edit = addMenu(bar, "&Edit", "Edit2", 0);
    QAction* undo = m_document.undoStack()->createUndoAction(this, "Undo");
    undo->setObjectName("Undo1");
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* redo = m_document.undoStack()->createRedoAction(this, "Redo");
    redo->setObjectName("Redo1");
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    for (QAction* action : {undo, redo}) {
        // The shortcuts also work while the design window has the focus.
        action->setShortcutContext(Qt::ApplicationShortcut);
        edit->addAction(action);
        m_actions.insert(action->objectName(), action);
    }

    QMenu* component = addMenu(bar, "&Component", "Component1", 400);
    m_kindGroup = new QActionGroup(this);
    m_kindGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const KindRow& row : kKindRows) {
        QAction* item = addItem(component, row.menuText, row.itemName);
        item->setCheckable(true);
        item->setData(row.tag);
        m_kindGroup->addAction(item);
        m_kindItems[row.tag] = item;
        connect(item, &QAction::triggered, this,
                [this, item, tag = row.tag] { setComponentTool(item->isChecked() ? tag : 0); });
    }
    component->addSeparator();
    connect(addItem(component, "&Delete", "Delete1"), &QAction::triggered, this, [this] {
        if (projectOpen()) m_designWindow->deleteSelected();
    });
    connect(component, &QMenu::aboutToShow, this, &MainWindow::updateProjectEnabling);

    QMenu* project = addMenu(bar, "&Project", "Project1", 500);
    addItem(project, "&Form caption...", "Title1");
    addItem(project, "&Startup script...", "Startupscript1");
    addItem(project, "E&xit script...", "Exitscript1");
    addItem(project, "&Decimal separator...", "Decimalseparator1");
    QMenu* page = project->addMenu("&Page");
    page->setObjectName("PageMenu1");
    m_actions.insert("Page1", page->menuAction());
    page->menuAction()->setObjectName("Page1");
    addItem(page, "&Add new page...", "Addnewpage1");
    addItem(page, "&Delete current page", "Deletecurrentpage1");
    addItem(page, "&Move current page", "Movecurrentpage1");
    addItem(page, "&Change page caption...", "Changepagecaption1");
    addItem(page, "&Tab width...", "Tabwidth1");
    addItem(page, "OnChange &script...", "OnChangescript1");
    connect(addItem(project, "&Compile", "Compile1"), &QAction::triggered, this, &MainWindow::compile);
    connect(addItem(project, "Compile &portable...", "Compileportable1"), &QAction::triggered, this,
            &MainWindow::compilePortable);
    connect(addItem(project, "&Run", "Run1"), &QAction::triggered, this, &MainWindow::run);
    addItem(project, "Script &editor...", "Scripteditor1");
    QAction* snap = addItem(project, "Snap to &grid", "Snaptogrid1");
    snap->setCheckable(true);
    snap->setChecked(true);
    connect(snap, &QAction::toggled, m_designWindow, &DesignWindow::setSnapToGrid);
    m_designWindow->setSnapToGrid(true);
    connect(project, &QMenu::aboutToShow, this, &MainWindow::updateProjectEnabling);

    QMenu* help = addMenu(bar, "&Help", "Help1", 600);
    QAction* contents = addItem(help, "&Contents", "Contents1");
    contents->setShortcut(QKeySequence(Qt::Key_F1));
    contents->setShortcutContext(Qt::ApplicationShortcut);
    connect(contents, &QAction::triggered, this, &MainWindow::showHelpContents);
    connect(addItem(help, "&About", "About1"), &QAction::triggered, this, &MainWindow::showAbout);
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
    for (const KindRow& kind : kKindRows) {
        QToolButton* button = addToolButton(kind.buttonName, kind.hint, kind.spoken);
        button->setCheckable(true);
        button->setIcon(componentIcon(kind.tag));
        button->setProperty("tag", kind.tag);
        m_kindButtons[kind.tag] = button;
        connect(button, &QToolButton::clicked, this,
                [this, button, tag = kind.tag] { setComponentTool(button->isChecked() ? tag : 0); });
        row->addWidget(button);
    }
    row->addSpacing(8);

    m_runButton = addToolButton("RunBtn", "Run project", "Run project");
    m_runButton->setIcon(toolIcon(ToolGlyph::Run));
    connect(m_runButton, &QToolButton::clicked, this, &MainWindow::run);
    m_scriptButton = addToolButton("ScriptEdBtn", "Script Editor", "Script editor");
    m_scriptButton->setIcon(toolIcon(ToolGlyph::ScriptEditor));
    row->addWidget(m_runButton);
    row->addWidget(m_scriptButton);
    row->addStretch(1);
    column->addWidget(panel);

    m_statusLine = new QLabel;
    m_statusLine->setObjectName("StatusLine");
    m_statusLine->setFrameShape(QFrame::Panel);
    m_statusLine->setFrameShadow(QFrame::Sunken);
    m_statusLine->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_statusLine->setFixedHeight(kStatusLineHeight);
    column->addWidget(m_statusLine);
    setCentralWidget(central);
    setFixedHeight(menuBar()->sizeHint().height() + kToolBarHeight + kStatusLineHeight);
}

void MainWindow::wireDesignWindow() {
    connect(m_designWindow, &DesignWindow::statusTextChanged, m_statusLine, [this](const QString& text) {
        m_statusLine->setText(text);
        m_statusLine->repaint();
    });
    connect(m_designWindow, &DesignWindow::componentToolReleased, this, &MainWindow::releaseComponentTool);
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
    for (const char* name : {"Save1", "Saveas1", "Close1", "Delete1"}) m_actions.value(name)->setEnabled(open);
    for (const char* name : kProjectItems) m_actions.value(name)->setEnabled(open && !notYetBuilt(name));
    for (const char* name : {"Addnewpage1", "Deletecurrentpage1", "Movecurrentpage1", "Changepagecaption1", "Tabwidth1",
                             "OnChangescript1"}) {
        m_actions.value(name)->setEnabled(false);
    }
    m_saveButton->setEnabled(open);
    m_runButton->setEnabled(open);
    m_scriptButton->setEnabled(false);
}

void MainWindow::setComponentTool(int kind) {
    if (kind < 0 || kind > 9) kind = 0;
    m_componentTool = kind;
    for (int tag = 1; tag <= 9; ++tag) {
        m_kindButtons[tag]->setChecked(tag == kind);
        m_kindItems[tag]->setChecked(tag == kind);
    }
    m_designWindow->setComponentTool(kind);
}

void MainWindow::releaseComponentTool(int kind) {
    if (kind >= 1 && kind <= 9) {
        m_kindButtons[kind]->setChecked(false);
        m_kindItems[kind]->setChecked(false);
    }
    m_componentTool = 0;
    m_designWindow->setComponentTool(0);
}

namespace {

// The window manager's frame around `window`; zero until it has framed it.
QMargins frameOf(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

}  // namespace

QRect MainWindow::availableArea() const {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QMargins MainWindow::frameEstimate(const QWidget* window) const {
    const QMargins own = frameOf(window);
    // Before its window is framed, the strip's frame is the best guess:
    // the window manager frames the designer's windows alike.
    return own.isNull() ? frameOf(this) : own;
}

void MainWindow::placeStrip() {
    const QRect available = availableArea();
    if (available.isEmpty()) return;
    const QMargins frame = frameOf(this);
    const QRect client = stripGeometry(available, height(), frame);
    setFixedWidth(client.width());
    // move() places the frame's corner, so the strip sits right even before
    // the window manager has said how large its frame is.
    move(client.topLeft() - QPoint(frame.left(), frame.top()));
    m_stripFrameKnown = !frame.isNull();
}

void MainWindow::showAsStrip() {
    // Placed before it is shown, so the window manager maps it there.
    placeStrip();
    show();
}

void MainWindow::placeDesignWindow() {
    const QRect available = availableArea();
    if (available.isEmpty()) return;
    const QMargins frame = frameEstimate(m_designWindow);
    const QRect client = designWindowGeometry(available, frameGeometry(), m_designWindow->size(), frame);
    m_designWindow->move(client.topLeft() - QPoint(frame.left(), frame.top()));
}

void MainWindow::placeOnScreen(QWidget* window) {
    const QRect available = availableArea();
    if (available.isEmpty()) return;
    const QMargins frame = frameEstimate(window);
    const QRect below = designWindowGeometry(available, frameGeometry(), window->size(), frame);
    // Smaller rather than over the strip, as long as it stays usable.
    const int usable = window->minimumSizeHint().height() + frame.top() + frame.bottom();
    const QRect client = fitInside(areaBelowStrip(available, frameGeometry(), usable), below, frame);
    window->resize(client.size());
    window->move(client.topLeft() - QPoint(frame.left(), frame.top()));
}

bool MainWindow::event(QEvent* event) {
    // The window manager frames the strip after it is shown; once the frame
    // is known the strip is placed again, so the frame ends at the screen's
    // right edge instead of beyond it.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && isVisible() && !m_stripFrameKnown &&
        !frameOf(this).isNull())
        placeStrip();
    return QMainWindow::event(event);
}

void MainWindow::showMessage(QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, QApplication::applicationName(), text, QMessageBox::Ok, this);
    box.setObjectName(icon == QMessageBox::Critical ? "ErrorBox" : "InformationBox");
    box.exec();
}

void MainWindow::showHelpContents() { showHelpPage(kHelpContentsPage); }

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
    if (const QString project = projectArgument(arguments); !project.isEmpty()) openProjectFile(project);
}

}  // namespace formsmith::designer
