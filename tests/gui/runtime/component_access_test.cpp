// Every GetComponent and SetComponent row on live controls, and the item
// files that list and combo boxes save and load beside the order form.
#include <QCheckBox>
#include <QFile>
#include <QPushButton>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "core/script/script_limits.h"

#include "formkit/list_controls.h"
#include "formkit/spin_edit.h"
#include "formkit/text_controls.h"
#include "runtime_test_support.h"

namespace formsmith::test {
namespace {

// One component of each kind with known contents; case scripts are added
// as the script "Case".
std::vector<std::string> formWithEveryKind() {
    // Every control sits on page -1. The tests depend on these contents: three items each in
    // List1, Combo1 and Radio1, Spin1 limited to 1 through 12 at 3, and Memo2 with no lines.
    return {"control=form",
            "caption=Shop",
            "control=label",
            "page=-1",
            "name=Label1",
            "caption=Total:",
            "control=edit",
            "page=-1",
            "name=Edit1",
            "text=abc",
            "control=memo",
            "page=-1",
            "name=Memo1",
            "line=a",
            "line=b",
            "control=memo",
            "page=-1",
            "name=Memo2",
            "control=button",
            "page=-1",
            "name=Button1",
            "caption=Send",
            "control=checkbox",
            "page=-1",
            "name=Check1",
            "caption=Gift",
            "control=listbox",
            "page=-1",
            "name=List1",
            "width=80",
            "height=60",
            "line=Apples",
            "line=Pears",
            "line=Plums",
            "control=combobox",
            "page=-1",
            "name=Combo1",
            "width=80",
            "height=21",
            "line=Small",
            "line=Medium",
            "line=Large",
            "control=radiogroup",
            "page=-1",
            "name=Radio1",
            "caption=Pay",
            "line=Cash",
            "line=Card",
            "line=Cheque",
            "control=spinedit",
            "page=-1",
            "name=Spin1",
            "minvalue=1",
            "maxvalue=12",
            "value=3"};
}

struct AccessCase {
    const char* name;
    std::vector<std::string> script;
    // Pairs a variable number with the text it must hold after the case script runs.
    std::vector<std::pair<int, std::string>> expected;  // variable index -> content
};

class ComponentAccessTest : public RuntimeTest {
protected:
    // The case script goes after the form, each entry prefixed with "line=", under the name Case.
    void loadWithCase(const std::vector<std::string>& script) {
        std::vector<std::string> lines = formWithEveryKind();
        lines.push_back("control=script");
        lines.push_back("name=Case");
        for (const std::string& line : script) lines.push_back("line=" + line);
        load(projectText(lines));
    }
};

TEST_F(ComponentAccessTest, GetComponentRows) {
    // Where a variable is assigned first, the row shows whether GetComponent overwrote it. For
    // example, Memo2 turns "x" into "", but an unknown or miscased reference leaves "kept". For
    // List1.item, the index is read from the target variable: "2" gives Plums, while "3" and "-1"
    // give "".
    const std::vector<AccessCase> cases = {
        {"label caption", {"GetComponent(v01,Label1.caption)"}, {{1, "Total:"}}},
        {"edit text", {"GetComponent(v01,Edit1.text)"}, {{1, "abc"}}},
        {"memo text joins lines with CR LF", {"GetComponent(v01,Memo1.text)"}, {{1, "a\r\nb"}}},
        {"memo without lines", {"Assign(v01,\"x\")", "GetComponent(v01,Memo2.text)"}, {{1, ""}}},
        {"button caption", {"GetComponent(v01,Button1.caption)"}, {{1, "Send"}}},
        {"checkbox caption and checked",
         {"GetComponent(v01,Check1.caption)", "GetComponent(v02,Check1.checked)"},
         {{1, "Gift"}, {2, "0"}}},
        {"list count, no selection",
         {"GetComponent(v01,List1.count)", "GetComponent(v02,List1.itemindex)", "Assign(v03,\"x\")",
          "GetComponent(v03,List1.selecteditem)"},
         {{1, "3"}, {2, "-1"}, {3, ""}}},
        {"list item reads its index from the target",
         {"Assign(v01,\"2\")", "GetComponent(v01,List1.item)", "Assign(v02,\"3\")", "GetComponent(v02,List1.item)",
          "Assign(v03,\"-1\")", "GetComponent(v03,List1.item)"},
         {{1, "Plums"}, {2, ""}, {3, ""}}},
        {"combo count, first item selected",
         {"GetComponent(v01,Combo1.count)", "GetComponent(v02,Combo1.itemindex)",
          "GetComponent(v03,Combo1.selecteditem)", "Assign(v04,\"1\")", "GetComponent(v04,Combo1.item)"},
         {{1, "3"}, {2, "0"}, {3, "Small"}, {4, "Medium"}}},
        {"radio group selection",
         {"GetComponent(v01,Radio1.itemindex)", "GetComponent(v02,Radio1.selecteditem)"},
         {{1, "0"}, {2, "Cash"}}},
        {"spin edit value", {"GetComponent(v01,Spin1.value)"}, {{1, "3"}}},
        {"property names are compared exactly",
         {"Assign(v01,\"kept\")", "GetComponent(v01,Edit1.TEXT)"},
         {{1, "kept"}}},
        {"a property of another kind does nothing",
         {"Assign(v01,\"kept\")", "GetComponent(v01,Edit1.caption)", "Assign(v02,\"kept\")",
          "GetComponent(v02,Radio1.count)"},
         {{1, "kept"}, {2, "kept"}}},
        {"unknown names and references without a full stop do nothing",
         {"Assign(v01,\"kept\")", "GetComponent(v01,Nothing.text)", "Assign(v02,\"kept\")", "GetComponent(v02,Edit1)",
          "Assign(v03,\"kept\")", "GetComponent(v03,edit1.text)"},
         {{1, "kept"}, {2, "kept"}, {3, "kept"}}},
    };
    for (const AccessCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case loads a fresh window, so changes made by one case cannot reach the next.
        SetUp();
        loadWithCase(c.script);
        run("Case");
        for (const auto& [index, value] : c.expected) EXPECT_EQ(var(index), value) << "v" << index;
    }
    // Checked once after all cases: no row may raise a box.
    EXPECT_TRUE(modals.boxes.empty());
}

TEST_F(ComponentAccessTest, SetComponentRows) {
    // Notable rows: checked is set by anything but "0", including "". Deleting index 3 after one
    // delete leaves the count at 3. Spin values "12abc", "99" and "$A" are expected to end as 1,
    // 12 and 10.
    const std::vector<AccessCase> cases = {
        {"label caption",
         {"SetComponent(Label1.caption,\"Grand total:\")", "GetComponent(v01,Label1.caption)"},
         {{1, "Grand total:"}}},
        {"edit text", {"SetComponent(Edit1.text,\"xyz\")", "GetComponent(v01,Edit1.text)"}, {{1, "xyz"}}},
        {"memo text splits at CR LF",
         {"Assign(v02,\"x\")", "Append(v02,v09)", "Append(v02,\"y\")", "SetComponent(Memo1.text,v02)",
          "GetComponent(v01,Memo1.text)"},
         {{1, "x\r\ny"}}},
        {"button and checkbox captions",
         {"SetComponent(Button1.caption,\"Order\")", "SetComponent(Check1.caption,\"Wrap\")",
          "GetComponent(v01,Button1.caption)", "GetComponent(v02,Check1.caption)"},
         {{1, "Order"}, {2, "Wrap"}}},
        {"checked: 0 clears, anything else checks",
         {"SetComponent(Check1.checked,\"\")", "GetComponent(v01,Check1.checked)", "SetComponent(Check1.checked,\"0\")",
          "GetComponent(v02,Check1.checked)", "SetComponent(Check1.checked,\"no\")",
          "GetComponent(v03,Check1.checked)"},
         {{1, "1"}, {2, "0"}, {3, "1"}}},
        {"list add, delete and clear",
         {"SetComponent(List1.add,\"Figs\")", "Assign(v01,\"3\")", "GetComponent(v01,List1.item)",
          "SetComponent(List1.delete,\"0\")", "Assign(v02,\"0\")", "GetComponent(v02,List1.item)",
          "SetComponent(List1.delete,\"3\")", "GetComponent(v03,List1.count)", "SetComponent(List1.clear,\"\")",
          "GetComponent(v04,List1.count)"},
         {{1, "Figs"}, {2, "Pears"}, {3, "3"}, {4, "0"}}},
        {"list itemindex selects, out of range selects none",
         {"SetComponent(List1.itemindex,\"1\")", "GetComponent(v01,List1.selecteditem)",
          "SetComponent(List1.itemindex,\"7\")", "GetComponent(v02,List1.itemindex)",
          "SetComponent(List1.itemindex,\"2\")", "SetComponent(List1.itemindex,\"-1\")",
          "GetComponent(v03,List1.itemindex)"},
         {{1, "Pears"}, {2, "-1"}, {3, "-1"}}},
        {"combo add after clear keeps no selection",
         {"SetComponent(Combo1.clear,\"\")", "SetComponent(Combo1.add,\"Only\")", "GetComponent(v01,Combo1.itemindex)",
          "SetComponent(Combo1.itemindex,\"0\")", "GetComponent(v02,Combo1.selecteditem)",
          "SetComponent(Combo1.delete,\"0\")", "GetComponent(v03,Combo1.count)"},
         {{1, "-1"}, {2, "Only"}, {3, "0"}}},
        {"radio itemindex clamps to the buttons",
         {"SetComponent(Radio1.itemindex,\"1\")", "GetComponent(v01,Radio1.selecteditem)",
          "SetComponent(Radio1.itemindex,\"99\")", "GetComponent(v02,Radio1.itemindex)",
          "SetComponent(Radio1.itemindex,\"-7\")", "GetComponent(v03,Radio1.itemindex)",
          "GetComponent(v04,Radio1.selecteditem)"},
         {{1, "Card"}, {2, "2"}, {3, "-1"}, {4, ""}}},
        {"spin value reads integers and clamps",
         {"SetComponent(Spin1.value,\"7\")", "GetComponent(v01,Spin1.value)", "SetComponent(Spin1.value,\"12abc\")",
          "GetComponent(v02,Spin1.value)", "SetComponent(Spin1.value,\"99\")", "GetComponent(v03,Spin1.value)",
          "SetComponent(Spin1.value,\"$A\")", "GetComponent(v04,Spin1.value)"},
         {{1, "7"}, {2, "1"}, {3, "12"}, {4, "10"}}},
        {"unknown property changes nothing",
         {"SetComponent(Edit1.Text,\"no\")", "SetComponent(Label1.text,\"no\")", "GetComponent(v01,Edit1.text)",
          "GetComponent(v02,Label1.caption)"},
         {{1, "abc"}, {2, "Total:"}}},
    };
    for (const AccessCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        loadWithCase(c.script);
        // v09 is set after loading and before Case runs, so scripts can Append a CR LF pair to
        // build multi-line memo text.
        window->interpreter().variables().set(9, "\r\n");
        run("Case");
        for (const auto& [index, value] : c.expected) EXPECT_EQ(var(index), value) << "v" << index;
    }
    EXPECT_TRUE(modals.boxes.empty());
}

// Empty lines and items, first ones above all, read from the project text,
// built into widgets and read back by scripts.
TEST_F(ComponentAccessTest, EmptyLinesAndItemsSurviveTheBuild) {
    struct EmptyCase {
        const char* name;
        std::vector<std::string> block;  // after "control=...", "page=-1", "name=C"
        const char* kind;
        std::vector<std::string> script;
        std::vector<std::pair<int, std::string>> expected;
    };
    // The one-empty-line memo yields "", replacing the "kept?" assigned just before it. Combo and
    // radio still select an empty first item, so itemindex reads 0 with an empty selected item.
    const std::vector<EmptyCase> cases = {
        {"memo with an empty first line", {"line=", "line=y"}, "memo", {"GetComponent(v01,C.text)"}, {{1, "\r\ny"}}},
        {"memo of two empty lines", {"line=", "line="}, "memo", {"GetComponent(v01,C.text)"}, {{1, "\r\n"}}},
        {"memo of empty lines around one",
         {"line=", "line=x", "line="},
         "memo",
         {"GetComponent(v01,C.text)"},
         {{1, "\r\nx\r\n"}}},
        {"memo of one empty line", {"line="}, "memo", {"Assign(v01,\"kept?\")", "GetComponent(v01,C.text)"}, {{1, ""}}},
        {"list box with an empty first item",
         {"width=80", "height=60", "line=", "line=b"},
         "listbox",
         {"GetComponent(v01,C.count)", "Assign(v02,\"0\")", "GetComponent(v02,C.item)", "Assign(v03,\"1\")",
          "GetComponent(v03,C.item)"},
         {{1, "2"}, {2, ""}, {3, "b"}}},
        {"combo box with an empty first item selected",
         {"width=80", "height=21", "line=", "line=b"},
         "combobox",
         {"GetComponent(v01,C.count)", "GetComponent(v02,C.itemindex)", "Assign(v03,\"x\")",
          "GetComponent(v03,C.selecteditem)", "Assign(v04,\"1\")", "GetComponent(v04,C.item)"},
         {{1, "2"}, {2, "0"}, {3, ""}, {4, "b"}}},
        {"radio group with an empty first item selected",
         {"caption=Pay", "line=", "line=b"},
         "radiogroup",
         {"GetComponent(v01,C.itemindex)", "Assign(v02,\"x\")", "GetComponent(v02,C.selecteditem)",
          "SetComponent(C.itemindex,\"1\")", "GetComponent(v03,C.selecteditem)"},
         {{1, "0"}, {2, ""}, {3, "b"}}},
    };
    for (const EmptyCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Each case builds a form holding just one control C of the given kind, followed by the
        // case's own block.
        std::vector<std::string> lines = {"control=form", "caption=Shop", std::string("control=") + c.kind, "page=-1",
                                          "name=C"};
        lines.insert(lines.end(), c.block.begin(), c.block.end());
        lines.push_back("control=script");
        lines.push_back("name=Case");
        for (const std::string& line : c.script) lines.push_back("line=" + line);
        load(projectText(lines));
        run("Case");
        for (const auto& [index, value] : c.expected) EXPECT_EQ(var(index), value) << "v" << index;
    }
    EXPECT_TRUE(modals.boxes.empty());
}

// Unlike the rows above, this checks the widgets themselves rather than what a script reads back.
TEST_F(ComponentAccessTest, SetComponentChangesTheWidgets) {
    loadWithCase({"Assign(v02,\"x\")", "Append(v02,v09)", "Append(v02,\"y\")", "SetComponent(Memo1.text,v02)",
                  "SetComponent(Spin1.value,\"8\")", "SetComponent(List1.itemindex,\"2\")"});
    window->interpreter().variables().set(9, "\r\n");
    run("Case");
    EXPECT_EQ(control<FormMemo>("Memo1")->lines(), QStringList({"x", "y"}));
    EXPECT_EQ(control<FormSpinEdit>("Spin1")->text(), "8");
    EXPECT_EQ(control<FormListBox>("List1")->currentItem()->text(), "Plums");
    // Setting itemindex must mark the row selected, not only make it the current item.
    EXPECT_TRUE(control<FormListBox>("List1")->currentItem()->isSelected());
}

TEST_F(ComponentAccessTest, ItemsSaveAndLoadBesideTheOrderForm) {
    loadWithCase({"Assign(v01,\"items.txt\")", "GetComponent(v01,List1.savetofile)",
                  "SetComponent(Combo1.loadfromfile,\"items.txt\")", "GetComponent(v02,Combo1.count)",
                  "Assign(v03,\"2\")", "GetComponent(v03,Combo1.item)", "GetComponent(v04,Combo1.itemindex)",
                  "SetComponent(List1.loadfromfile,\"mixed.txt\")", "GetComponent(v05,List1.count)",
                  "Assign(v06,\"3\")", "GetComponent(v06,List1.item)"});
    // Written before run, so loadfromfile finds a file that mixes CR LF, LF and CR endings.
    writeFile("mixed.txt", "one\r\ntwo\nthree\rfour\r\n");

    run("Case");
    // Each saved item, the last one included, ends with CR LF.
    EXPECT_EQ(readFile("items.txt"), "Apples\r\nPears\r\nPlums\r\n");
    EXPECT_EQ(var(1), "items.txt") << "savetofile leaves the variable alone";
    EXPECT_EQ(var(2), "3");
    EXPECT_EQ(var(3), "Plums");
    EXPECT_EQ(var(4), "-1") << "loaded items come without a selection";
    EXPECT_EQ(var(5), "4") << "CR LF, LF and CR each end a line, a final break adds none";
    EXPECT_EQ(var(6), "four");
    EXPECT_TRUE(modals.boxes.empty());
}

TEST_F(ComponentAccessTest, ItemSaveThatFailsHalfWayKeepsTheOldFile) {
    writeFile("items.txt", "kept\r\n");
    loadWithCase({"SetComponent(List1.add,v01)", "Assign(v01,\"items.txt\")", "GetComponent(v01,List1.savetofile)",
                  "Assign(v03,\"not reached\")"});
    // A 20,000-byte item is added, larger than the 8,192-byte limit that is in force while Case
    // runs.
    window->interpreter().variables().set(1, std::string(20000, 'x'));
    {
        const FileSizeLimit limit(8192);
        run("Case");
    }
    // The failed save ends the run, so the Assign after it never happens.
    EXPECT_EQ(var(3), "");
    ASSERT_EQ(modals.boxes.size(), 1u);
    EXPECT_EQ(modals.boxes[0].text.toStdString(), std::string(std::strerror(EFBIG)) + ".");
    EXPECT_EQ(readFile("items.txt"), "kept\r\n");
    // The old content survives and no other file remains in the folder.
    EXPECT_EQ(filesInFolder(), QStringList{"items.txt"}) << "no temporary file is left behind";
}

TEST_F(ComponentAccessTest, ItemFileErrorsEndTheRunWithTheSystemMessage) {
    loadWithCase({"SetComponent(List1.loadfromfile,\"missing.txt\")", "Assign(v01,\"not reached\")"});
    run("Case");
    EXPECT_EQ(var(1), "");
    ASSERT_EQ(modals.boxes.size(), 1u);
    EXPECT_EQ(modals.boxes[0].text, QString::fromUtf8(std::strerror(ENOENT)) + ".");
    // The box takes the form's caption as its title.
    EXPECT_EQ(modals.boxes[0].title, "Shop");
    EXPECT_EQ(control<FormListBox>("List1")->count(), 3) << "a failed load keeps the items";

    SetUp();
    modals.boxes.clear();
    // Saving into a missing folder fails with the same ENOENT message and also ends the run.
    loadWithCase({"Assign(v01,\"no-such-folder/items.txt\")", "GetComponent(v01,List1.savetofile)",
                  "Assign(v02,\"not reached\")"});
    run("Case");
    EXPECT_EQ(var(2), "");
    ASSERT_EQ(modals.boxes.size(), 1u);
    EXPECT_EQ(modals.boxes[0].text, QString::fromUtf8(std::strerror(ENOENT)) + ".");
}

TEST_F(ComponentAccessTest, ItemFilesMustBeRegularFiles) {
    // mkfifo makes a named pipe. Together with the character device /dev/zero and a folder, it
    // covers three kinds of file that are not regular.
    ASSERT_EQ(::mkfifo(path("pipe").toLocal8Bit().constData(), 0600), 0) << std::strerror(errno);
    QDir().mkdir(path("folder"));
    const std::pair<const char*, QString> cases[] = {
        {"pipe", "File pipe is not a regular file."},
        {"/dev/zero", "File /dev/zero is not a regular file."},
        {"folder", "File folder is not a regular file."},
    };
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        SetUp();
        modals.boxes.clear();
        loadWithCase({std::string("SetComponent(List1.loadfromfile,\"") + name + "\")", "Assign(v01,\"not reached\")"});
        run("Case");
        EXPECT_EQ(var(1), "");
        ASSERT_EQ(modals.boxes.size(), 1u);
        EXPECT_EQ(modals.boxes[0].text, message);
        // A refused file leaves the three items from the form in place.
        EXPECT_EQ(control<FormListBox>("List1")->count(), 3) << "a refused file keeps the items";
    }
}

TEST_F(ComponentAccessTest, ListItemsCountTowardTheMemoryLimits) {
    // List1 and Combo1 hold 16 bytes each from the form; v01 holds a
    // text of the largest size.
    std::vector<std::string> lines = formWithEveryKind();
    for (const char* line :
         {"control=script", "name=Load", "line=SetComponent(Combo1.loadfromfile,v05)", "control=script",
          "name=ClearAndAdd", "line=SetComponent(List1.clear,\"\")", "line=SetComponent(List1.add,v01)",
          "control=script", "name=Case", "line=SetComponent(List1.add,v01)", "line=SetComponent(List1.add,v01)",
          "line=SetComponent(List1.add,v01)", "line=GetComponent(v02,List1.count)", "line=SetComponent(List1.add,v01)",
          "line=Assign(v03,\"not reached\")"})
        lines.push_back(line);
    load(projectText(lines));
    // 16u << 20 is 16,777,216 bytes. Case adds this three times, so count reads 3 + 3 = 6, and the
    // fourth add fails.
    window->interpreter().variables().set(1, std::string(16u << 20, 'x'));
    run("Case");
    EXPECT_EQ(var(2), "6");
    EXPECT_EQ(var(3), "");
    ASSERT_EQ(modals.boxes.size(), 1u);
    EXPECT_EQ(modals.boxes[0].text, "Out of memory.");
    EXPECT_EQ(control<FormListBox>("List1")->count(), 6) << "the item that did not fit was not added";

    // What is left is 16 MiB less the 32 bytes of the form's items: a file
    // of 16 MiB does not fit, and neither do more lines than the item limit.
    writeFile("big.txt", QByteArray(16 << 20, 'y'));
    // kMaxItems + 1 newlines make one more empty line than the item limit allows.
    writeFile("lines.txt", QByteArray(static_cast<qsizetype>(kMaxItems) + 1, '\n'));
    writeFile("small.txt", "a\r\nb\r\n");
    const std::pair<const char*, const char*> loads[] = {
        {"big.txt", "Out of memory."},
        {"lines.txt", "Out of memory."},
        {"small.txt", nullptr},
    };
    for (const auto& [name, fault] : loads) {
        SCOPED_TRACE(name);
        modals.boxes.clear();
        // The Load script reads the file name from v05, and runEvent starts it directly.
        window->interpreter().variables().set(5, name);
        window->interpreter().runEvent("Load");
        if (fault) {
            ASSERT_EQ(modals.boxes.size(), 1u);
            EXPECT_EQ(modals.boxes[0].text, fault);
            // A load that runs out of room keeps Combo1's original items.
            EXPECT_EQ(control<FormComboBox>("Combo1")->items(), QStringList({"Small", "Medium", "Large"}));
        } else {
            EXPECT_TRUE(modals.boxes.empty());
            EXPECT_EQ(control<FormComboBox>("Combo1")->items(), QStringList({"a", "b"}));
        }
    }

    // Clearing a list gives its room back: the item that did not fit now does.
    modals.boxes.clear();
    // Clearing List1 frees its six items. The 16 MiB add that failed earlier then fits, and List1
    // holds one item.
    window->interpreter().runEvent("ClearAndAdd");
    EXPECT_TRUE(modals.boxes.empty());
    EXPECT_EQ(control<FormListBox>("List1")->count(), 1);
}

TEST_F(ComponentAccessTest, MessagesAndCaptionsShowAReadableAmountOfText) {
    // 1 + 2 * 40,000 bytes: the cut at 64 KiB falls inside an "é".
    std::string text = "a";
    for (int i = 0; i < 40000; ++i) text += "\xC3\xA9";
    const QString shown = QString::fromUtf8(text.substr(0, 65535));
    loadWithCase({"Message(v01)", "SetComponent(Label1.caption,v01)", "GetComponent(v02,Label1.caption)",
                  "SetComponent(Button1.caption,v01)", "GetComponent(v03,Button1.caption)"});
    window->interpreter().variables().set(1, text);
    run("Case");
    ASSERT_EQ(modals.boxes.size(), 1u);
    EXPECT_EQ(modals.boxes[0].text, shown);
    // The label and button keep the same cut text that the message box shows.
    EXPECT_EQ(var(2), text.substr(0, 65535));
    EXPECT_EQ(var(3), text.substr(0, 65535));
}

TEST_F(ComponentAccessTest, ScriptSetEditAndMemoTextsAreCutLikeCaptions) {
    // 2 + 3 * 30,000 bytes, fewer characters than an edit holds: the cut at
    // 64 KiB falls inside a "€" and keeps 21,846 characters.
    std::string text = "ab";
    for (int i = 0; i < 30000; ++i) text += "\xE2\x82\xAC";
    const std::string cut = text.substr(0, 65534);
    loadWithCase({"SetComponent(Edit1.text,v01)", "GetComponent(v02,Edit1.text)", "SetComponent(Memo1.text,v01)",
                  "GetComponent(v03,Memo1.text)"});
    window->interpreter().variables().set(1, text);
    run("Case");
    EXPECT_TRUE(modals.boxes.empty());
    // Sizes are compared with EXPECT_EQ, but the texts with EXPECT_TRUE, so a failure does not
    // print strings of 64 KiB.
    EXPECT_EQ(var(2).size(), cut.size());
    EXPECT_TRUE(var(2) == cut) << "the edit's text is not the first 64 KiB";
    EXPECT_EQ(var(3).size(), cut.size());
    EXPECT_TRUE(var(3) == cut) << "the memo's text is not the first 64 KiB";
}

}  // namespace
}  // namespace formsmith::test
