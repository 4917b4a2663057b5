// GetComponent, SetComponent, the message boxes and the mail program, seen
// from the interpreter's side through the recording host.
#include <gtest/gtest.h>

#include "tests/core/script/script_fixture.h"

namespace formsmith::test {
namespace {

using Log = std::vector<std::string>;

// Registers one or more components of each kind. Check1, Radio1, Spin1 and Spin2 name event
// scripts that each increment their own counter (v90, v91, v92), so tests can count how often an
// event fired.
class ComponentTest : public ScriptTest {
protected:
    ComponentTest() {
        host.add(ComponentKind::Label, "Label1").caption = "Total";
        host.add(ComponentKind::Edit, "Edit1").text = "hello";
        host.add(ComponentKind::Memo, "Memo1").items = {"a", "b"};
        host.add(ComponentKind::Memo, "Memo2");
        host.add(ComponentKind::Button, "Button1").caption = "Send";
        auto& check = host.add(ComponentKind::CheckBox, "Check1", "OnCheck");
        check.caption = "Gift wrap";
        auto& list = host.add(ComponentKind::ListBox, "List1");
        list.items = {"red", "green", "blue"};
        host.add(ComponentKind::ComboBox, "Combo1").items = {"S", "M"};
        auto& radio = host.add(ComponentKind::RadioGroup, "Radio1", "OnRadio");
        radio.items = {"Post", "Courier", "Pickup"};
        radio.itemIndex = 0;
        auto& spin = host.add(ComponentKind::SpinEdit, "Spin1", "OnSpin");
        // Spin1 is limited to 5..10 and starts at its minimum, so the clamping cases can reach
        // both bounds.
        spin.minValue = 5;
        spin.maxValue = 10;
        spin.value = 5;
        host.add(ComponentKind::SpinEdit, "Spin2", "OnSpin");
        // Added first, so OnCheck is scripts[0], the entry a later test rewrites.
        addScript("OnCheck", {"Increment(v90,\"1\")"});
        addScript("OnRadio", {"Increment(v91,\"1\")"});
        addScript("OnSpin", {"Increment(v92,\"1\")"});
    }
};

// One GetComponent call: the Component.property reference and v01's value before and after the
// line runs.
struct GetCase {
    const char* reference;
    std::string before;  // v01 before
    std::string after;   // v01 after
};

// Combo1's index is set to 1 so its selecteditem reads "M". For item, v01 supplies the index and
// receives the result: "2" gives "blue", indexes out of range give "", and a mismatched case in
// either part, an unknown component, a missing property or a property the kind lacks leave v01 as
// it was.
TEST_F(ComponentTest, GetComponentReadsEachKindsProperties) {
    host.find("Combo1")->itemIndex = 1;
    const GetCase cases[] = {
        {"Label1.caption", "", "Total"},
        {"Edit1.text", "", "hello"},
        {"Memo1.text", "", "a\r\nb"},
        {"Memo2.text", "x", ""},
        {"Button1.caption", "", "Send"},
        {"Check1.caption", "", "Gift wrap"},
        {"Check1.checked", "", "0"},
        {"List1.count", "", "3"},
        {"List1.item", "2", "blue"},
        {"List1.item", "3", ""},
        {"List1.item", "-1", ""},
        {"List1.item", "abc", "red"},   // not a number: index 0
        {"List1.item", "1.5", "blue"},  // rounds half to even
        {"List1.itemindex", "", "-1"},
        {"List1.selecteditem", "x", ""},
        {"Combo1.itemindex", "", "1"},
        {"Combo1.selecteditem", "", "M"},
        {"Combo1.count", "", "2"},
        {"Radio1.itemindex", "", "0"},
        {"Radio1.selecteditem", "", "Post"},
        {"Spin1.value", "", "5"},
        // Nothing matches: the variable keeps its value.
        {"Edit1.TEXT", "keep", "keep"},
        {"edit1.text", "keep", "keep"},
        {"Nobody.text", "keep", "keep"},
        {"Edit1", "keep", "keep"},
        {"Edit1.caption", "keep", "keep"},
        {"Label1.text", "keep", "keep"},
    };
    for (const GetCase& c : cases) {
        SCOPED_TRACE(c.reference);
        setVar(1, c.before);
        // Each case runs as its own one-line script appended to the fixture's list and started by
        // name.
        scripts.push_back({std::string("Get_") + c.reference, {std::string("GetComponent(v01,") + c.reference + ")"}});
        interpreter.runEvent(scripts.back().name);
        EXPECT_EQ(var(1), c.after);
    }
}

// With a quoted literal as the first argument, the index comes from the literal and the item lands
// in v00: "1" gives "green".
TEST_F(ComponentTest, GetComponentItemWithALiteralIndexStoresInV00) {
    run({"GetComponent(\"1\",List1.item)"});
    EXPECT_EQ(var(0), "green");
}

// "1e10" reads as a number, unlike "abc" which falls back to index 0, yet here the run faults with
// the logged message and v01 keeps its value.
TEST_F(ComponentTest, GetComponentItemIndexFaults) {
    setVar(1, "1e10");
    run({"GetComponent(v01,List1.item)"});
    EXPECT_EQ(var(1), "1e10");
    EXPECT_EQ(host.log, Log{"Fault: Invalid floating point operation."});
}

// A spin text that is not an integer makes value read back the stored value 5.
TEST_F(ComponentTest, GetComponentSpinEditWithTextThatIsNoInteger) {
    host.find("Spin1")->spinText = "12x";
    run({"GetComponent(v01,Spin1.value)"});
    EXPECT_EQ(var(1), "5");
}

// savetofile writes the list's items to the file whose name is in v01 and leaves v01 unchanged.
TEST_F(ComponentTest, SaveToFileUsesTheVariableAsFileName) {
    setVar(1, "colours.txt");
    run({"GetComponent(v01,List1.savetofile)"});
    EXPECT_EQ(var(1), "colours.txt");
    EXPECT_EQ(host.files["colours.txt"], (std::vector<std::string>{"red", "green", "blue"}));
}

// The value may be a variable, a quoted literal or a bare word, and memo text is split at CRLF
// into items. Lines with a mismatched case, an unknown component or no property are ignored
// without any log entry.
TEST_F(ComponentTest, SetComponentPassesTheTextValue) {
    setVar(5, "from variable");
    setVar(6, "l1\r\nl2");
    run({"SetComponent(Label1.caption,v05)", "SetComponent(Edit1.text,\"typed\")",
         "SetComponent(Button1.caption,Plain)", "SetComponent(Memo2.text,v06)", "SetComponent(Edit1.TEXT,\"ignored\")",
         "SetComponent(Nobody.text,\"x\")", "SetComponent(Edit1,\"x\")"});
    EXPECT_EQ(host.find("Label1")->caption, "from variable");
    EXPECT_EQ(host.find("Edit1")->text, "typed");
    EXPECT_EQ(host.find("Button1")->caption, "Plain");
    EXPECT_EQ(host.find("Memo2")->items, (std::vector<std::string>{"l1", "l2"}));
    EXPECT_TRUE(host.log.empty());
}

// Trace: "1" checks (event 1), "" keeps it checked, "0" unchecks (event 2), the second "0" changes
// nothing, "" checks (event 3), and " 0" leaves it checked, so no event.
TEST_F(ComponentTest, CheckedRunsTheEventOnlyWhenTheStateChanges) {
    run({"SetComponent(Check1.checked,\"1\")", "GetComponent(v01,Check1.checked)", "SetComponent(Check1.checked,\"\")",
         "SetComponent(Check1.checked,\"0\")", "GetComponent(v02,Check1.checked)", "SetComponent(Check1.checked,\"0\")",
         "SetComponent(Check1.checked,\"\")", "GetComponent(v03,Check1.checked)",
         "SetComponent(Check1.checked,\" 0\")"});
    EXPECT_EQ(var(1), "1");
    EXPECT_EQ(var(2), "0");
    EXPECT_EQ(var(3), "1");   // an empty value checks
    EXPECT_EQ(var(90), "3");  // on, off, on; " 0" is not exactly "0"
}

// The event script runs synchronously inside SetComponent, so it sees v11 as set before that line,
// not the later value.
TEST_F(ComponentTest, EventScriptRunsBeforeTheNextLine) {
    scripts[0].lines = {"Assign(v10,v11)"};  // OnCheck copies what Main set before
    run({"Assign(v11,\"set before\")", "SetComponent(Check1.checked,\"1\")", "Assign(v11,\"set after\")"});
    EXPECT_EQ(var(10), "set before");
}

// Each step runs as a script named after the current script count, which grows with every step, so
// names stay unique. -5 clamps to -1, 99 clamps to the last index 2, and "0.5" and "abc" both give
// 0. Repeating "2" raises no event.
TEST_F(ComponentTest, RadioGroupItemIndexClampsAndRaisesOnChange) {
    const std::pair<std::string, int> steps[] = {{"2", 2}, {"2", 2}, {"-5", -1}, {"99", 2}, {"0.5", 0}, {"abc", 0}};
    for (const auto& [value, selected] : steps) {
        SCOPED_TRACE(value);
        scripts.push_back(
            {"Set" + std::to_string(scripts.size()), {"SetComponent(Radio1.itemindex,\"" + value + "\")"}});
        interpreter.runEvent(scripts.back().name);
        EXPECT_EQ(host.find("Radio1")->itemIndex, selected);
    }
    EXPECT_EQ(var(91), "4");  // 0->2, 2->-1, -1->2, 2->0
}

// A value that is not an integer reads as 0 and is then clamped: "12abc" leaves Spin1 at its
// minimum 5 and Spin2 at 0. A leading space and sign are accepted, and Spin2 takes -40 without
// clamping.
TEST_F(ComponentTest, SpinEditValueReadsAnIntegerAndClamps) {
    const std::tuple<std::string, std::string, int> steps[] = {
        {"Spin1", "7", 7},   {"Spin1", "12abc", 5}, {"Spin1", "99", 10},   {"Spin1", " +8", 8},
        {"Spin1", "$A", 10}, {"Spin2", "12abc", 0}, {"Spin2", "-40", -40}, {"Spin2", "7.5", 0},
    };
    for (const auto& [name, value, expected] : steps) {
        SCOPED_TRACE(name + " " + value);
        scripts.push_back(
            {"Set" + std::to_string(scripts.size()), {"SetComponent(" + name + ".value,\"" + value + "\")"}});
        interpreter.runEvent(scripts.back().name);
        EXPECT_EQ(host.find(name)->value, expected);
    }
    // Spin1: 5->7, 7->5, 5->10, 10->8, 8->10; Spin2: 0->-40, -40->0.
    EXPECT_EQ(var(92), "7");
}

// After add there are four items, so delete "4" is out of range and ignored. Delete "0" removes
// red, and "-1" is ignored. Index 1 then selects blue from green, blue, white.
TEST_F(ComponentTest, ListItemsAddDeleteClearAndSelect) {
    run({"SetComponent(List1.add,\"white\")", "SetComponent(List1.delete,\"4\")", "SetComponent(List1.delete,\"0\")",
         "SetComponent(List1.delete,\"-1\")", "SetComponent(List1.itemindex,\"1\")",
         "GetComponent(v01,List1.selecteditem)", "GetComponent(v02,List1.count)", "SetComponent(Combo1.clear,\"\")",
         "GetComponent(v03,Combo1.count)"});
    EXPECT_EQ(host.find("List1")->items, (std::vector<std::string>{"green", "blue", "white"}));
    EXPECT_EQ(var(1), "blue");
    EXPECT_EQ(var(2), "3");
    EXPECT_EQ(var(3), "0");
}

// loadfromfile replaces the items and logs the load. A missing file faults and stops the script,
// so the final Assign never runs and v02 stays empty.
TEST_F(ComponentTest, LoadFromFileReplacesItemsOrFaults) {
    host.files["sizes.txt"] = {"S", "M", "L", "XL"};
    run({"SetComponent(Combo1.loadfromfile,\"sizes.txt\")", "GetComponent(v01,Combo1.count)",
         "SetComponent(List1.loadfromfile,\"missing.txt\")", "Assign(v02,\"not reached\")"});
    EXPECT_EQ(var(1), "4");
    EXPECT_EQ(var(2), "");
    EXPECT_EQ(host.log, (Log{"Load sizes.txt", "Fault: Cannot open file \"missing.txt\". No such file or directory."}));
}

// Commas, parentheses and "$" inside a quoted literal stay part of the text, and a bare word is
// shown as written.
TEST_F(ComponentTest, MessageShowsTheText) {
    setVar(3, "Thanks (really)");
    run({"Message(\"Total: $34.95, incl. tax)\")", "Message(v03)", "Message(Hello)"});
    EXPECT_EQ(host.log,
              (Log{"Information: Total: $34.95, incl. tax)", "Information: Thanks (really)", "Information: Hello"}));
}

// Answers are used in order. With a variable argument the answer ("1" for OK, "0" for Cancel) is
// written back into that variable; with a literal it goes to v00.
TEST_F(ComponentTest, MessageOkCancelStoresTheAnswer) {
    host.confirmAnswers = {true, false, true};
    setVar(1, "Send the order?");
    setVar(2, "Really?");
    run({"MessageOkCancel(v01)", "MessageOkCancel(v02)", "MessageOkCancel(\"Quoted?\")"});
    EXPECT_EQ(var(1), "1");
    EXPECT_EQ(var(2), "0");
    EXPECT_EQ(var(0), "1");
    EXPECT_EQ(host.log,
              (Log{"Confirm: Send the order? -> OK", "Confirm: Really? -> Cancel", "Confirm: Quoted? -> OK"}));
}

// Each field is percent-encoded separately before being joined as mailto:to?subject=...&body=...:
// "@" becomes %40, space %20, "#" %23, "&" %26, "?" %3F, "=" %3D and CRLF %0D%0A.
TEST_F(ComponentTest, DefaultEmailProgramEncodesEachField) {
    setVar(1, "Order #12 & more?");
    setVar(2, "2 x Widget\r\nTotal=5");
    run({"DefaultEmailProgram(\"shop@example.com\",v01,v02)"});
    EXPECT_EQ(host.log, Log{"Mail: mailto:shop%40example.com?subject=Order%20%2312%20%26%20more%3F"
                            "&body=2%20x%20Widget%0D%0ATotal%3D5"});
}

// When the mail program fails to open, the host logs the attempt, then an Error message is shown
// and the script goes on to the next line.
TEST_F(ComponentTest, DefaultEmailProgramFailureShowsAnErrorAndContinues) {
    host.mailProgramOpens = false;
    run({"DefaultEmailProgram(\"a\",\"b\",\"c\")", "Assign(v01,\"next\")"});
    EXPECT_EQ(var(1), "next");
    EXPECT_EQ(host.log,
              (Log{"Mail: mailto:a?subject=b&body=c (fails)", "Error: Error loading default e-mail program"}));
}

}  // namespace
}  // namespace formsmith::test
