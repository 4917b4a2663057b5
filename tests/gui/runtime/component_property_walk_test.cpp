// The property table walked against both script hosts: the running order
// form's (real widgets) and the recording host the interpreter tests use.
// Every readable row reads, every settable row sets, the same way on both,
// and words the table does not give a kind do nothing on either.
#include <set>

#include "core/block/entropy_pool.h"
#include "core/block/report.h"
#include "core/project/component_kinds.h"
#include "core/project/component_properties.h"
#include "core/script/interpreter.h"
#include "runtime_test_support.h"
#include "tests/core/script/recording_host.h"

namespace formsmith::test {
namespace {

// The event script "Changed" adds one to variable 90 on each run, so a test reads "1" after one
// run and "" when no event ran. The variables the tests build scripts with (v01, v10 to v39, v40
// onward and v60 onward) must stay below 90 so they never overwrite this count.
constexpr int kEventCount = 90;  // the event script counts its runs here

// Gives each kind the name its record has in formLines() and RecordedForm, so reference() can
// address the one component of that kind. The empty string after the switch is returned only for a
// value outside the listed kinds.
const char* nameOf(ComponentKind kind) {
    switch (kind) {
    case ComponentKind::Label:
        return "Label1";
    case ComponentKind::Edit:
        return "Edit1";
    case ComponentKind::Memo:
        return "Memo1";
    case ComponentKind::Button:
        return "Button1";
    case ComponentKind::CheckBox:
        return "Check1";
    case ComponentKind::ListBox:
        return "List1";
    case ComponentKind::ComboBox:
        return "Combo1";
    case ComponentKind::RadioGroup:
        return "Radio1";
    case ComponentKind::SpinEdit:
        return "Spin1";
    }
    return "";
}

// One component of each kind, every one but the label with the event
// script "Changed"; the same form for the runtime and the recording host.
std::vector<std::string> formLines() {
    // Each "control=" line opens a new record, and the keys after it belong to that record until
    // the next one. No record sets itemindex, so the combo box and radio group start wherever the
    // runtime puts them; RecordedForm sets both to entry 0 to match. No record sets checked, so
    // Check1 starts unchecked, which lets valueFor's "1" change it.
    return {"control=form",     "caption=Shop",
            "control=label",    "page=-1",
            "name=Label1",      "caption=Total:",
            "control=edit",     "page=-1",
            "name=Edit1",       "event=Changed",
            "text=abc",         "control=memo",
            "page=-1",          "name=Memo1",
            "event=Changed",    "line=a",
            "line=b",           "control=button",
            "page=-1",          "name=Button1",
            "event=Changed",    "caption=Send",
            "control=checkbox", "page=-1",
            "name=Check1",      "event=Changed",
            "caption=Gift",     "control=listbox",
            "page=-1",          "name=List1",
            "event=Changed",    "width=80",
            "height=60",        "line=Apples",
            "line=Pears",       "line=Plums",
            "control=combobox", "page=-1",
            "name=Combo1",      "event=Changed",
            "width=80",         "height=21",
            "line=Small",       "line=Medium",
            "line=Large",       "control=radiogroup",
            "page=-1",          "name=Radio1",
            "event=Changed",    "caption=Pay",
            "line=Cash",        "line=Card",
            "line=Cheque",      "control=spinedit",
            "page=-1",          "name=Spin1",
            "event=Changed",    "minvalue=1",
            "maxvalue=12",      "value=3"};
}

// Run by every control given "event=Changed", so any event a property change raises shows up in
// kEventCount.
const std::vector<std::string> kEventScript = {"Increment(v90,\"1\")"};
// Holds the same two lines runOnRuntime writes to load.txt ("Kiwis\r\nLimes\r\n"), so LoadFromFile
// gives both hosts the same items.
const std::vector<std::string> kLoadedItems = {"Kiwis", "Limes"};

// The recording host holding the same form as formLines(), as the runtime
// shows it after loading (a combo box and a radio group start on their
// first entry).
struct RecordedForm {
    // Members are built in declaration order, so scripts, host, report and pool all exist before
    // interpreter takes them. host.interpreter can only be set in the body, once the interpreter
    // exists.
    explicit RecordedForm(const std::vector<std::string>& caseLines)
        : scripts{{"Case", caseLines}, {"Changed", kEventScript}}, interpreter(scripts, host, report, pool) {
        host.interpreter = &interpreter;
        host.add(ComponentKind::Label, "Label1").caption = "Total:";
        host.add(ComponentKind::Edit, "Edit1", "Changed").text = "abc";
        // The memo's two lines go into items, as "line=a" and "line=b" do for Memo1 in
        // formLines().
        host.add(ComponentKind::Memo, "Memo1", "Changed").items = {"a", "b"};
        host.add(ComponentKind::Button, "Button1", "Changed").caption = "Send";
        host.add(ComponentKind::CheckBox, "Check1", "Changed").caption = "Gift";
        host.add(ComponentKind::ListBox, "List1", "Changed").items = {"Apples", "Pears", "Plums"};
        auto& combo = host.add(ComponentKind::ComboBox, "Combo1", "Changed");
        combo.items = {"Small", "Medium", "Large"};
        combo.itemIndex = 0;
        auto& radio = host.add(ComponentKind::RadioGroup, "Radio1", "Changed");
        radio.caption = "Pay";
        radio.items = {"Cash", "Card", "Cheque"};
        radio.itemIndex = 0;
        auto& spin = host.add(ComponentKind::SpinEdit, "Spin1", "Changed");
        spin.minValue = 1;
        spin.maxValue = 12;
        spin.value = 3;
        // Mirrors the load.txt file on disk for the runtime, so LoadFromFile reads the same items
        // on both hosts.
        host.files["load.txt"] = kLoadedItems;
    }

    // Reads interpreter variable `index` the same way the fixture's var() does for the runtime, so
    // the two can be compared value by value.
    std::string var(int index) const { return interpreter.variables().get(index); }

    std::vector<ScriptRecord> scripts;
    RecordingHost host;
    Report report;
    EntropyPool pool;
    // Must stay declared last: its constructor takes the four members above.
    Interpreter interpreter;
};

// Builds a script reference such as "Edit1.text" from the kind's form name and a property word.
std::string reference(ComponentKind kind, std::string_view word) {
    return std::string(nameOf(kind)) + "." + std::string(word);
}

// Lines that read everything readable of `kind` into variables from
// `first` on (lists: the first three items one by one), and the variables.
std::vector<int> appendSnapshot(ComponentKind kind, int first, std::vector<std::string>& lines) {
    // Each value gets the next variable in turn: first, first + 1, and so on. Its index text is
    // assigned first and GetComponent then reads into the same variable, so an item read finds its
    // index there and other reads find "". With first = 10, a list box's three item reads go into
    // v10, v11 and v12.
    std::vector<int> vars;
    auto read = [&](std::string_view word, const char* index) {
        const int v = first + static_cast<int>(vars.size());
        // Pads one-digit numbers to two digits, so 7 becomes "v07" while 10 stays "v10".
        const std::string target = (v < 10 ? "v0" : "v") + std::to_string(v);
        lines.push_back("Assign(" + target + ",\"" + index + "\")");
        lines.push_back("GetComponent(" + target + "," + reference(kind, word) + ")");
        vars.push_back(v);
    };
    for (const ComponentPropertyInfo& row : componentProperties()) {
        // SaveToFile is left out because reading it writes a file, as the read test below checks;
        // a snapshot must only look.
        if (row.kind != kind || !row.readable || row.property == ComponentProperty::SaveToFile) continue;
        if (row.property == ComponentProperty::Item) {
            // Item is read once for each of the first three indices. Every list-like control in
            // the form has at least two items.
            for (const char* index : {"0", "1", "2"}) read(row.word, index);
        } else {
            read(row.word, "");
        }
    }
    return vars;
}

// A value that changes the property of the form above.
std::string valueFor(ComponentProperty property) {
    // Each value differs from the form's starting state. Checked "1" checks the unchecked Check1,
    // ItemIndex "1" moves off entry 0, Value "7" replaces 3, and Delete "0" drops the first item.
    // Clear takes no value, so it gets "".
    switch (property) {
    case ComponentProperty::Caption:
        return "New caption";
    case ComponentProperty::Text:
        return "New text";
    case ComponentProperty::Checked:
        return "1";
    case ComponentProperty::Add:
        return "Figs";
    case ComponentProperty::Clear:
        return "";
    case ComponentProperty::Delete:
        return "0";
    case ComponentProperty::ItemIndex:
        return "1";
    case ComponentProperty::LoadFromFile:
        return "load.txt";
    case ComponentProperty::Value:
        return "7";
    default:
        return "";
    }
}

std::vector<std::string> allWords() {
    // The set merges words that several kinds share and keeps them sorted, so each word is tried
    // once.
    std::set<std::string> words;
    for (const ComponentPropertyInfo& row : componentProperties()) words.emplace(row.word);
    return {words.begin(), words.end()};
}

// Words a kind does not have for this use: every other word of the table,
// its own words in capitals, and a word that is no property at all.
std::vector<std::string> wordsOutside(ComponentKind kind, bool forReading) {
    // "nothing" is never a property word. A word goes into the list when the kind lacks it or
    // lacks it for this use (reading or setting). Any word the kind has at all also goes in with
    // its letters in capitals, which the test expects to do nothing either, so words must match in
    // their exact spelling.
    std::vector<std::string> outside{"nothing"};
    for (const std::string& word : allWords()) {
        const ComponentPropertyInfo* row = findComponentProperty(kind, word);
        if (!row || !(forReading ? row->readable : row->settable)) outside.push_back(word);
        if (row) {
            std::string upper = word;
            for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
            outside.push_back(upper);
        }
    }
    return outside;
}

class PropertyWalkTest : public RuntimeTest {
protected:
    // Runs `caseLines` as the script "Case" on a freshly loaded runtime form.
    void runOnRuntime(const std::vector<std::string>& caseLines) {
        // Called once per table row in a single test, so SetUp() runs again for a fresh window and
        // folder. load.txt is written before load() so LoadFromFile can find it.
        SetUp();
        writeFile(QStringLiteral("load.txt"), QByteArray("Kiwis\r\nLimes\r\n"));
        std::vector<std::string> lines = formLines();
        // Adds "Case" and "Changed" as script records after the form's controls, each line
        // prefixed "line=" as the project reader expects.
        for (const auto& [name, script] : {std::pair{"Case", caseLines}, std::pair{"Changed", kEventScript}}) {
            lines.push_back("control=script");
            lines.push_back(std::string("name=") + name);
            for (const std::string& line : script) lines.push_back("line=" + line);
        }
        load(projectText(lines));
        run("Case");
    }
};

// One script per readable row: preset v01, then read the property into it, on both hosts.
TEST_F(PropertyWalkTest, EveryReadableRowReadsAlikeOnBothHosts) {
    for (const ComponentPropertyInfo& row : componentProperties()) {
        if (!row.readable) continue;
        SCOPED_TRACE(reference(row.kind, row.word));
        const bool toFile = row.property == ComponentProperty::SaveToFile;
        // The preset is what GetComponent finds in v01 before the read. For SaveToFile it is the
        // file name to write, and for Item it is index 1. For every other row it is a word the
        // read must overwrite.
        const std::string before = toFile ? "saved.txt" : row.property == ComponentProperty::Item ? "1" : "untouched";
        const std::vector<std::string> script = {"Assign(v01,\"" + before + "\")",
                                                 "GetComponent(v01," + reference(row.kind, row.word) + ")"};
        runOnRuntime(script);
        RecordedForm recorded(script);
        recorded.interpreter.runEvent("Case");

        EXPECT_EQ(var(1), recorded.var(1));
        EXPECT_EQ(var(kEventCount), "") << "reading raises no event";
        EXPECT_EQ(recorded.var(kEventCount), "") << "reading raises no event";
        // Saving to a file leaves v01 unchanged. The runtime's file must hold the recording host's
        // saved items, each ended by "\r\n"; the list must not be empty, so the check cannot pass
        // on nothing saved.
        if (toFile) {
            EXPECT_EQ(var(1), before) << "the variable names the file and keeps it";
            std::string expected;
            for (const std::string& item : recorded.host.files.at("saved.txt")) expected += item + "\r\n";
            EXPECT_EQ(readFile(QStringLiteral("saved.txt")).toStdString(), expected);
            EXPECT_FALSE(expected.empty());
        } else {
            EXPECT_NE(var(1), before) << "the read stored something";
        }
        // No read may raise a message box on the runtime.
        EXPECT_TRUE(modals.boxes.empty());
    }
}

TEST_F(PropertyWalkTest, EverySettableRowSetsAlikeOnBothHosts) {
    for (const ComponentPropertyInfo& row : componentProperties()) {
        if (!row.settable) continue;
        SCOPED_TRACE(reference(row.kind, row.word));
        std::vector<std::string> script;
        // The "before" reads fill v10 onward and the "after" reads fill v40 onward. Both snapshots
        // come from the same kind, so their variable lists pair up index by index.
        const std::vector<int> before = appendSnapshot(row.kind, 10, script);
        script.push_back("SetComponent(" + reference(row.kind, row.word) + ",\"" + valueFor(row.property) + "\")");
        const std::vector<int> after = appendSnapshot(row.kind, 40, script);
        runOnRuntime(script);
        RecordedForm recorded(script);
        recorded.interpreter.runEvent("Case");

        bool changed = false;
        for (std::size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(var(before[i]), recorded.var(before[i])) << "before, v" << before[i];
            EXPECT_EQ(var(after[i]), recorded.var(after[i])) << "after, v" << after[i];
            // At least one read has to differ after the set; a set that changes nothing readable
            // fails below.
            changed = changed || var(after[i]) != var(before[i]);
        }
        EXPECT_TRUE(changed) << "the set changed what GetComponent reads";
        // A row that raises an event should run "Changed" exactly once, leaving "1" in v90. Other
        // rows leave it empty.
        const std::string events = row.raisesEvent ? "1" : "";
        EXPECT_EQ(var(kEventCount), events) << "runtime event runs";
        EXPECT_EQ(recorded.var(kEventCount), events) << "recording host event runs";
        EXPECT_TRUE(modals.boxes.empty());
    }
}

// For each kind, reads of words it cannot read go into v60 onward, each preset to "untouched".
// Every word it cannot set is then set to "1", with a full snapshot before and after the sets.
TEST_F(PropertyWalkTest, WordsOutsideTheTableDoNothingOnBothHosts) {
    for (const ComponentKindInfo& kind : componentKinds()) {
        SCOPED_TRACE(nameOf(kind.kind));
        std::vector<std::string> script;
        const std::vector<std::string> unreadable = wordsOutside(kind.kind, true);
        for (std::size_t i = 0; i < unreadable.size(); ++i) {
            const std::string target = "v" + std::to_string(60 + i);
            script.push_back("Assign(" + target + ",\"untouched\")");
            script.push_back("GetComponent(" + target + "," + reference(kind.kind, unreadable[i]) + ")");
        }
        const std::vector<int> before = appendSnapshot(kind.kind, 10, script);
        for (const std::string& word : wordsOutside(kind.kind, false))
            script.push_back("SetComponent(" + reference(kind.kind, word) + ",\"1\")");
        const std::vector<int> after = appendSnapshot(kind.kind, 40, script);
        // Keeps the last read variable below v90, so no read can be confused with an event run.
        ASSERT_LT(60 + unreadable.size(), static_cast<std::size_t>(kEventCount));
        runOnRuntime(script);
        RecordedForm recorded(script);
        recorded.interpreter.runEvent("Case");

        for (std::size_t i = 0; i < unreadable.size(); ++i) {
            SCOPED_TRACE(unreadable[i]);
            const int v = 60 + static_cast<int>(i);
            EXPECT_EQ(var(v), "untouched");
            EXPECT_EQ(recorded.var(v), "untouched");
        }
        for (std::size_t i = 0; i < after.size(); ++i) {
            // The snapshot after the sets must equal the one before, entry by entry, on both
            // hosts.
            EXPECT_EQ(var(after[i]), var(before[i])) << "runtime, v" << after[i];
            EXPECT_EQ(recorded.var(after[i]), recorded.var(before[i])) << "recording host, v" << after[i];
        }
        EXPECT_EQ(var(kEventCount), "");
        EXPECT_EQ(recorded.var(kEventCount), "");
        // load.txt is the only file written by the setup, so any other file would have come from a
        // word outside the table.
        EXPECT_TRUE(filesInFolder().contains(QStringLiteral("load.txt")));
        EXPECT_EQ(filesInFolder().size(), 1) << "no word outside the table wrote a file";
        EXPECT_EQ(recorded.host.files.size(), 1u) << "no word outside the table saved items";
        EXPECT_TRUE(modals.boxes.empty());
    }
}

}  // namespace
}  // namespace formsmith::test
