// Report commands through a real Report: CR LF splitting, lists, clearing,
// the encrypted block's start and end, and the outputs the host receives.
#include <gtest/gtest.h>

#include "tests/core/script/script_fixture.h"

namespace formsmith::test {
namespace {

using Lines = std::vector<std::string>;
using Log = std::vector<std::string>;

// Any 128 hex digits form a 512-bit public key; the header names its top word.
const std::string kKey512 = [] {
    std::string key;
    for (int i = 0; i < 8; ++i) key += "0123456789ABCDEF";
    return key;
}();
const std::string kHeader512 = "-----Start Encrypt 01234567 -----";

// An empty string passes too, which the empty encrypted lines below rely on.
bool isUpperHex(const std::string& text) { return text.find_first_not_of("0123456789ABCDEF") == std::string::npos; }

struct AddLineCase {
    std::string value;
    Lines lines;
};

// Unlike a memo's text, the report keeps a trailing empty line: "a\r\n" gives {"a", ""}. In
// "a\n\r\nb\r", only the CR LF at positions 2 and 3 splits, giving "a\n" and "b\r".
TEST_F(ScriptTest, ReportAddLineSplitsAtCrLfOnly) {
    const AddLineCase cases[] = {
        {"a", {"a"}},
        {"", {""}},
        {"a\r\nb", {"a", "b"}},
        {"a\r\n", {"a", ""}},
        {"\r\n\r\n", {"", "", ""}},
        {"a\rb\nc", {"a\rb\nc"}},
        {"a\n\r\nb\r", {"a\n", "b\r"}},
    };
    // Numbers each case's script, so every case gets its own event name.
    int n = 0;
    for (const AddLineCase& c : cases) {
        SCOPED_TRACE(escaped(c.value));
        // The report is cleared so each case is compared against its own lines only.
        report.clear();
        setVar(1, c.value);
        const std::string name = "Add" + std::to_string(++n);
        addScript(name, {"ReportAddLine(v01)"});
        interpreter.runEvent(name);
        EXPECT_EQ(report.lines(), c.lines);
    }
}

TEST_F(ScriptTest, TheReportStopsGrowingAtItsLimits) {
    // Eight lines of 8 MiB pass 64 MiB of text once their CR LFs are counted.
    setVar(1, std::string(8u << 20, 'x'));
    run({"Label(Again)", "ReportAddLine(v01)", "GoTo(Again)"});
    // Seven lines stay under the limit. The eighth is refused whole, and its fault ends the GoTo
    // loop, so the fault is logged once.
    EXPECT_EQ(report.lines().size(), 7u);
    EXPECT_EQ(host.log, Log{"Fault: Out of memory."});

    // A million and one empty lines pass the line limit.
    report.clear();
    host.log.clear();
    std::string breaks;
    // 2^20 CR LF pairs split into 2^20 + 1 empty lines.
    for (int i = 0; i < (1 << 20); ++i) breaks += "\r\n";
    setVar(1, breaks);
    run({"ReportAddLine(v01)"});
    // The lines before the limit are kept; only the line over it is refused.
    EXPECT_EQ(report.lines().size(), std::size_t{1} << 20);
    EXPECT_EQ(host.log, Log{"Fault: Out of memory."});
}

TEST_F(ScriptTest, ReportAddLineTakesLiteralsAndWords) {
    // An empty quoted literal gives an empty line, and a bare word is taken as its own text.
    run({"ReportAddLine(\"\")", "ReportAddLine(\"Qty, price\")", "ReportAddLine(Thanks)"});
    EXPECT_EQ(report.lines(), (Lines{"", "Qty, price", "Thanks"}));
}

TEST_F(ScriptTest, ReportAddListAddsTheItemsOfAListOrComboBox) {
    host.add(ComponentKind::ListBox, "List1").items = {"one", "two\r\nthree"};
    host.add(ComponentKind::ComboBox, "Combo1").items = {"S"};
    host.add(ComponentKind::Edit, "Edit1").text = "not a list";
    // Only List1 and Combo1 add lines. Edit1 is not a list, "list1" differs in case and Nobody
    // does not exist. The item "two\r\nthree" splits into two lines.
    run({"ReportAddList(List1)", "ReportAddList(Combo1)", "ReportAddList(Edit1)", "ReportAddList(list1)",
         "ReportAddList(Nobody)"});
    EXPECT_EQ(report.lines(), (Lines{"one", "two", "three", "S"}));
}

TEST_F(ScriptTest, ReportClearRemovesLinesAndEndsEncryption) {
    run({"ReportAddLine(\"a\")", "ReportEncryptStart(" + kKey512 + ")", "ReportClear", "ReportAddLine(\"plain\")"});
    EXPECT_EQ(report.lines(), Lines{"plain"});
    EXPECT_FALSE(report.encrypting());
}

TEST_F(ScriptTest, ReportEncryptStartTwiceWritesOneHeader) {
    run({"ReportEncryptStart(" + kKey512 + ")", "ReportEncryptStart(" + kKey512 + ")", "ReportEncryptStop"});
    // The second start writes no second header. So there is one header, two 64-digit hex lines and
    // the stop line, and the log stays empty because nothing faulted.
    ASSERT_EQ(report.lines().size(), 4u);
    EXPECT_EQ(report.lines()[0], kHeader512);
    for (int i : {1, 2}) {
        EXPECT_EQ(report.lines()[i].size(), 64u);
        EXPECT_TRUE(isUpperHex(report.lines()[i]));
    }
    EXPECT_EQ(report.lines()[3], "-----Stop Encrypt-----");
    EXPECT_TRUE(host.log.empty());
}

TEST_F(ScriptTest, ReportEncryptStopWithoutStartWritesNothing) {
    run({"ReportEncryptStop", "ReportAddLine(\"x\")", "ReportEncryptStop"});
    EXPECT_EQ(report.lines(), Lines{"x"});
}

TEST_F(ScriptTest, LinesAddedWhileEncryptingBecomeHexPairs) {
    host.add(ComponentKind::ListBox, "Cards").items = {"4111"};
    // The trailing CR LF makes the variable two plain lines, "Card" and "".
    setVar(1, "Card\r\n");
    run({"ReportAddLine(\"Order\")", "ReportEncryptStart(" + kKey512 + ")", "ReportAddLine(v01)",
         "ReportAddList(Cards)", "ReportEncryptStop", "ReportAddLine(\"End\")"});
    const Lines& lines = report.lines();
    // Order, header, 2 value lines, "Card" (2 x 4), "" (2 x 0), "4111" (2 x 4), stop, End.
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], "Order");
    EXPECT_EQ(lines[1], kHeader512);
    const std::size_t sizes[] = {4, 4, 0, 0, 4, 4};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(lines[4 + i].size(), sizes[i]);
        EXPECT_TRUE(isUpperHex(lines[4 + i]));
    }
    EXPECT_EQ(lines[10], "-----Stop Encrypt-----");
    EXPECT_EQ(lines[11], "End");
}

TEST_F(ScriptTest, ReportEncryptStartTakesTheKeyRawAndFaultsOnABadOne) {
    // The fault text is the report's own; ask a fresh report for it.
    Report fresh;
    // A rejected key makes startEncrypt return a value. Passed through faultBoxText, that value is
    // the text the fault box should show.
    const auto expected = fresh.startEncrypt("Error", pool);
    ASSERT_TRUE(expected.has_value());
    setVar(1, kKey512);
    // v01 holds a valid key, but the word Error is passed as written. The run faults there and
    // never reaches the next line.
    run({"ReportAddLine(\"before\")", "ReportEncryptStart(Error)", "ReportAddLine(\"not reached\")"});
    EXPECT_EQ(report.lines(), Lines{"before"});
    EXPECT_FALSE(report.encrypting());
    EXPECT_EQ(host.log, Log{"Fault: " + faultBoxText(*expected)});
    // A variable reference is not read: "v01" is taken as the key text.
    host.log.clear();
    addScript("Var", {"ReportEncryptStart(v01)"});
    interpreter.runEvent("Var");
    // The single entry is the fault for the key text "v01".
    ASSERT_EQ(host.log.size(), 1u);
    EXPECT_FALSE(report.encrypting());
}

TEST_F(ScriptTest, ReportOutputsReceiveTheReport) {
    auto& list = host.add(ComponentKind::ListBox, "Out");
    list.items = {"old"};
    setVar(1, "Ann");
    run({"ReportAddLine(\"a\")", "ReportAddLine(\"b\")", "ReportToClipboard", "ReportToFile(\"order.txt\")",
         "ReportToListBox(Out)", "ReportToPrinter",
         "ReportToEmail(v01,\"ann@example.com\",\"smtp.example.com\",Shop,\"shop@example.com\",\"Order 1\")"});
    // The report's text ends every line with CR LF, the last one included.
    EXPECT_EQ(host.log, (Log{"Clipboard: a\\r\\nb\\r\\n", "File order.txt: a\\r\\nb\\r\\n", "ListBox Out: 2 lines",
                             "Printer: 2 lines",
                             "Email: Ann <ann@example.com> via smtp.example.com from Shop <shop@example.com> "
                             "subject Order 1"}));
    // The list's old item is replaced, not kept.
    EXPECT_EQ(host.find("Out")->items, (Lines{"a", "b"}));
    EXPECT_EQ(host.emailedReport, (Lines{"a", "b"}));
    EXPECT_EQ(report.lines(), (Lines{"a", "b"}));  // outputs never remove lines
}

TEST_F(ScriptTest, ReportToClipboardOfAnEmptyReport) {
    run({"ReportToClipboard"});
    EXPECT_EQ(host.log, Log{"Clipboard: "});
}

TEST_F(ScriptTest, ReportToFileFaultEndsTheRun) {
    struct FailingHost : RecordingHost {
        void reportToFile(const std::string&, const std::string&) override {
            // Throws from the host, as a failing write would.
            throw ScriptFault("Cannot create file \"/x/order.txt\". Permission denied");
        }
    } failing;
    // Uses the fixture's scripts, report and pool, but the failing host.
    Interpreter local(scripts, failing, report, pool);
    addScript("Save", {"ReportToFile(\"order.txt\")", "Assign(v01,\"not reached\")"});
    local.runEvent("Save");
    EXPECT_EQ(local.variables().get(1), "");
    // The fault ends the run before the Assign, and the logged fault text gains a final period.
    EXPECT_EQ(failing.log, Log{"Fault: Cannot create file \"/x/order.txt\". Permission denied."});
}

}  // namespace
}  // namespace formsmith::test
