// The component menus of the design surface driven as the merchant drives
// them: a menu opened on a component, an item clicked, the dialog answered,
// and the project checked afterwards, together with the undo step each
// command makes and a project text that reads back the same.
#include <QAbstractButton>
#include <QActionGroup>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>

#include <climits>
#include <functional>
#include <optional>

#include "apps/designer/app/designer_project.h"
#include "apps/designer/document/component_edits.h"
#include "apps/designer/surface/component_menus.h"
#include "formkit/list_controls.h"
#include "formkit/page_control.h"
#include "formkit/platform_qt.h"
#include "tests/gui/designer/app_test_support.h"
#include "tests/gui/designer/surface_test_support.h"
#include "tests/support/gui/modal_answerer.h"

namespace formsmith {
namespace {

using Answer = test::ModalAnswerer::Answer;
using qtplatform::qstr;

// What an input box showed when it opened.
struct InputSeen {
    // count shows how many input boxes were answered, so a test can check that exactly one opened.
    // The other fields hold what the last box showed.
    int count = 0;
    QString title;
    QString prompt;
    QString value;
};

// Returns null when the dialog has no button box or the box lacks that button.
QPushButton* standardButton(QWidget* dialog, QDialogButtonBox::StandardButton which) {
    auto* box = dialog->findChild<QDialogButtonBox*>();
    return box ? box->button(which) : nullptr;
}

// Used for the designer's own forms, whose buttons are found by the object names OkButton and
// CancelButton instead of through a QDialogButtonBox.
QPushButton* namedButton(QWidget* dialog, bool ok) {
    return dialog->findChild<QPushButton*>(ok ? "OkButton" : "CancelButton");
}

// Types `text` into `widget` key by key; a character no key of the test's
// keyboard makes arrives as a key event carrying that character.
void typeText(QWidget* widget, const QString& text) {
    // ASCII characters go through QTest::keyClicks. Any other character, such as a non-ASCII
    // letter in a name, is sent as a press and release of Qt::Key_unknown carrying the character
    // as its text.
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80) {
            QTest::keyClicks(widget, QString(ch));
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

// Closes `modal` after a failed expectation, so the test goes on.
void giveUp(QWidget* modal, const char* wanted) {
    // Closing the modal ends its nested event loop, so the command that opened it returns and the
    // test can carry on and report. It returns void, so answers can write "return giveUp(...)".
    ADD_FAILURE() << "expected " << wanted << ", got " << modal->metaObject()->className();
    modal->close();
}

// Types `text` into the input box over what it held and presses OK, or
// presses Cancel when `text` is empty.
Answer typeInto(std::optional<QString> text, InputSeen* seen = nullptr) {
    // The answer for a QInputDialog. A disengaged optional presses Cancel; an engaged one, even an
    // empty string, clears the field, types the text and presses OK.
    return [text, seen](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        auto* field = modal->findChild<QLineEdit*>("InputValue");
        // The field is found by the object name InputValue.
        if (dialog == nullptr || field == nullptr) return giveUp(modal, "the input box");
        if (seen != nullptr) {
            ++seen->count;
            seen->title = dialog->windowTitle();
            seen->prompt = dialog->labelText();
            seen->value = field->text();
        }
        QPushButton* ok = standardButton(dialog, QDialogButtonBox::Ok);
        QPushButton* cancel = standardButton(dialog, QDialogButtonBox::Cancel);
        if (ok == nullptr || cancel == nullptr) return giveUp(modal, "OK and Cancel");
        if (!text) {
            cancel->click();
            return;
        }
        // Selecting all and pressing Delete clears what the box opened with, so the typed text
        // replaces the old value instead of being added to it.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        typeText(field, *text);
        ok->click();
    };
}

// Replaces the string editor's text by `lines` (typed, Enter between them)
// and presses Ok; notes the lines it opened with.
Answer editLines(const QStringList& lines, QStringList* shown = nullptr) {
    // The answer for the string editor (StringForm). shown is filled before the memo is cleared,
    // and SkipEmptyParts turns an empty memo into an empty list.
    return [lines, shown](QWidget* modal) {
        auto* memo = modal->findChild<QPlainTextEdit*>("Memo1");
        QPushButton* ok = namedButton(modal, true);
        if (modal->objectName() != "StringForm" || memo == nullptr || ok == nullptr)
            return giveUp(modal, "the string editor");
        if (shown != nullptr) *shown = memo->toPlainText().split('\n', Qt::SkipEmptyParts);
        memo->selectAll();
        QTest::keyClick(memo, Qt::Key_Delete);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Return is pressed between lines only, so no empty line is left after the last one.
            if (i > 0) QTest::keyClick(memo, Qt::Key_Return);
            typeText(memo, lines[i]);
        }
        ok->click();
    };
}

// What the script choice listed and what its field held when it opened.
struct ScriptSeen {
    QStringList names;
    QString text;
};

// Puts `text` into the script choice's field and presses Ok (Cancel when
// nullopt); notes the list and the field as they opened.
Answer chooseScript(std::optional<QString> text, ScriptSeen* seen = nullptr) {
    // Types through the combo box's line edit, so the script field must be editable. A nullopt
    // presses Cancel without typing anything.
    return [text, seen](QWidget* modal) {
        auto* names = modal->findChild<QComboBox*>("ComboBox1");
        if (modal->objectName() != "RunScriptForm" || names == nullptr) return giveUp(modal, "the script choice");
        if (seen != nullptr) {
            seen->names.clear();
            for (int i = 0; i < names->count(); ++i) seen->names << names->itemText(i);
            seen->text = names->currentText();
        }
        if (!text) {
            namedButton(modal, false)->click();
            return;
        }
        names->lineEdit()->selectAll();
        QTest::keyClick(names->lineEdit(), Qt::Key_Delete);
        typeText(names->lineEdit(), *text);
        namedButton(modal, true)->click();
    };
}

// A value of -1 marks a spin box that was never read.
struct ColourSeen {
    QString hex;
    int blue = -1;
    int green = -1;
    int red = -1;
};

// Notes what the colour dialog shows, lets `touch` act on it, then presses
// Ok or Cancel.
Answer colourDialog(const std::function<void(QWidget*)>& touch, bool ok, ColourSeen* seen = nullptr) {
    // The values are noted before touch runs, so seen shows the dialog as it opened, not after the
    // test changed it.
    return [touch, ok, seen](QWidget* modal) {
        auto* hex = modal->findChild<QLabel*>("HexLabel");
        if (modal->objectName() != "ColorForm" || hex == nullptr) return giveUp(modal, "the colour dialog");
        if (seen != nullptr) {
            seen->hex = hex->text();
            seen->blue = modal->findChild<QSpinBox*>("BlueValue")->value();
            seen->green = modal->findChild<QSpinBox*>("GreenValue")->value();
            seen->red = modal->findChild<QSpinBox*>("RedValue")->value();
        }
        if (touch) touch(modal);
        namedButton(modal, ok)->click();
    };
}

// Selects `face` in the typeface list (none when empty) and presses Ok.
Answer chooseTypeface(const QString& face, bool ok = true) {
    // Clearing the selection first means an empty face presses the button with nothing chosen.
    return [face, ok](QWidget* modal) {
        auto* list = modal->findChild<QListWidget*>("ListBox1");
        if (modal->objectName() != "TypeFaceForm" || list == nullptr) return giveUp(modal, "the typeface dialog");
        list->clearSelection();
        if (!face.isEmpty()) {
            // Gives up if the family is not in the list, so the test fails instead of pressing OK
            // on the wrong face.
            const auto found = list->findItems(face, Qt::MatchExactly);
            if (found.isEmpty()) return giveUp(modal, "a list holding the face");
            found.first()->setSelected(true);
        }
        namedButton(modal, ok)->click();
    };
}

// The names of the saved text's components on `page`, in the order it lists them.
QStringList savedOrderOn(const std::string& text, int page) {
    // Reads the project text line by line. Each "control=" line starts a block; form and script
    // blocks are skipped, and a component is listed only if its block has a "page=" line matching
    // page. For example, "control=edit", "name=Edit1", "page=0" lists Edit1 for page 0, while a
    // block with no page line is never listed.
    QStringList names;
    QString name;
    bool hasPage = false;
    int onPage = 0;
    // Closes the current block: it lists the name if the block belongs to page, then resets the
    // name and the page flag for the next block.
    const auto endBlock = [&] {
        if (hasPage && onPage == page) names << name;
        name.clear();
        hasPage = false;
    };
    bool inComponent = false;
    // Splitting on an optional carriage return accepts both CRLF and LF text.
    for (const QString& line : qstr(text).split(QRegularExpression("\r?\n"))) {
        if (line.startsWith("control=")) {
            if (inComponent) endBlock();
            inComponent = line != "control=form" && line != "control=script";
        } else if (inComponent && line.startsWith("name=")) {
            name = line.mid(5);
        } else if (inComponent && line.startsWith("page=")) {
            hasPage = true;
            onPage = line.mid(5).toInt();
        }
    }
    // The last block has no following "control=" line, so it is closed here.
    if (inComponent) endBlock();
    return names;
}

// A paint device that notes every text painted on it, as the style laid it
// out: a text cut short for lack of room is painted with an ellipsis.
class TextRecorder : public QPaintDevice {
public:
    // The engine keeps a pointer back to this recorder, so drawn text goes into texts.
    explicit TextRecorder(QSize size) : m_size(size), m_engine(this) {}
    // paintEngine is const but must hand out a usable engine, which is why m_engine is mutable.
    QPaintEngine* paintEngine() const override { return &m_engine; }

    // Each entry is one text item the style painted, in the order it was painted.
    QStringList texts;

protected:
    // Presents a 96 dpi device at a device pixel ratio of 1. The millimetre size is pixels * 254 /
    // 960, which is pixels / 96 * 25.4 rounded down; for example, 960 pixels gives 254 mm.
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    // Claims every feature, so QPainter passes the drawing straight to this engine. All drawing is
    // ignored except text items, which are recorded.
    class Engine : public QPaintEngine {
    public:
        explicit Engine(TextRecorder* recorder) : QPaintEngine(AllFeatures), m_recorder(recorder) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override { m_recorder->texts << item.text(); }
        Type type() const override { return User; }

    private:
        TextRecorder* m_recorder;
    };

    QSize m_size;
    mutable Engine m_engine;
};

// Builds the menus on top of the surface fixture's document and window.
class ComponentMenusTest : public SurfaceTest {
protected:
    void SetUp() override {
        SurfaceTest::SetUp();
        // The menus need the document and window, so they are created after the base SetUp.
        menus = std::make_unique<ComponentMenus>(document.get(), window.get());
    }
    void TearDown() override {
        // Every queued answer must have been used, and no modal may have opened without an answer
        // waiting for it.
        EXPECT_EQ(answers.remaining(), 0) << "answers left over";
        EXPECT_TRUE(answers.unexpected().isEmpty()) << answers.unexpected().join("; ").toStdString();
        // A failed test may leave a menu open.
        if (QWidget* open = QApplication::activePopupWidget()) open->close();
        // The menus are destroyed before the base TearDown removes the document and window they
        // point to.
        menus.reset();
        SurfaceTest::TearDown();
    }

    // One component of each kind, entries 1 to 9 in kind order, apart from
    // each other so a click finds each one.
    void placeOneOfEach() {
        // Places components at spaced points in kind order, so entry n has kind code n. The tests
        // use static_cast<int>(kind) as the entry index.
        const QPoint at[] = {{8, 8},   {64, 8},    {200, 8},   {8, 104},  {96, 104},
                             {8, 136}, {200, 104}, {136, 136}, {328, 136}};
        for (int code = 1; code <= 9; ++code) place(static_cast<ComponentKind>(code), at[code - 1]);
        ASSERT_EQ(count(), 9u);
    }

    QMenu* openMenu(int index) {
        // Opens the popup through ComponentMenus, then takes the menu for the entry's kind and
        // waits until it is on screen before it is clicked.
        menus->popup(index, window->mapToGlobal(QPoint(20, 20)));
        QMenu* menu = menus->menu(entry(index).kind);
        EXPECT_TRUE(menu != nullptr && QTest::qWaitForWindowExposed(menu));
        return menu;
    }

    // Opens the submenu that holds `item`, if it is in one; returns the menu
    // that shows the item.
    QMenu* reveal(QMenu* menu, QAction* item) {
        // An item inside a submenu has that submenu as its parent. Making the submenu's action
        // active and pressing Right opens it, so the item becomes clickable.
        auto* holder = qobject_cast<QMenu*>(item->parent());
        if (holder == nullptr || holder == menu) return menu;
        menu->setActiveAction(holder->menuAction());
        QTest::keyClick(menu, Qt::Key_Right);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(holder));
        return holder;
    }

    // Opens entry `index`'s menu and clicks the item named `item`.
    void choose(int index, const char* item) {
        QMenu* menu = openMenu(index);
        ASSERT_NE(menu, nullptr);
        auto* action = menu->findChild<QAction*>(item);
        ASSERT_NE(action, nullptr) << item;
        QMenu* shows = reveal(menu, action);
        // Clicks the centre of the item in whichever menu shows it. The whole popup must then be
        // closed, including its top menu.
        QTest::mouseClick(shows, Qt::LeftButton, {}, shows->actionGeometry(action).center());
        EXPECT_FALSE(menu->isVisible()) << item;
    }

    // steps is the number of commands on the undo stack; undoText is the name of the one that
    // would be undone next.
    int steps() const { return document->undoStack()->count(); }
    QString undoText() const { return document->undoStack()->undoText(); }

    std::unique_ptr<ComponentMenus> menus;
    test::ModalAnswerer answers;
};

// ---- the menus --------------------------------------------------------------

struct ExpectedItem {
    const char* text;
    const char* name;
    // tag is checked only for radio items in a submenu and stays 0 for the others. A non-empty
    // submenu marks an item that opens one.
    int tag = 0;  // radio items
    std::vector<ExpectedItem> submenu = {};
};

struct ExpectedMenu {
    ComponentKind kind;
    const char* name;
    std::vector<ExpectedItem> items;
};

// Checks each kind's popup: its object name, the text, name and order of every item, and for
// submenus that the choices are an exclusive checkable group.
TEST_F(ComponentMenusTest, EachKindOpensItsMenuWithItsItemsInOrder) {
    const ExpectedMenu menusWanted[] = {
        {ComponentKind::Label,
         "LabelPopup",
         {{"&Name...", "Name1"},
          {"&Caption...", "Caption1"},
          {"&Typeface...", "Typeface1"},
          {"C&olor...", "Color2"},
          {"&Bold", "Bold1"},
          {"&Alignment", "Alignment1", 0, {{"&Left", "Left1", 1}, {"&Right", "Right1", 2}, {"&Center", "Center1", 3}}},
          {"T&ab order...", "Taborder1"}}},
        {ComponentKind::Edit,
         "EditPopup",
         {{"&Name...", "Name2"},
          {"&Text...", "Text1"},
          {"&Readonly", "Readonly1"},
          {"T&ab order...", "Taborder2"},
          {"OnExit &script...", "Script1"}}},
        {ComponentKind::Memo,
         "MemoPopup",
         {{"&Name...", "Name3"},
          {"&Text...", "Text2"},
          {"&Readonly", "Readonly2"},
          {"&Scrollbars",
           "Scrollbars1",
           0,
           {{"&None", "None1", 1},
            {"&Horizontal", "Horizontal1", 2},
            {"&Vertical", "Vertical1", 3},
            {"&Both", "Both1", 4}}},
          {"T&ab order...", "Taborder3"},
          {"OnExit s&cript...", "Script2"}}},
        {ComponentKind::Button,
         "ButtonPopup",
         {{"&Name...", "Name4"},
          {"&Caption...", "Caption2"},
          {"&Tab order...", "Taborder4"},
          {"OnClick &script...", "Script3"}}},
        {ComponentKind::CheckBox,
         "CheckBoxPopup",
         {{"&Name...", "Name5"},
          {"&Caption...", "Caption3"},
          {"&Tab order...", "Taborder5"},
          {"OnClick &script...", "Script4"}}},
        {ComponentKind::ListBox,
         "ListBoxPopup",
         {{"&Name...", "Name6"},
          {"&Items...", "Items1"},
          {"&Tab order...", "Taborder6"},
          {"OnClick &script...", "Script5"}}},
        {ComponentKind::ComboBox,
         "ComboBoxPopup",
         {{"&Name...", "Name7"},
          {"&Items...", "Items2"},
          {"&Tab order...", "Taborder7"},
          {"OnChange &script...", "Script6"}}},
        {ComponentKind::RadioGroup,
         "RadioGroupPopup",
         {{"&Name...", "Name8"},
          {"&Caption...", "Caption4"},
          {"C&olumns...", "Columns1"},
          {"&Items...", "Items3"},
          {"&Tab order...", "Taborder8"},
          {"OnClick &script...", "Script7"}}},
        {ComponentKind::SpinEdit,
         "SpinEditPopup",
         {{"&Name...", "Name9"},
          {"&MinValue...", "MinValue1"},
          {"Ma&xValue...", "MaxValue1"},
          {"&Tab order...", "Taborder9"},
          {"OnChange &script...", "Script8"}}},
    };
    placeOneOfEach();
    for (const ExpectedMenu& wanted : menusWanted) {
        SCOPED_TRACE(wanted.name);
        // This works because placeOneOfEach puts kind code n at entry n.
        const int index = static_cast<int>(wanted.kind);
        ASSERT_EQ(entry(index).kind, wanted.kind);
        QMenu* menu = openMenu(index);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), wanted.name);
        // The popup must be the active popup, and opening it must select its component.
        EXPECT_EQ(QApplication::activePopupWidget(), menu);
        EXPECT_EQ(document->selected(), index);
        const QList<QAction*> items = menu->actions();
        ASSERT_EQ(items.size(), static_cast<qsizetype>(wanted.items.size()));
        for (std::size_t i = 0; i < wanted.items.size(); ++i) {
            const ExpectedItem& want = wanted.items[i];
            QAction* item = items[static_cast<qsizetype>(i)];
            SCOPED_TRACE(want.name);
            EXPECT_EQ(item->text(), want.text);
            EXPECT_EQ(item->objectName(), want.name);
            EXPECT_EQ(item->menu() != nullptr, !want.submenu.empty());
            if (item->menu() == nullptr) continue;
            const QList<QAction*> choices = item->menu()->actions();
            ASSERT_EQ(choices.size(), static_cast<qsizetype>(want.submenu.size()));
            for (std::size_t j = 0; j < want.submenu.size(); ++j) {
                const ExpectedItem& choice = want.submenu[j];
                QAction* radio = choices[static_cast<qsizetype>(j)];
                EXPECT_EQ(radio->text(), choice.text);
                EXPECT_EQ(radio->objectName(), choice.name);
                // The radio items carry their choice as an integer "tag" property, counted from 1.
                EXPECT_EQ(radio->property("tag").toInt(), choice.tag);
                EXPECT_TRUE(radio->isCheckable());
                ASSERT_NE(radio->actionGroup(), nullptr);
                EXPECT_TRUE(radio->actionGroup()->isExclusive());
                // "&Left" and "&None" carry the mark at start.
                EXPECT_EQ(radio->isChecked(), j == 0) << choice.name;
            }
        }
        QTest::keyClick(menu, Qt::Key_Escape);
        EXPECT_FALSE(menu->isVisible());
    }
}

// Entry 1 is selected first, so the test can show that opening entry 2's menu moves the selection,
// the move handle and the status line to the button.
TEST_F(ComponentMenusTest, OpeningAMenuSelectsItsComponentAndShowsTheHandles) {
    place(ComponentKind::Label, {16, 16});
    place(ComponentKind::Button, {160, 96});
    QTest::mouseClick(window->control(1), Qt::LeftButton);
    ASSERT_EQ(document->selected(), 1);
    QMenu* menu = openMenu(2);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(document->selected(), 2);
    EXPECT_EQ(window->handle(Handle::Move)->parentWidget(), window->control(2)->parentWidget());
    EXPECT_TRUE(window->handle(Handle::Move)->isVisible());
    EXPECT_TRUE(window->handle(Handle::Move)->geometry().intersects(window->control(2)->geometry()));
    EXPECT_EQ(status, QStringLiteral(" Button1:  left=160  top=96  width=75  height=25"));
    QTest::keyClick(menu, Qt::Key_Escape);
    // Opening and closing a menu changes nothing.
    document->markSaved();
    menu = openMenu(1);
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_FALSE(document->isModified());
}

TEST_F(ComponentMenusTest, CheckMarksFollowTheComponentAndToggleIt) {
    // flag is a pointer to the bool member the item toggles, so one loop covers bold and both
    // read-only items.
    const struct {
        ComponentKind kind;
        const char* item;
        bool ComponentRecord::*flag;
        const char* undo;
    } cases[] = {
        {ComponentKind::Label, "Bold1", &ComponentRecord::bold, "Set Bold of Label1"},
        {ComponentKind::Edit, "Readonly1", &ComponentRecord::readOnly, "Set Read-only of Edit1"},
        {ComponentKind::Memo, "Readonly2", &ComponentRecord::readOnly, "Set Read-only of Memo1"},
    };
    placeOneOfEach();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const int index = static_cast<int>(c.kind);
        // Three clicks from false give true, false, true. Each must add exactly one named undo
        // step.
        for (const bool expected : {true, false, true}) {
            QMenu* menu = openMenu(index);
            auto* item = menu->findChild<QAction*>(c.item);
            ASSERT_NE(item, nullptr);
            EXPECT_TRUE(item->isCheckable());
            // The check mark shows the value before the click, which is the opposite of what the
            // click will set.
            EXPECT_EQ(item->isChecked(), !expected);  // the mark shows the component as it is
            QTest::keyClick(menu, Qt::Key_Escape);
            const int before = steps();
            choose(index, c.item);
            EXPECT_EQ(entry(index).*c.flag, expected);
            EXPECT_EQ(steps(), before + 1);
            EXPECT_EQ(undoText(), c.undo);
        }
    }
    // A bold label shows bold text on the surface.
    EXPECT_TRUE(window->control(1)->font().bold());
}

// ---- name ---------------------------------------------------------------------

TEST_F(ComponentMenusTest, NameChecksInTheirOrder) {
    // The rows run in order on entry 1, and each starts from the name the last row left. Length is
    // checked before characters and characters before names in use: "abcdefghij klmnopqrst" is
    // refused for length, and "Edit1" followed by a non-ASCII letter is refused for characters.
    // Typing the current name again still counts as a rename step.
    const QString inUse = QStringLiteral("The name \"%1\" is already being used by another component.");
    const QString characters = QStringLiteral("Only letters and numbers allowed in names.");
    const QString length = QStringLiteral("Names must be 1 to 20 characters long.");
    const struct {
        const char* what;
        std::optional<QString> typed;  // nullopt: Cancel
        QString refusal;               // empty: taken
    } cases[] = {
        {"same letters in capitals", "LABEL1", {}},
        {"another's name in small letters", "edit1", inUse.arg("edit1")},
        {"a space", "My Label", characters},
        {"an underscore", "my_label", characters},
        {"a letter outside A to Z", QStringLiteral("Gr\u00f6\u00dfe"), characters},
        {"21 characters", "abcdefghijklmnopqrstu", length},
        {"21 characters with a space: length first", "abcdefghij klmnopqrst", length},
        {"empty", "", length},
        {"a foreign letter before a used name: characters first", QStringLiteral("Edit1\u00e9"), characters},
        {"20 characters", "abcdefghijklmnopqrst", {}},
        {"a leading digit", "1stLabel", {}},
        {"its own name again", "1stLabel", {}},
        {"cancelled", std::nullopt, {}},
    };
    place(ComponentKind::Label, {16, 16});
    place(ComponentKind::Edit, {16, 64});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = entry(1).name;
        const int stepsBefore = steps();
        InputSeen seen;
        answers.then(typeInto(c.typed, &seen));
        // A refused name shows an error box after the input box, so an OK answer is queued for it.
        if (!c.refusal.isEmpty()) answers.answerBox("OK");
        const std::size_t boxes = answers.boxes.size();
        choose(1, "Name1");
        EXPECT_EQ(seen.count, 1);
        EXPECT_EQ(seen.title, "Component name");
        EXPECT_EQ(seen.prompt, "Enter new name:");
        // The input box opens with the current name, which earlier rows may have changed.
        EXPECT_EQ(seen.value, qstr(before));
        if (!c.refusal.isEmpty()) {
            ASSERT_EQ(answers.boxes.size(), boxes + 1);
            EXPECT_EQ(answers.boxes.back().text, c.refusal);
            EXPECT_EQ(answers.boxes.back().title, "Error");
            EXPECT_EQ(answers.boxes.back().icon, QMessageBox::Critical);
            EXPECT_EQ(answers.boxes.back().buttons, QStringList{"OK"});
            EXPECT_EQ(entry(1).name, before);
            EXPECT_EQ(steps(), stepsBefore);
        } else if (!c.typed) {
            EXPECT_EQ(entry(1).name, before);
            EXPECT_EQ(steps(), stepsBefore);
        } else {
            EXPECT_EQ(answers.boxes.size(), boxes);
            // The name is kept as typed, capitals included, which is why "LABEL1" is stored as it
            // stands.
            EXPECT_EQ(qstr(entry(1).name), *c.typed);  // as typed
            EXPECT_EQ(steps(), stepsBefore + 1);
            EXPECT_EQ(undoText(), qstr("Rename " + before));
        }
        // Entry 2 is never renamed, so its name stays Edit1 for the in-use check.
        EXPECT_EQ(entry(2).name, "Edit1");
    }
    EXPECT_EQ(window->control(1)->objectName(), QStringLiteral("1stLabel"));
}

// ---- captions and texts ---------------------------------------------------------

TEST_F(ComponentMenusTest, CaptionsAskTheirKindAndOnlyALabelFitsItsText) {
    const struct {
        ComponentKind kind;
        const char* item;
        const char* title;
    } cases[] = {
        {ComponentKind::Label, "Caption1", "Label"},
        {ComponentKind::Button, "Caption2", "Button"},
        {ComponentKind::CheckBox, "Caption3", "CheckBox"},
        {ComponentKind::RadioGroup, "Caption4", "RadioGroup"},
    };
    placeOneOfEach();
    for (const auto& c : cases) {
        // A long caption and then a short one, so the label is shown to both grow and shrink.
        for (const QString& typed : {QStringLiteral("Quantity of items in your order"), QStringLiteral("Qty")}) {
            SCOPED_TRACE(c.item + (" " + typed.toStdString()));
            const int index = static_cast<int>(c.kind);
            const ComponentRecord before = entry(index);
            InputSeen seen;
            answers.then(typeInto(typed, &seen));
            choose(index, c.item);
            EXPECT_EQ(seen.title, c.title);
            EXPECT_EQ(seen.prompt, "Enter new caption:");
            EXPECT_EQ(seen.value, qstr(before.caption));
            EXPECT_EQ(qstr(entry(index).caption), typed);
            EXPECT_EQ(entry(index).height, before.height);
            EXPECT_EQ(window->control(index)->height(), before.height);
            if (c.kind == ComponentKind::Label) {
                // As wide as the text in the label's own font.
                const QFont font = window->control(index)->font();
                // Measuring against an empty QRect gives the text's natural width in the label's
                // font.
                const int needed =
                    QFontMetrics(font).boundingRect(QRect(), Qt::AlignLeft | Qt::AlignTop, typed).width();
                EXPECT_EQ(entry(index).width, needed);
                EXPECT_EQ(window->control(index)->width(), needed);
                // The handles follow the new width.
                EXPECT_EQ(window->handle(Handle::E)->x(), entry(index).left + needed - 3);
            } else {
                EXPECT_EQ(entry(index).width, before.width);
            }
            EXPECT_EQ(undoText(), qstr("Set Caption of " + before.name));
        }
    }
    // Cancel changes nothing.
    const int before = steps();
    answers.then(typeInto(std::nullopt));
    choose(1, "Caption1");
    EXPECT_EQ(steps(), before);
    EXPECT_EQ(entry(1).caption, "Qty");
}

TEST_F(ComponentMenusTest, EditTextByInputBoxAndMemoTextByTheStringEditor) {
    placeOneOfEach();
    InputSeen seen;
    answers.then(typeInto(QStringLiteral("Your name here"), &seen));
    choose(2, "Text1");
    EXPECT_EQ(seen.title, "Edit");
    EXPECT_EQ(seen.prompt, "Enter new text:");
    EXPECT_EQ(seen.value, "");
    EXPECT_EQ(entry(2).text, "Your name here");
    EXPECT_EQ(undoText(), "Set Text of Edit1");
    EXPECT_EQ(qobject_cast<QLineEdit*>(window->control(2))->text(), "Your name here");

    // QString() is an engaged optional holding an empty string. The box gets OK with the field
    // cleared, so the edit's text becomes empty; this is not Cancel.
    answers.then(typeInto(QString(), &seen));
    choose(2, "Text1");
    EXPECT_EQ(seen.value, "Your name here");
    EXPECT_EQ(entry(2).text, "");

    const QStringList lines{"Delivery within", "three days"};
    answers.then(editLines(lines));
    choose(3, "Text2");
    EXPECT_EQ(entry(3).lines, (std::vector<std::string>{"Delivery within", "three days"}));
    EXPECT_EQ(undoText(), "Set Text of Memo1");
    EXPECT_EQ(qobject_cast<QPlainTextEdit*>(window->control(3))->toPlainText(), lines.join('\n'));
    QStringList shown;
    answers.then(editLines({"One line"}, &shown));
    choose(3, "Text2");
    // The string editor opens with the memo's current lines.
    EXPECT_EQ(shown, lines);
    EXPECT_EQ(entry(3).lines, std::vector<std::string>{"One line"});
}

// ---- items, columns and limits --------------------------------------------------

TEST_F(ComponentMenusTest, ItemsReplaceTheListAndSelectTheFirstOfAComboBoxOrRadioGroup) {
    // New items select the first one for a combo box or radio group (index 0), or none (-1) when
    // the list is empty. A list box's index stays -1 either way.
    const struct {
        ComponentKind kind;
        const char* item;
        QStringList lines;
        int itemIndex;
    } cases[] = {
        {ComponentKind::ComboBox, "Items2", {"Standard", "Express", "Collect"}, 0},
        {ComponentKind::ComboBox, "Items2", {}, -1},
        {ComponentKind::RadioGroup, "Items3", {"Card", "Cheque"}, 0},
        {ComponentKind::RadioGroup, "Items3", {}, -1},
        {ComponentKind::ListBox, "Items1", {"Seeds", "Bulbs"}, -1},
        {ComponentKind::ListBox, "Items1", {}, -1},
    };
    placeOneOfEach();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item + (" " + c.lines.join(',').toStdString()));
        const int index = static_cast<int>(c.kind);
        QStringList shown;
        const std::vector<std::string> before = entry(index).lines;
        answers.then(editLines(c.lines, &shown));
        choose(index, c.item);
        QStringList had;
        for (const std::string& line : before) had << qstr(line);
        EXPECT_EQ(shown, had);
        std::vector<std::string> expected;
        for (const QString& line : c.lines) expected.push_back(line.toStdString());
        EXPECT_EQ(entry(index).lines, expected);
        EXPECT_EQ(entry(index).itemIndex, c.itemIndex);
        EXPECT_EQ(undoText(), qstr("Set Items of " + entry(index).name));
        auto* list = dynamic_cast<ItemControl*>(window->control(index));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->itemCount(), c.lines.size());
        // The control's own item index is compared only for the combo box and radio group.
        if (c.kind != ComponentKind::ListBox) {
            EXPECT_EQ(list->itemIndex(), c.itemIndex);
        }
    }
}

// From the table: numbers are clamped to 1..16, text that is not a number and an empty field give
// 1, and "$2" is read as 2.
TEST_F(ComponentMenusTest, ColumnsFromTypedText) {
    const struct {
        const char* typed;
        int columns;
    } cases[] = {{"3", 3}, {"0", 1}, {"20", 16}, {"abc", 1}, {"16", 16}, {"-4", 1}, {"", 1}, {"$2", 2}};
    placeOneOfEach();
    const int index = static_cast<int>(ComponentKind::RadioGroup);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        InputSeen seen;
        const int before = entry(index).columns;
        answers.then(typeInto(QString(c.typed), &seen));
        choose(index, "Columns1");
        EXPECT_EQ(seen.title, "RadioGroup");
        EXPECT_EQ(seen.prompt, "Enter number of columns:");
        EXPECT_EQ(seen.value, QString::number(before));
        EXPECT_EQ(entry(index).columns, c.columns);
        // The undo name uses the component's name, Radiogroup1, not the kind's spelling.
        EXPECT_EQ(undoText(), "Set Columns of Radiogroup1");
    }
}

// Traced from a value of 15. MaxValue 10 lowers the value to 10. MinValue 12 raises it to 12 even
// though the upper limit is 10. MaxValue "x" stores 0 and the value stays 12. MinValue 0 makes
// both limits 0, and 12 stays. "$FF" stores 255 and raises the value to 255. MinValue -5, with the
// upper limit still 0, brings the value down to 0.
TEST_F(ComponentMenusTest, LimitsClampTheValueTheLowerOneFirst) {
    const struct {
        const char* item;
        const char* typed;
        int minValue, maxValue, value;
    } steps[] = {
        {"MaxValue1", "10", 0, 10, 10},
        {"MinValue1", "12", 12, 10, 12},  // raised to the lower limit, the upper one aside
        {"MaxValue1", "x", 12, 0, 12},
        {"MinValue1", "0", 0, 0, 12},  // equal limits: none
        {"MinValue1", "$FF", 255, 0, 255},
        {"MinValue1", "-5", -5, 0, 0},
    };
    placeOneOfEach();
    const int index = static_cast<int>(ComponentKind::SpinEdit);
    // The starting value is set directly through ComponentEdits, not through a menu.
    ComponentEdits(document.get()).setValue(index, 15);
    ASSERT_EQ(entry(index).value, 15);
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.item) + " " + s.typed);
        const bool upper = std::string_view(s.item) == "MaxValue1";
        const ComponentRecord before = entry(index);
        InputSeen seen;
        answers.then(typeInto(QString(s.typed), &seen));
        choose(index, s.item);
        EXPECT_EQ(seen.title, "SpinEdit");
        EXPECT_EQ(seen.prompt, upper ? "Enter maximum value (0 for none):" : "Enter minimum value (0 for none):");
        EXPECT_EQ(seen.value, QString::number(upper ? before.maxValue : before.minValue));
        EXPECT_EQ(entry(index).minValue, s.minValue);
        EXPECT_EQ(entry(index).maxValue, s.maxValue);
        EXPECT_EQ(entry(index).value, s.value);
        EXPECT_EQ(undoText(), upper ? "Set MaxValue of Spinedit1" : "Set MinValue of Spinedit1");
    }
}

// ---- tab order ------------------------------------------------------------------

TEST_F(ComponentMenusTest, TabOrderMovesWithinItsPageAndDecidesTheSavedOrder) {
    // The two pages hold interleaved entries: 1 Edit1 on page 0, 2 Button1 on page 1, 3 Edit2 on
    // page 0, 4 Edit3 on page 0, and 5 Button2 on page 1. Tab positions count from 0 within a
    // page.
    ProjectModel model = newProjectModel();
    model.pages = {"Goods", "Payment"};
    const struct {
        ComponentKind kind;
        const char* name;
        int page;
    } components[] = {
        {ComponentKind::Edit, "Edit1", 0}, {ComponentKind::Button, "Button1", 1}, {ComponentKind::Edit, "Edit2", 0},
        {ComponentKind::Edit, "Edit3", 0}, {ComponentKind::Button, "Button2", 1},
    };
    int top = 8;
    for (const auto& c : components) {
        ComponentRecord record = designDefaults(c.kind);
        record.name = c.name;
        record.page = c.page;
        record.left = 8;
        record.top = top;
        top += 32;
        model.components.push_back(record);
    }
    open(std::move(model));
    ASSERT_EQ(savedOrderOn(document->projectText(), 0), QStringList({"Edit1", "Edit2", "Edit3"}));
    ASSERT_EQ(savedOrderOn(document->projectText(), 1), QStringList({"Button1", "Button2"}));

    // Traced: Edit3 at position 2 is moved to 0. Button1 is given 9, which is past the end, so it
    // becomes last (1). Edit1 is given -5 and becomes first. Edit2 is given "x" and stays at 2.
    // Button2 at 0 is given 1. Each step changes only the saved order of its own page.
    const struct {
        int index;  // entry
        const char* typed;
        int shown;                          // the position the input box offers
        int position;                       // after the command
        QStringList firstPage, secondPage;  // as saved
    } cases[] = {
        {4, "0", 2, 0, {"Edit3", "Edit1", "Edit2"}, {"Button1", "Button2"}},
        {2, "9", 0, 1, {"Edit3", "Edit1", "Edit2"}, {"Button2", "Button1"}},   // past the end: last
        {1, "-5", 1, 0, {"Edit1", "Edit3", "Edit2"}, {"Button2", "Button1"}},  // before the start: first
        {3, "x", 2, 2, {"Edit1", "Edit3", "Edit2"}, {"Button2", "Button1"}},   // not a number: stays
        {5, "1", 0, 1, {"Edit1", "Edit3", "Edit2"}, {"Button1", "Button2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " " + c.typed);
        const int before = steps();
        document->markSaved();
        InputSeen seen;
        answers.then(typeInto(QString(c.typed), &seen));
        // The component's page is shown first, so its control is on screen when the menu opens
        // over it.
        window->pageControl()->setCurrentIndex(entry(c.index).page);
        choose(c.index, entry(c.index).kind == ComponentKind::Edit ? "Taborder2" : "Taborder4");
        EXPECT_EQ(seen.title, "Tab Order");
        EXPECT_EQ(seen.prompt, "New order:");
        EXPECT_EQ(seen.value, QString::number(c.shown));
        EXPECT_EQ(document->tabPosition(c.index), c.position);
        const std::string text = document->projectText();
        EXPECT_EQ(savedOrderOn(text, 0), c.firstPage);
        EXPECT_EQ(savedOrderOn(text, 1), c.secondPage);
        // Even when nothing moves, as with "x", the command is one step and marks the project
        // modified.
        EXPECT_EQ(steps(), before + 1);  // also when nothing moved
        EXPECT_TRUE(document->isModified());
        EXPECT_EQ(undoText(), qstr("Set Tab order of " + entry(c.index).name));
    }
    // The focus chain of the first page follows the tab order.
    QWidget* first = window->control(1);
    EXPECT_EQ(first->nextInFocusChain(), window->control(4));
    EXPECT_EQ(window->control(4)->nextInFocusChain(), window->control(3));
}

// ---- typeface and colour ----------------------------------------------------------

TEST_F(ComponentMenusTest, TypefaceTakesTheChosenFamilyOrKeepsTheFace) {
    place(ComponentKind::Label, {16, 16});
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    // The face is taken from whatever fonts are installed, so the test does not depend on any one
    // family.
    const QString family = families.last();
    answers.then(chooseTypeface(family));
    choose(1, "Typeface1");
    EXPECT_EQ(qstr(entry(1).fontName), family);
    EXPECT_EQ(undoText(), "Set Typeface of Label1");
    // OK with nothing chosen keeps the face but counts as a change.
    int before = steps();
    answers.then(chooseTypeface(QString()));
    choose(1, "Typeface1");
    EXPECT_EQ(qstr(entry(1).fontName), family);
    EXPECT_EQ(steps(), before + 1);
    // Cancel changes nothing.
    before = steps();
    answers.then(chooseTypeface(families.first(), false));
    choose(1, "Typeface1");
    EXPECT_EQ(qstr(entry(1).fontName), family);
    EXPECT_EQ(steps(), before);
}

// The rows run in order on one label, and each sees what the previous row left. The stored colour
// puts blue in the high byte and red in the low byte: blue 255, green 0 and red 9 give 0xFF0009.
TEST_F(ComponentMenusTest, ColourRoundTrips) {
    // Both helpers build a touch action that changes the dialog before the button is pressed.
    const auto setRed = [](int red) {
        return [red](QWidget* dialog) { dialog->findChild<QSpinBox*>("RedValue")->setValue(red); };
    };
    const auto swatch = [](const char* name) {
        return [name](QWidget* dialog) { dialog->findChild<QAbstractButton*>(name)->click(); };
    };
    const struct {
        const char* what;
        std::function<void(QWidget*)> touch;
        bool ok;
        const char* shownHex;
        int blue, green, red;  // the spin edits on show
        std::int32_t colour;   // afterwards
        bool step;
    } cases[] = {
        {"a new label: the window-text colour, kept on OK", {}, true, "$80000008", 255, 0, 8, kWindowTextColor, true},
        {"touching a part makes it a plain colour", setRed(9), true, "$80000008", 255, 0, 8, 0xFF0009, true},
        {"shown as it was set", {}, true, "$FF0009", 255, 0, 9, 0xFF0009, true},
        {"a swatch", swatch("SwatchRed"), true, "$FF0009", 255, 0, 9, 0x0000FF, true},
        {"cancelled", swatch("SwatchNavy"), false, "$0000FF", 0, 0, 255, 0x0000FF, false},
        {"navy", swatch("SwatchNavy"), true, "$0000FF", 0, 0, 255, 0x800000, true},
    };
    place(ComponentKind::Label, {16, 16});
    ASSERT_EQ(entry(1).color, kWindowTextColor);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = steps();
        ColourSeen seen;
        answers.then(colourDialog(c.touch, c.ok, &seen));
        choose(1, "Color2");
        EXPECT_EQ(seen.hex, c.shownHex);
        EXPECT_EQ(seen.blue, c.blue);
        EXPECT_EQ(seen.green, c.green);
        EXPECT_EQ(seen.red, c.red);
        EXPECT_EQ(entry(1).color, c.colour);
        EXPECT_EQ(steps(), before + (c.step ? 1 : 0));
        if (c.step) {
            EXPECT_EQ(undoText(), "Set Colour of Label1");
        }
    }
}

// ---- alignment and scroll bars ------------------------------------------------

TEST_F(ComponentMenusTest, SubmenusCheckTheCurrentChoiceAndOpeningOneMarksTheProject) {
    // Each row sets the value directly, marks the project saved, opens the menu and its submenu,
    // and closes both with Escape. The current choice must be the only checked one, and the
    // project becomes modified with no new step and unchanged text.
    const struct {
        ComponentKind kind;
        const char* submenu;
        std::function<void(ComponentEdits&, int)> setUp;
        const char* checked;
    } cases[] = {
        {ComponentKind::Label, "Alignment1", [](ComponentEdits& e, int i) { e.setAlignment(i, Alignment::Right); },
         "Right1"},
        {ComponentKind::Label, "Alignment1", [](ComponentEdits& e, int i) { e.setAlignment(i, Alignment::Left); },
         "Left1"},
        {ComponentKind::Memo, "Scrollbars1", [](ComponentEdits& e, int i) { e.setScrollBars(i, ScrollBars::Both); },
         "Both1"},
        {ComponentKind::Memo, "Scrollbars1", [](ComponentEdits& e, int i) { e.setScrollBars(i, ScrollBars::Vertical); },
         "Vertical1"},
    };
    placeOneOfEach();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.checked);
        const int index = static_cast<int>(c.kind);
        ComponentEdits edits(document.get());
        c.setUp(edits, index);
        // Marking the project saved here means the modified flag checked later can only come from
        // opening the submenu.
        document->markSaved();
        const std::string text = document->projectText();
        const int before = steps();
        const QString lastStep = undoText();
        QMenu* menu = openMenu(index);
        auto* head = menu->findChild<QAction*>(c.submenu);
        ASSERT_NE(head, nullptr);
        ASSERT_NE(head->menu(), nullptr);
        auto* choice = menu->findChild<QAction*>(c.checked);
        // reveal opens the submenu that holds the choice; it must be the submenu under the
        // expected head item.
        QMenu* submenu = reveal(menu, choice);
        ASSERT_EQ(submenu, head->menu());
        EXPECT_TRUE(choice->isChecked());
        for (QAction* other : submenu->actions()) {
            if (other != choice) {
                EXPECT_FALSE(other->isChecked()) << other->objectName().toStdString();
            }
        }
        // Closed without a choice.
        QTest::keyClick(submenu, Qt::Key_Escape);
        QTest::keyClick(menu, Qt::Key_Escape);
        EXPECT_FALSE(menu->isVisible());
        // Modified, but no step that would undo nothing.
        EXPECT_TRUE(document->isModified());
        EXPECT_EQ(steps(), before);
        EXPECT_EQ(undoText(), lastStep);
        EXPECT_EQ(document->projectText(), text);
    }
}

// Each choice is one step of its own. Left comes last, so the label ends aligned left on the
// surface.
TEST_F(ComponentMenusTest, ChoosingAnAlignmentOrScrollBarsSetsIt) {
    const struct {
        ComponentKind kind;
        const char* item;
        std::function<bool(const ComponentRecord&)> holds;
        const char* undo;
    } cases[] = {
        {ComponentKind::Label, "Center1", [](const ComponentRecord& r) { return r.align == Alignment::Center; },
         "Set Alignment of Label1"},
        {ComponentKind::Label, "Right1", [](const ComponentRecord& r) { return r.align == Alignment::Right; },
         "Set Alignment of Label1"},
        {ComponentKind::Label, "Left1", [](const ComponentRecord& r) { return r.align == Alignment::Left; },
         "Set Alignment of Label1"},
        {ComponentKind::Memo, "Horizontal1",
         [](const ComponentRecord& r) { return r.scrollBars == ScrollBars::Horizontal; }, "Set Scroll bars of Memo1"},
        {ComponentKind::Memo, "Both1", [](const ComponentRecord& r) { return r.scrollBars == ScrollBars::Both; },
         "Set Scroll bars of Memo1"},
        {ComponentKind::Memo, "None1", [](const ComponentRecord& r) { return r.scrollBars == ScrollBars::None; },
         "Set Scroll bars of Memo1"},
    };
    placeOneOfEach();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const int index = static_cast<int>(c.kind);
        const int before = steps();
        choose(index, c.item);
        EXPECT_TRUE(c.holds(entry(index)));
        // Opening the submenu only marks the project; the choice is the step.
        EXPECT_EQ(steps(), before + 1);
        EXPECT_EQ(undoText(), c.undo);
    }
    const auto* label = qobject_cast<QLabel*>(window->control(1));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->alignment() & Qt::AlignLeft);
}

// ---- event scripts ------------------------------------------------------------

TEST_F(ComponentMenusTest, EventScriptIsAnyTextAndEmptyRemovesIt) {
    // The scripts are added as Total, alpha, Beta, and the choice lists them as alpha, Beta,
    // Total. The typed text need not name a script: "NotWrittenYet" and "total" are stored as
    // typed.
    ProjectModel model = newProjectModel();
    for (const char* name : {"Total", "alpha", "Beta"}) model.scripts.push_back({name, {"Beep"}});
    open(std::move(model));
    placeOneOfEach();
    const struct {
        ComponentKind kind;
        const char* item;
        std::optional<QString> typed;  // nullopt: Cancel
        const char* event;             // afterwards
    } cases[] = {
        {ComponentKind::Edit, "Script1", "Total", "Total"},
        {ComponentKind::Edit, "Script1", "", ""},
        {ComponentKind::Memo, "Script2", "NotWrittenYet", "NotWrittenYet"},
        {ComponentKind::Button, "Script3", "Beta", "Beta"},
        {ComponentKind::Button, "Script3", std::nullopt, "Beta"},
        {ComponentKind::CheckBox, "Script4", "alpha", "alpha"},
        {ComponentKind::ListBox, "Script5", "total", "total"},
        {ComponentKind::ComboBox, "Script6", "Total", "Total"},
        {ComponentKind::RadioGroup, "Script7", "Beta", "Beta"},
        {ComponentKind::SpinEdit, "Script8", "Total", "Total"},
        {ComponentKind::SpinEdit, "Script8", "", ""},
    };
    for (const auto& c : cases) {
        // value_or gives the trace a readable label for the cancelled row.
        SCOPED_TRACE(c.item + (" " + c.typed.value_or("<cancel>").toStdString()));
        const int index = static_cast<int>(c.kind);
        const std::string before = entry(index).event;
        const int stepsBefore = steps();
        ScriptSeen seen;
        answers.then(chooseScript(c.typed, &seen));
        choose(index, c.item);
        EXPECT_EQ(seen.names, QStringList({"alpha", "Beta", "Total"}));
        EXPECT_EQ(seen.text, qstr(before));
        EXPECT_EQ(entry(index).event, c.event);
        // Cancel adds no step and keeps the old script; an empty text with OK is a step that
        // clears the event.
        EXPECT_EQ(steps(), stepsBefore + (c.typed ? 1 : 0));
        if (c.typed) {
            EXPECT_EQ(undoText(), qstr("Set Script of " + entry(index).name));
        }
    }
}

// ---- undo and the saved text ---------------------------------------------------

TEST_F(ComponentMenusTest, EveryCommandIsOneNamedStepThatUndoesToTheExactText) {
    // Rows that share an entry build on each other: Name2 renames Edit1 to Surname, so the later
    // undo names for entry 2 use Surname. An empty answer is used for items that open no dialog,
    // such as toggles and submenu choices.
    const struct {
        const char* item;
        int index;
        Answer answer;  // empty: the item asks nothing
        const char* undo;
    } cases[] = {
        {"Name2", 2, typeInto(QString("Surname")), "Rename Edit1"},
        {"Text1", 2, typeInto(QString("x")), "Set Text of Surname"},
        {"Readonly1", 2, {}, "Set Read-only of Surname"},
        {"Taborder2", 2, typeInto(QString("0")), "Set Tab order of Surname"},
        {"Script1", 2, chooseScript(QString("Check")), "Set Script of Surname"},
        {"Text2", 3, editLines({"a", "b"}), "Set Text of Memo1"},
        {"Readonly2", 3, {}, "Set Read-only of Memo1"},
        {"Vertical1", 3, {}, "Set Scroll bars of Memo1"},
        {"Caption2", 4, typeInto(QString("Send")), "Set Caption of Button1"},
        {"Caption3", 5, typeInto(QString("Gift wrap")), "Set Caption of Checkbox1"},
        {"Items1", 6, editLines({"Seeds"}), "Set Items of Listbox1"},
        {"Items2", 7, editLines({"Post", "Courier"}), "Set Items of Combobox1"},
        {"Caption4", 8, typeInto(QString("Pay by")), "Set Caption of Radiogroup1"},
        {"Columns1", 8, typeInto(QString("2")), "Set Columns of Radiogroup1"},
        {"Items3", 8, editLines({"Card"}), "Set Items of Radiogroup1"},
        {"MinValue1", 9, typeInto(QString("1")), "Set MinValue of Spinedit1"},
        {"MaxValue1", 9, typeInto(QString("99")), "Set MaxValue of Spinedit1"},
        {"Taborder9", 9, typeInto(QString("0")), "Set Tab order of Spinedit1"},
        {"Script8", 9, chooseScript(QString("Check")), "Set Script of Spinedit1"},
    };
    placeOneOfEach();
    document->markSaved();
    // texts[0] is the saved text; each command adds the text it produced, so texts[i] follows
    // cases[i - 1].
    std::vector<std::string> texts{document->projectText()};
    const QUndoStack* undo = document->undoStack();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const int before = undo->index();
        if (c.answer) answers.then(c.answer);
        choose(c.index, c.item);
        // Opening the scroll bars' submenu marks the project but is no step.
        EXPECT_EQ(undo->index(), before + 1);
        EXPECT_EQ(undoText(), c.undo);
        // Every command must change the saved text, or the undo checks below could not tell the
        // steps apart.
        EXPECT_NE(document->projectText(), texts.back());
        texts.push_back(document->projectText());
    }
    // Undoing from the last step back must restore each earlier text exactly, down to the saved
    // one.
    for (std::size_t i = texts.size() - 1; i > 0; --i) {
        SCOPED_TRACE(cases[i - 1].item);
        document->undo();
        EXPECT_EQ(document->projectText(), texts[i - 1]);
    }
    // Back at the saved text, but the opened submenu still counts as a change.
    EXPECT_TRUE(document->isModified());
    // Redoing in order must give back each text the commands produced.
    for (std::size_t i = 1; i < texts.size(); ++i) {
        SCOPED_TRACE(cases[i - 1].item);
        document->redo();
        EXPECT_EQ(document->projectText(), texts[i]);
    }
    // The surface shows the redone state.
    EXPECT_EQ(window->control(2)->objectName(), "Surname");
    EXPECT_EQ(qobject_cast<QPushButton*>(window->control(4))->text(), "Send");
}

TEST_F(ComponentMenusTest, WhatTheMenusSetIsSavedAndReadBack) {
    placeOneOfEach();
    // The queued answers are used in order: the name, the caption, then the colour. Bold1 and
    // Center1 open no dialog.
    answers.then(typeInto(QString("Total")))
        .then(typeInto(QString("Order total")))
        .then(colourDialog([](QWidget* d) { d->findChild<QAbstractButton*>("SwatchMaroon")->click(); }, true));
    choose(1, "Name1");
    choose(1, "Caption1");
    choose(1, "Color2");
    choose(1, "Bold1");
    choose(1, "Center1");
    choose(2, "Readonly1");
    choose(3, "Both1");
    answers.then(editLines({"Post", "Courier"})).then(typeInto(QString("3"))).then(typeInto(QString("5")));
    choose(7, "Items2");
    choose(8, "Columns1");
    choose(9, "MaxValue1");
    answers.then(chooseScript(QString("Recalc")));
    choose(9, "Script8");

    const std::string text = document->projectText();
    // Reads the saved text back as a project and checks that each value the menus set survived.
    const designer::DesignerRead read = designer::readDesignerProject(text);
    ASSERT_TRUE(read.ok()) << read.error;
    ASSERT_EQ(read.model.components.size(), 9u);
    // After a failure the lookup returns the first component, so the reference it hands back stays
    // valid and the test can go on.
    const auto byName = [&read](const std::string& name) -> const ComponentRecord& {
        for (const ComponentRecord& c : read.model.components)
            if (c.name == name) return c;
        ADD_FAILURE() << "no component " << name;
        return read.model.components.front();
    };
    const ComponentRecord& label = byName("Total");
    EXPECT_EQ(label.caption, "Order total");
    // The width read back must match the width the caption gave the label.
    EXPECT_EQ(label.width, entry(1).width);
    EXPECT_EQ(label.color, 0x000080);
    EXPECT_TRUE(label.bold);
    EXPECT_EQ(label.align, Alignment::Center);
    EXPECT_TRUE(byName("Edit1").readOnly);
    EXPECT_EQ(byName("Memo1").scrollBars, ScrollBars::Both);
    EXPECT_EQ(byName("Combobox1").lines, (std::vector<std::string>{"Post", "Courier"}));
    EXPECT_EQ(byName("Combobox1").itemIndex, 0);
    EXPECT_EQ(byName("Radiogroup1").columns, 3);
    EXPECT_EQ(byName("Spinedit1").maxValue, 5);
    EXPECT_EQ(byName("Spinedit1").event, "Recalc");
    // Saving what was read gives the same text.
    EXPECT_EQ(designer::designerProjectText(read), text);
}

// ---- large fonts -------------------------------------------------------------

TEST_F(ComponentMenusTest, EveryItemTextIsPaintedWholeAtLargeFonts) {
    // For each point size, a new ComponentMenus is built after the application font changes, so
    // its menus take that size. Each menu and submenu is rendered at its size hint. Every item's
    // text, with the ampersand removed, must appear in what was painted, and no ellipsis may be
    // painted.
    const QFont standard = QApplication::font();
    for (const int points : {9, 16, 24, 32}) {
        SCOPED_TRACE(points);
        QFont large = standard;
        large.setPointSize(points);
        QApplication::setFont(large);
        ComponentMenus fresh(document.get(), window.get());
        for (const ComponentMenuRow& row : componentMenuRows()) {
            SCOPED_TRACE(row.menuName);
            QMenu* top = fresh.menu(row.kind);
            ASSERT_NE(top, nullptr);
            QList<QMenu*> shown{top};
            for (QAction* item : top->actions())
                if (item->menu() != nullptr) shown << item->menu();
            for (QMenu* menu : shown) {
                menu->resize(menu->sizeHint());
                TextRecorder painted(menu->size());
                menu->render(&painted);
                // An underlined letter is painted as a text of its own.
                const QString all = painted.texts.join(QString());
                for (const QAction* item : menu->actions()) {
                    // Removing '&' turns "&Name..." into "Name...", which is how it appears once
                    // the underlined letter is joined back in.
                    const QString whole = QString(item->text()).remove('&');
                    EXPECT_TRUE(all.contains(whole)) << whole.toStdString() << " in " << all.toStdString();
                }
                EXPECT_FALSE(all.contains(QChar(0x2026))) << all.toStdString();
            }
        }
    }
    // Restores the application font, so later tests run at the standard size.
    QApplication::setFont(standard);
}

// ---- the main window ---------------------------------------------------------

class ComponentMenusAppTest : public test::DesignerAppTest {};

// Runs in the full designer. Each component is placed by selecting a tool and clicking the
// surface, so the new one is the last entry. A context menu event on its control must then open
// the matching popup and select the component.
TEST_F(ComponentMenusAppTest, RightClickingAComponentOpensItsMenu) {
    window().newProject();
    DesignWindow* surface = window().designWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(surface));
    const struct {
        ComponentKind kind;
        const char* menu;
    } cases[] = {{ComponentKind::Label, "LabelPopup"}, {ComponentKind::SpinEdit, "SpinEditPopup"}};
    int top = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        surface->setComponentTool(static_cast<int>(c.kind));
        QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(40, top));
        top += 80;
        const int index = document().componentCount();
        ASSERT_EQ(document().component(index).kind, c.kind);
        QWidget* control = surface->control(index);
        ASSERT_NE(control, nullptr);
        // Selection is moved to entry 0 first, so the check below shows that the context menu
        // itself selects the component.
        document().setSelected(0);
        // The event is sent to the control at a point inside it, using both its local and global
        // positions.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), control->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(control, &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), c.menu);
        EXPECT_EQ(document().selected(), index);
        QTest::keyClick(menu, Qt::Key_Escape);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

}  // namespace
}  // namespace formsmith
