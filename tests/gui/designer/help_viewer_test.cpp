// The help viewer: Contents and F1 open the installed pages, links and the
// Back, Forward and Home buttons move between them, every link and every
// menu's help context number leads to a page that exists, and missing pages
// are named.
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QToolButton>
#include <QTreeWidget>

#include "apps/designer/app/help_viewer.h"
#include "apps/designer/surface/design_window.h"
#include "tests/gui/designer/app_test_support.h"

namespace formsmith::test {
namespace {

// Installed help folder, built by joining the FORMSMITH_BIN_DIR string literal with "/help". The
// page tests read these files directly, so they need the help installed in the build tree.
const QString kInstalledHelp = QStringLiteral(FORMSMITH_BIN_DIR "/help");

// The bytes are decoded as UTF-8, so every page is read as UTF-8 text.
QString readText(const QString& path) { return QString::fromUtf8(readBytes(path)); }

// True when the page at `path` has an anchor named `anchor`.
bool hasAnchor(const QString& path, const QString& anchor) {
    // This is a plain text search, not an HTML parse. An anchor counts when the text holds
    // name="anchor" or id="anchor" with exactly that value in double quotes. Single-quoted
    // attributes are not seen.
    const QString text = readText(path);
    return text.contains("name=\"" + anchor + "\"") || text.contains("id=\"" + anchor + "\"");
}

class HelpViewerTest : public DesignerAppTest {
protected:
    // The base setup runs first. Then the window is pointed at the installed pages before any test
    // opens help. A test may call setHelpFolder again to use a folder of its own, as the
    // missing-pages test does.
    void SetUp() override {
        DesignerAppTest::SetUp();
        window().setHelpFolder(kInstalledHelp);
    }
    // helpViewer() gives nullptr until help is first shown, so tests check it before calling
    // browser() or button().
    designer::HelpViewer* viewer() { return window().helpViewer(); }
    QTextBrowser* browser() { return viewer()->browser(); }
    // EXPECT_NE rather than ASSERT_NE, because gtest's fatal assertions can only be used in
    // functions returning void. The failure message carries the object name that was looked for.
    QToolButton* button(const char* name) {
        auto* found = viewer()->findChild<QToolButton*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Only the file name is compared. This makes the checks independent of the folder and leaves
    // the fragment to be checked on its own.
    QString shownFile() { return QFileInfo(browser()->source().toLocalFile()).fileName(); }
    // Clicks the link whose text is `text` on the shown page, as the user does.
    void clickLink(const QString& text) {
        // This finds the first case-sensitive occurrence from position 0. That occurrence must be
        // the link itself: for example, "Contents" on surface.html must appear first as the link
        // and not in plain text.
        const QTextCursor found = browser()->document()->find(text, 0, QTextDocument::FindCaseSensitively);
        ASSERT_FALSE(found.isNull()) << text.toStdString();
        QTextCursor inside(browser()->document());
        // The cursor goes one character inside the match so that it lies within the anchor. At the
        // match's left edge it could belong to the text before it.
        inside.setPosition(found.selectionStart() + 1);
        browser()->setTextCursor(inside);
        // Scrolling first keeps the cursor's rectangle inside the visible viewport, where the
        // click below lands.
        browser()->ensureCursorVisible();
        const QPoint at = browser()->cursorRect(inside).center();
        // cursorRect and anchorAt both use viewport coordinates. Checking for an anchor here makes
        // a miss fail at the click, not later as a wrong page.
        ASSERT_FALSE(browser()->anchorAt(at).isEmpty()) << text.toStdString();
        // The click goes to the viewport, the widget that receives QTextBrowser's mouse events.
        QTest::mouseClick(browser()->viewport(), Qt::LeftButton, {}, at);
    }
};

TEST_F(HelpViewerTest, ContentsOpensTheViewerOnTheContentsPage) {
    // "Contents1" is the object name of the Contents action, looked up through the fixture's
    // action().
    action("Contents1")->trigger();
    ASSERT_NE(viewer(), nullptr);
    EXPECT_TRUE(viewer()->isVisible());
    EXPECT_EQ(viewer()->objectName(), "HelpViewer");
    EXPECT_EQ(browser()->objectName(), "HelpBrowser");
    EXPECT_EQ(browser()->source().toLocalFile(), kInstalledHelp + "/index.html");
    EXPECT_EQ(viewer()->windowTitle(), "Formsmith Help - Contents");
    EXPECT_TRUE(browser()->toPlainText().contains("Formsmith help"));
    // A fresh viewer's history holds only the contents page, so neither Back nor Forward can move.
    EXPECT_FALSE(button("HelpBackBtn")->isEnabled());
    EXPECT_FALSE(button("HelpForwardBtn")->isEnabled());
    // A second Contents reuses the window.
    designer::HelpViewer* first = viewer();
    // Pointer equality shows the second trigger reuses the viewer instead of making another.
    action("Contents1")->trigger();
    EXPECT_EQ(viewer(), first);
}

TEST_F(HelpViewerTest, LinksBackForwardAndHomeMoveBetweenPages) {
    action("Contents1")->trigger();
    ASSERT_NE(viewer(), nullptr);
    // clickLink works on real geometry, so the viewer must be on screen before cursorRect and
    // anchorAt mean anything.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer()));
    // After these three clicks the history is index, surface, index, compile, with compile
    // current.
    clickLink("The design window");
    EXPECT_EQ(shownFile(), "surface.html");
    EXPECT_TRUE(button("HelpBackBtn")->isEnabled());
    clickLink("Contents");
    EXPECT_EQ(shownFile(), "index.html");
    clickLink("Compiling and running");
    EXPECT_EQ(shownFile(), "compile.html");

    // Back twice steps from compile to index to surface. Forward twice returns to compile, the
    // last entry, where Forward is disabled.
    button("HelpBackBtn")->click();
    EXPECT_EQ(shownFile(), "index.html");
    button("HelpBackBtn")->click();
    EXPECT_EQ(shownFile(), "surface.html");
    EXPECT_TRUE(button("HelpForwardBtn")->isEnabled());
    button("HelpForwardBtn")->click();
    EXPECT_EQ(shownFile(), "index.html");
    button("HelpForwardBtn")->click();
    EXPECT_EQ(shownFile(), "compile.html");
    EXPECT_FALSE(button("HelpForwardBtn")->isEnabled());
    // Home is a step of its own: Back returns to the page it left.
    button("HelpHomeBtn")->click();
    EXPECT_EQ(shownFile(), "index.html");
    button("HelpBackBtn")->click();
    EXPECT_EQ(shownFile(), "compile.html");
}

// A plain TEST without the fixture: it needs no window, only the installed files.
TEST(HelpPages, EveryLinkLeadsToAPageAndAnchorThatExist) {
    const QStringList pages = QDir(kInstalledHelp).entryList({"*.html"}, QDir::Files);
    // The five named pages must be present. Without this check, the loop below could pass over a
    // folder that lacks some of them.
    for (const char* page : {"index.html", "lifecycle.html", "surface.html", "compile.html", "keys.html"})
        EXPECT_TRUE(pages.contains(page)) << page;
    // Only double-quoted href values are captured. The expression is static, so it is compiled
    // once.
    static const QRegularExpression link("href=\"([^\"]*)\"");
    for (const QString& page : pages) {
        auto links = link.globalMatch(readText(kInstalledHelp + "/" + page));
        while (links.hasNext()) {
            const QString target = links.next().captured(1);
            SCOPED_TRACE((page + " -> " + target).toStdString());
            // Web links are skipped, so the test never depends on the network.
            if (target.startsWith("http:") || target.startsWith("https:")) continue;
            // section splits at the first '#'. "surface.html#properties" gives file "surface.html"
            // and anchor "properties". "#top" gives an empty file and anchor "top". A target with
            // no '#' gives an empty anchor.
            const QString file = target.section('#', 0, 0);
            const QString anchor = target.section('#', 1);
            // An empty file part means a link within the same page, so the anchor is looked for in
            // `page` itself.
            const QString targetPath = kInstalledHelp + "/" + (file.isEmpty() ? page : file);
            EXPECT_TRUE(QFileInfo::exists(targetPath));
            // The anchor is checked only when the link has a fragment.
            if (!anchor.isEmpty()) {
                EXPECT_TRUE(hasAnchor(targetPath, anchor));
            }
        }
    }
}

TEST_F(HelpViewerTest, EveryMenuHelpContextHasAPageAndAnchor) {
    QList<int> onMenus;
    // findChildren searches recursively, so submenus under the menu bar are visited too.
    for (const QMenu* menu : window().menuBar()->findChildren<QMenu*>()) {
        // Menus without a helpContext property carry no topic and are left out of the count.
        if (!menu->property("helpContext").isValid()) continue;
        const int context = menu->property("helpContext").toInt();
        onMenus << context;
        SCOPED_TRACE(context);
        // helpTopicFor gives nullptr for a number with no topic, as the last check of this test
        // shows. ASSERT stops before topic is dereferenced.
        const designer::HelpTopic* topic = designer::helpTopicFor(context);
        ASSERT_NE(topic, nullptr);
        EXPECT_TRUE(hasAnchor(kInstalledHelp + "/" + topic->page, topic->anchor))
            << topic->page << "#" << topic->anchor;
    }
    // Exactly five menus carry a number. These are the five menus of the F1 test below.
    EXPECT_EQ(onMenus.size(), 5);
    // No topic is left for a number nothing carries: the menus' and the script editor's.
    onMenus << designer::kScriptEditorHelpContext << designer::kComponentMenuHelpContext;
    // Each topic must be reachable from some carried number, and its anchor must exist on its
    // page.
    for (const designer::HelpTopic& topic : designer::helpTopics()) {
        EXPECT_TRUE(onMenus.contains(topic.context)) << topic.context;
        EXPECT_TRUE(hasAnchor(kInstalledHelp + "/" + topic.page, topic.anchor)) << topic.page << "#" << topic.anchor;
    }
    // A number that nothing uses has no topic.
    EXPECT_EQ(designer::helpTopicFor(12345), nullptr);
}

TEST_F(HelpViewerTest, F1OverAnOpenMenuShowsThatMenusTopic) {
    struct Case {
        const char* menu;
        const char* page;
        const char* anchor;
    };
    // Two menus may share a page and differ only in the anchor: Component1 and View1 both open
    // surface.html.
    const Case cases[] = {
        {"File1", "lifecycle.html", "file-menu"},     {"Component1", "surface.html", "component-menu"},
        {"Project1", "compile.html", "project-menu"}, {"View1", "surface.html", "properties-window"},
        {"Help1", "index.html", "help-menu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        auto* menu = window().menuBar()->findChild<QMenu*>(c.menu);
        ASSERT_NE(menu, nullptr);
        // The menu is popped up near the window's top-left corner. Waiting for it to be exposed
        // makes sure the F1 key goes to a visible menu.
        menu->popup(window().mapToGlobal(QPoint(10, 10)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        // F1 is sent to the open menu itself. It must close the menu and open the viewer at that
        // menu's topic.
        QTest::keyClick(menu, Qt::Key_F1);
        EXPECT_FALSE(menu->isVisible());
        ASSERT_NE(viewer(), nullptr);
        EXPECT_TRUE(viewer()->isVisible());
        EXPECT_EQ(shownFile(), c.page);
        // source().fragment() is the anchor without its '#'. The same viewer is reused from case
        // to case.
        EXPECT_EQ(browser()->source().fragment(), c.anchor);
    }
}

TEST_F(HelpViewerTest, F1OverAComponentsMenuOrItsSubmenuShowsThePropertyCommands) {
    // A new project gives a design surface to place a control on.
    window().newProject();
    DesignWindow* surface = window().designWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(surface));
    // With the Label tool chosen, a click at (40, 40) places a label. control(1) is then expected
    // to be that label.
    surface->setComponentTool(static_cast<int>(ComponentKind::Label));
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(40, 40));
    QWidget* label = surface->control(1);
    ASSERT_NE(label, nullptr);
    // Two passes: F1 over the label's own popup, then over its Alignment submenu. Both must show
    // the same topic.
    for (const bool submenu : {false, true}) {
        SCOPED_TRACE(submenu ? "the Alignment submenu" : "the label's menu");
        // The viewer from the previous pass is hidden, so the isVisible check below shows that
        // this pass's F1 opened it.
        if (viewer() != nullptr) viewer()->hide();
        // A synthetic context menu event, with the position in label coordinates and the global
        // point from mapToGlobal, sent straight to the label.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), label->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(label, &event);
        // sendEvent returns with the popup still open, so the menu is found as the active popup
        // widget.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->objectName(), "LabelPopup");
        if (submenu) {
            auto* alignment = menu->findChild<QAction*>("Alignment1");
            ASSERT_NE(alignment, nullptr);
            // Making Alignment1 active and pressing Right opens its submenu as the keyboard would.
            // The active popup then becomes the submenu.
            menu->setActiveAction(alignment);
            QTest::keyClick(menu, Qt::Key_Right);
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        }
        QTest::keyClick(menu, Qt::Key_F1);
        // F1 must close every popup, the parent menu included, not just the one that had the key.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        ASSERT_NE(viewer(), nullptr);
        EXPECT_TRUE(viewer()->isVisible());
        EXPECT_EQ(shownFile(), "surface.html");
        EXPECT_EQ(browser()->source().fragment(), "properties");
    }
    // Opening the Alignment submenu marked the project; nothing is saved here.
    m_answers.then(clickButton(QMessageBox::No));
    action("Close1")->trigger();
}

TEST_F(HelpViewerTest, F1InTheStripShowsTheContentsAndTheScriptEditorsNumberItsPage) {
    // The window must be active for the F1 key to reach it. With no menu open, F1 shows the
    // contents page.
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    QTest::keyClick(&window(), Qt::Key_F1);
    ASSERT_NE(viewer(), nullptr);
    EXPECT_TRUE(viewer()->isVisible());
    EXPECT_EQ(shownFile(), "index.html");
    // The script editor's number is shown through showHelpContext directly, without opening an
    // editor.
    window().showHelpContext(designer::kScriptEditorHelpContext);
    EXPECT_EQ(shownFile(), "script-language.html");
    EXPECT_EQ(browser()->source().fragment(), "script-editor");
}

TEST_F(HelpViewerTest, ContentsListIsTheContentsPagesOwnAndFollowsThePageShown) {
    action("Contents1")->trigger();
    ASSERT_NE(viewer(), nullptr);
    QTreeWidget* contents = viewer()->contents();
    ASSERT_EQ(contents->objectName(), "HelpContents");
    // Every page the contents page lists, in its order, after the contents page itself.
    static const QRegularExpression item("<li><a href=\"([^\"#]+)\"");
    // The list starts with index.html itself, and the contents tree is expected to begin the same
    // way.
    QStringList listed{"index.html"};
    auto items = item.globalMatch(readText(kInstalledHelp + "/index.html"));
    while (items.hasNext()) listed << items.next().captured(1);
    QStringList shown;
    for (int i = 0; i < contents->topLevelItemCount(); ++i)
        shown << contents->topLevelItem(i)->data(0, Qt::UserRole).toString().section('#', 0, 0);
    EXPECT_EQ(shown, listed);
    // The contents page is shown, so its own entry, the first, is current.
    EXPECT_EQ(contents->currentItem(), contents->topLevelItem(0));

    // The command page lists every command of the index's table under it.
    QTreeWidgetItem* commands = contents->findItems("Script commands", Qt::MatchExactly).value(0);
    ASSERT_NE(commands, nullptr);
    QTreeWidgetItem* getComponent = nullptr;
    for (int i = 0; i < commands->childCount(); ++i)
        if (commands->child(i)->text(0) == "GetComponent") getComponent = commands->child(i);
    ASSERT_NE(getComponent, nullptr);
    // 45 is a floor, not an exact count, so commands can be added without changing the test.
    EXPECT_GE(commands->childCount(), 45);

    // Choosing an entry shows it; a link followed selects the page's entry.
    contents->itemActivated(getComponent, 0);
    EXPECT_EQ(shownFile(), "commands.html");
    EXPECT_EQ(browser()->source().fragment(), "GetComponent");
    // The selection stays on the chosen child entry rather than moving to its page's top-level
    // entry.
    EXPECT_EQ(contents->currentItem(), getComponent);
    // showPage takes a bare file name within the help folder. Following it must select the page's
    // own entry, whose stored target is exactly "email.html".
    viewer()->showPage("email.html");
    ASSERT_NE(contents->currentItem(), nullptr);
    EXPECT_EQ(contents->currentItem()->data(0, Qt::UserRole).toString(), "email.html");
}

TEST_F(HelpViewerTest, FindInPageSelectsEachPlaceInTurnAndSaysWhenThereIsNone) {
    action("Contents1")->trigger();
    ASSERT_NE(viewer(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer()));
    // commands.html is used because it holds "SetComponent" at least twice, which the ASSERT below
    // makes sure of.
    viewer()->showPage("commands.html");
    auto* find = viewer()->findChild<QLineEdit*>("HelpFindEdit");
    auto* result = viewer()->findChild<QLabel*>("HelpFindResult");
    ASSERT_NE(find, nullptr);
    ASSERT_NE(result, nullptr);
    // Offsets in the plain text are taken as the expected selection starts of the browser's text
    // cursor.
    const QString page = browser()->toPlainText();
    const qsizetype first = page.indexOf("SetComponent");
    // The second search starts one character past the first hit.
    const qsizetype second = page.indexOf("SetComponent", first + 1);
    ASSERT_GE(second, 0);

    // Ctrl+F on the viewer must move focus to the find field.
    QTest::keyClick(viewer(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(find->hasFocus());
    QTest::keyClicks(find, "SetComponent");
    // Return searches forward from the cursor, so the first Return on a freshly shown page selects
    // the first occurrence.
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_EQ(browser()->textCursor().selectionStart(), first);
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_EQ(browser()->textCursor().selectionStart(), second);
    // Shift+Return searches backwards.
    QTest::keyClick(find, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(browser()->textCursor().selectionStart(), first);
    // Backwards from the first place wraps round to the last one.
    QTest::keyClick(find, Qt::Key_Return, Qt::ShiftModifier);
    // Wrapping backwards lands on the page's last occurrence. With exactly two occurrences, that
    // is `second`.
    EXPECT_EQ(browser()->textCursor().selectionStart(), page.lastIndexOf("SetComponent"));
    // While a search succeeds, the result label stays empty.
    EXPECT_EQ(result->text(), "");

    find->clear();
    QTest::keyClicks(find, "no such words here");
    // The selection is recorded before the failed search so the check below can compare against
    // it.
    const int before = browser()->textCursor().selectionStart();
    QTest::keyClick(find, Qt::Key_Return);
    // A failed search shows "Not found" and keeps the selection where it was.
    EXPECT_EQ(result->text(), "Not found");
    EXPECT_EQ(browser()->textCursor().selectionStart(), before) << "the selection stays where it was";
}

TEST_F(HelpViewerTest, ExitClosesTheViewer) {
    action("Contents1")->trigger();
    ASSERT_NE(viewer(), nullptr);
    ASSERT_TRUE(viewer()->isVisible());
    // Exit must hide the viewer along with the main window, not leave it open on its own.
    action("Exit1")->trigger();
    EXPECT_FALSE(window().isVisible());
    EXPECT_FALSE(viewer()->isVisible());
}

TEST_F(HelpViewerTest, TopicPagesMissingAreNamedLikeTheContents) {
    // The help folder is built in the fixture's scratch folder; path() names files within it.
    QDir(m_dir.path()).mkdir("help");
    // Only the contents page exists in this folder.
    writeBytes(path("help/index.html"), "<html><body>only contents</body></html>");
    window().setHelpFolder(path("help"));
    SeenBox seen;
    // The queued answer clicks OK on the error box and records its text and icon in `seen`.
    m_answers.then(clickOk(seen));
    // Number 500 is expected to name compile.html, whose absence raises the error. The message
    // gives the full path.
    window().showHelpContext(500);
    EXPECT_EQ(seen.text, "Unable to open " + path("help/compile.html"));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    // The contents page that is there still opens.
    window().showHelpContents();
    ASSERT_NE(viewer(), nullptr);
    EXPECT_TRUE(browser()->toPlainText().contains("only contents"));
}

}  // namespace
}  // namespace formsmith::test
