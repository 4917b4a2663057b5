// The project text reader: each reading rule as a case of text -> expected
// model and error, then the designer/runtime differences and the table limits.
#include "core/project/project_reader.h"

#include "project_test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace formsmith {
namespace {

using namespace std::string_literals;
using K = ComponentKey;
using Expect = std::function<void(ProjectModel&)>;

// One reader case: the text to read, a function that builds the expected model, the expected error
// and the reader mode.
struct ReaderCase {
    std::string description;
    std::string text;
    Expect expect;           // turns an empty model into the expected one
    std::string error = {};  // expected message, empty when the text reads fully
    ReaderMode mode = ReaderMode::Runtime;
};

// Makes gtest print a case by its description instead of dumping the struct's bytes.
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.description; }

class ReaderCases : public testing::TestWithParam<ReaderCase> {};

// The expected model starts as a default ProjectModel that the case edits. On an error the model
// compared is whatever was read before the failing line, so partial reads are checked too.
TEST_P(ReaderCases, ReadsTheExpectedModel) {
    const ReaderCase& param = GetParam();
    const ReadResult result = readProjectText(param.text, ReadOptions{param.mode});
    ProjectModel expected;
    param.expect(expected);
    EXPECT_EQ(result.error, param.error);
    EXPECT_EQ(result.ok(), param.error.empty());
    EXPECT_EQ(result.model, expected);
}

// The description becomes the gtest parameter name, so descriptions may hold only letters, digits
// and underscores.
std::string caseName(const testing::TestParamInfo<ReaderCase>& info) { return info.param.description; }

// Splitting into lines, keys and blocks.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReaderCases,
    testing::ValuesIn(std::vector<ReaderCase>{
        {"EmptyText", "", [](ProjectModel&) {}},
        {"CrLfCrAndLfAllEndLines", "control=form\r\nwidth=5\rheight=6\ncaption=x",
         [](ProjectModel& m) {
             // A lone CR, a lone LF and a CRLF each end a line, and the has flags record which
             // keys were read.
             m.form.width = 5;
             m.form.height = 6;
             m.form.caption = "x";
             m.form.hasWidth = m.form.hasHeight = m.form.hasCaption = true;
         }},
        {"CrCrLfIsALineEndAndAnEmptyLine", "control=form\r\r\nwidth=5\n\r\n\r\rtabwidth=3",
         [](ProjectModel& m) {
             // CR followed by CRLF is read as a line end plus an empty line. tabwidth is set
             // without any presence flag in the expected model.
             m.form.width = 5;
             m.form.hasWidth = true;
             m.form.tabWidth = 3;
         }},
        {"NulIsKeptInsideItsLineAndReadingGoesOn", "control=form\r\ncaption=ab\0cd\r\nwidth=5\r\n"s,
         [](ProjectModel& m) {
             // The std::string literal keeps the NUL byte, and the reader stores it inside the
             // caption rather than ending the line there.
             m.form.caption = "ab\0cd"s;
             m.form.hasCaption = true;
             m.form.width = 5;
             m.form.hasWidth = true;
         }},
        {"NulNeverHidesALaterIntegerError", "control=form\r\n\0width=1\r\nwidth=bad\r\n"s, [](ProjectModel&) {},
         "'bad' is not a valid integer value"},
        {"ByteOrderMarkBeforeTheFirstLineIsSkipped",
         "\xEF\xBB\xBF"
         "control=form\r\ncaption=\xEF\xBB\xBFx\r\n",
         [](ProjectModel& m) {
             // The byte-order mark is skipped only at the start of the text; the same bytes inside
             // a value stay in it.
             m.form.caption = "\xEF\xBB\xBFx";
             m.form.hasCaption = true;
         }},
        {"KeysAndKeywordsInAnyCase", "Control=FORM\r\nWidth=640\r\nCAPTION=Mixed Case  \r\nPage=Tab One",
         [](ProjectModel& m) {
             // Keys and the control keyword match in any case, while the value keeps its own case
             // and its trailing spaces.
             m.form.width = 640;
             m.form.hasWidth = true;
             m.form.caption = "Mixed Case  ";
             m.form.hasCaption = true;
             m.pages = {"Tab One"};
         }},
        {"ValueKeepsEqualsSignsAndSpaces", "control=form\r\ncaption= a=b =c \r\nstartevent==",
         [](ProjectModel& m) {
             // The value is everything after the first equals sign, so "startevent==" stores a
             // single "=".
             m.form.caption = " a=b =c ";
             m.form.hasCaption = true;
             m.form.startEvent = "=";
         }},
        {"KeyIsNotTrimmed", "control=form\r\n width=5\r\nwidth =6\r\nheight=7",
         [](ProjectModel& m) {
             // Spaces around the key make it match nothing, and such lines are ignored without an
             // error.
             m.form.height = 7;
             m.form.hasHeight = true;
         }},
        {"LinesBeforeTheFirstControlAreSkipped", "width=5\r\ncaption=x\r\npage=P\r\ncontrol=form\r\nheight=7",
         [](ProjectModel& m) {
             // Nothing is applied until the first control line, not even pages.
             m.form.height = 7;
             m.form.hasHeight = true;
         }},
        {"SkippedLinesMayHoldBadIntegers", "width=bad\r\ncontrol=form\r\nheight=7",
         [](ProjectModel& m) {
             // Integer parsing happens only when a key is applied, so the bad width before any
             // control line raises no error.
             m.form.height = 7;
             m.form.hasHeight = true;
         }},
        {"LineWithoutEqualsIsSkipped", "control=form\r\nwidth\r\ncontrol\r\nheight=3\r\n=5",
         [](ProjectModel& m) {
             // Lines without an equals sign, a bare "control", and "=5" with its empty key are all
             // skipped.
             m.form.height = 3;
             m.form.hasHeight = true;
         }},
        {"UnknownControlSkipsItsBlock",
         "control=form\r\nwidth=1\r\ncontrol=gadget\r\nwidth=bad\r\npage=0\r\nname=X\r\n"
         "control=label \r\npage=-1\r\ncontrol=form\r\nheight=2",
         [](ProjectModel& m) {
             // An unknown control value skips its whole block, so the bad width and page=0 never
             // raise errors. "label " with a trailing space is not a known kind either, so its
             // block is skipped until the next form line.
             m.form.width = 1;
             m.form.height = 2;
             m.form.hasWidth = m.form.hasHeight = true;
         }},
        {"ControlValueIsLowerCased",
         "control=Form\r\nwidth=1\r\ncontrol=SCRIPT\r\nname=S\r\ncontrol=SpinEdit\r\npage=-1",
         [](ProjectModel& m) {
             // Control values are lowercased before matching, so "SCRIPT" and "SpinEdit" name
             // known blocks.
             m.form.width = 1;
             m.form.hasWidth = true;
             m.scripts = {{"S", {}}};
             m.components = {readComponent(ComponentKind::SpinEdit, -1)};
         }},
        {"Utf8PassesThrough",
         "control=form\r\ncaption=Gr\xC3\xB6\xC3\x9F"
         "e \xE2\x82\xAC\r\nCAPT\xC3\x8DON=x",
         [](ProjectModel& m) {
             // Non-ASCII bytes in a value pass through unchanged. The key line with non-ASCII
             // bytes in its name matches no key and is ignored.
             m.form.caption =
                 "Gr\xC3\xB6\xC3\x9F"
                 "e \xE2\x82\xAC";
             m.form.hasCaption = true;
         }},
    }),
    caseName);

// The form block.
INSTANTIATE_TEST_SUITE_P(
    Form, ReaderCases,
    testing::ValuesIn(std::vector<ReaderCase>{
        {"AllKeys",
         joinCrLf({"control=form", "width=640", "height=$1E0", "caption=Shop", "tabwidth=80", "startevent=Go",
                   "exitevent=Bye", "pageevent=Flip", "decimal=1", "page=A", "page=", "page=C c"}),
         [](ProjectModel& m) {
             // The aggregate follows the record's member order. "$1E0" is hex for 480, and page
             // lines, including an empty one, add pages in order.
             m.form = {640, 480, "Shop", 80, "Go", "Bye", "Flip", 1, true, true, true};
             m.pages = {"A", "", "C c"};
         }},
        {"EmptyExitEventMeansNone", joinCrLf({"control=form", "exitevent=Bye", "exitevent="}), [](ProjectModel&) {}},
        {"RepeatedKeysReplace", joinCrLf({"control=form", "width=1", "width=2", "caption=a", "caption=b"}),
         [](ProjectModel& m) {
             // A repeated key overwrites the earlier value rather than raising an error.
             m.form.width = 2;
             m.form.caption = "b";
             m.form.hasWidth = m.form.hasCaption = true;
         }},
        {"OtherKeysAreIgnored", joinCrLf({"control=form", "color=bad", "left=bad", "name=X", "line=Y"}),
         [](ProjectModel&) {}},
        {"SecondFormBlockGoesOn", joinCrLf({"control=form", "page=A", "control=form", "page=B"}),
         [](ProjectModel& m) {
             // A second form block adds to the pages already read instead of starting over.
             m.pages = {"A", "B"};
         }},
        {"BadWidthStopsReading", joinCrLf({"control=form", "height=3", "width=64O", "caption=late"}),
         [](ProjectModel& m) {
             // "64O" ends in a letter O, which stops reading. The height read before it stays, and
             // the later caption is never applied.
             m.form.height = 3;
             m.form.hasHeight = true;
         },
         "'64O' is not a valid integer value"},
        {"BadTabWidth", joinCrLf({"control=form", "tabwidth= 12 "}), [](ProjectModel&) {},
         "' 12 ' is not a valid integer value"},
        {"EmptyHeight", joinCrLf({"control=form", "caption=c", "height="}),
         [](ProjectModel& m) {
             // An empty integer value is an error too, reported with empty quotes.
             m.form.caption = "c";
             m.form.hasCaption = true;
         },
         "'' is not a valid integer value"},
    }),
    caseName);

// Builds a form text with a single decimal line; the expected model differs from the default only
// in decimal.
ReaderCase decimalCase(std::string description, std::string value, ReaderMode mode,
                       std::optional<std::int32_t> expected, std::string error = {}) {
    return {std::move(description), "control=form\r\ndecimal=" + value,
            [expected](ProjectModel& m) { m.form.decimal = expected; }, std::move(error), mode};
}

// Runtime mode accepts only the exact strings "0" and "1" and otherwise leaves decimal as it was,
// with no error. Designer mode parses a full integer, so leading spaces, hex and negative numbers
// are accepted, and only a non-number is an error.
INSTANTIATE_TEST_SUITE_P(Decimal, ReaderCases,
                         testing::ValuesIn(std::vector<ReaderCase>{
                             decimalCase("RuntimePoint", "0", ReaderMode::Runtime, 0),
                             decimalCase("RuntimeComma", "1", ReaderMode::Runtime, 1),
                             decimalCase("RuntimeOtherNumber", "2", ReaderMode::Runtime, std::nullopt),
                             decimalCase("RuntimeSpacedOne", " 1", ReaderMode::Runtime, std::nullopt),
                             decimalCase("RuntimeHexOne", "$1", ReaderMode::Runtime, std::nullopt),
                             decimalCase("RuntimeWord", "comma", ReaderMode::Runtime, std::nullopt),
                             decimalCase("RuntimeEmpty", "", ReaderMode::Runtime, std::nullopt),
                             decimalCase("RuntimeUnknownKeepsEarlier", "1\r\ndecimal=x", ReaderMode::Runtime, 1),
                             decimalCase("DesignerPoint", "0", ReaderMode::Designer, 0),
                             decimalCase("DesignerComma", "1", ReaderMode::Designer, 1),
                             decimalCase("DesignerOtherCode", "2", ReaderMode::Designer, 2),
                             decimalCase("DesignerSpacedHex", " $1", ReaderMode::Designer, 1),
                             decimalCase("DesignerNegative", "-1", ReaderMode::Designer, -1),
                             decimalCase("DesignerWordIsAnError", "comma", ReaderMode::Designer, std::nullopt,
                                         "'comma' is not a valid integer value"),
                         }),
                         caseName);

// Script blocks.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ReaderCases,
    testing::ValuesIn(std::vector<ReaderCase>{
        {"NameAndLines",
         joinCrLf({"control=script", "name=Calc", "line=Add(v01, v02, v03)", "line=", "line=GoToIf(v01, =, 5, L1)",
                   "LINE=  Upper"}),
         [](ProjectModel& m) {
             // Script lines keep empty entries, leading spaces, commas and equals signs, and the
             // key matches in any case.
             m.scripts = {{"Calc", {"Add(v01, v02, v03)", "", "GoToIf(v01, =, 5, L1)", "  Upper"}}};
         }},
        {"ControlLineAloneMakesAnUnnamedScript", joinCrLf({"control=script", "control=script", "name=B"}),
         [](ProjectModel& m) {
             // Each script control line makes a script, even with no keys, and an unnamed one gets
             // an empty name.
             m.scripts = {{"", {}}, {"B", {}}};
         }},
        {"LaterNameReplaces", joinCrLf({"control=script", "name=A", "line=x", "name=B"}),
         [](ProjectModel& m) {
             // A later name replaces the earlier one in the same script, and the lines stay with
             // it.
             m.scripts = {{"B", {"x"}}};
         }},
        {"OtherKeysIgnored", joinCrLf({"control=script", "page=bad", "text=t", "width=w", "name=S"}),
         [](ProjectModel& m) {
             // Script blocks ignore other keys without parsing them, so "page=bad" raises no
             // error.
             m.scripts = {{"S", {}}};
         }},
        {"RuntimeKeepsLongNames", joinCrLf({"control=script", "name=ABCDEFGHIJKLMNOPQRSTUVWXYZ"}),
         [](ProjectModel& m) {
             // Runtime mode keeps a 26-character name whole.
             m.scripts = {{"ABCDEFGHIJKLMNOPQRSTUVWXYZ", {}}};
         }},
        {"DesignerCutsNamesTo20", joinCrLf({"control=script", "name=ABCDEFGHIJKLMNOPQRSTUVWXYZ"}),
         [](ProjectModel& m) {
             // Designer mode cuts the name to its first 20 characters.
             m.scripts = {{"ABCDEFGHIJKLMNOPQRST", {}}};
         },
         "", ReaderMode::Designer},
        {"DesignerKeepsAName20Long", joinCrLf({"control=script", "name=ABCDEFGHIJKLMNOPQRST"}),
         [](ProjectModel& m) {
             // A name of exactly 20 characters is kept whole.
             m.scripts = {{"ABCDEFGHIJKLMNOPQRST", {}}};
         },
         "", ReaderMode::Designer},
    }),
    caseName);

// Builds an expected component the way the reader fills it, from the keys in
// the order they are applied.
ComponentRecord comp(ComponentKind kind, std::int32_t page, std::vector<K> keys,
                     const std::function<void(ComponentRecord&)>& fill = {}) {
    // The readComponent record is the state a page line creates; keys applied after it are
    // appended to keyOrder before fill sets their fields.
    ComponentRecord c = readComponent(kind, page);
    c.keyOrder.insert(c.keyOrder.end(), keys.begin(), keys.end());
    if (fill) fill(c);
    return c;
}

// Component blocks: creation, pages and the keys before a "page" line.
INSTANTIATE_TEST_SUITE_P(
    Components, ReaderCases,
    testing::ValuesIn(std::vector<ReaderCase>{
        {"NoPagesComponentOnWindow", joinCrLf({"control=button", "page=-1", "name=Go", "caption=Go!"}),
         [](ProjectModel& m) {
             // Page -1 puts the component on the window. Name and caption land in the fields and
             // in keyOrder in reading order.
             m.components = {comp(ComponentKind::Button, -1, {K::Name, K::Caption}, [](ComponentRecord& c) {
                 c.name = "Go";
                 c.caption = "Go!";
             })};
         }},
        {"AnyNegativePageIsTheWindow", joinCrLf({"control=edit", "page=-5"}),
         [](ProjectModel& m) { m.components = {comp(ComponentKind::Edit, -5, {})}; }},
        {"NegativePageOnAPagedFormIsTheWindowAtRunTime",
         joinCrLf({"control=form", "page=A", "control=edit", "page=-1"}),
         [](ProjectModel& m) {
             // At runtime a negative page stays as read, even when the form has pages.
             m.pages = {"A"};
             m.components = {comp(ComponentKind::Edit, -1, {})};
         }},
        {"PageWithinThePagesReadSoFar", joinCrLf({"control=form", "page=A", "page=B", "control=edit", "page=1"}),
         [](ProjectModel& m) {
             // Page 1 is valid because two pages were read earlier.
             m.pages = {"A", "B"};
             m.components = {comp(ComponentKind::Edit, 1, {})};
         }},
        {"PageBeyondThePagesIsAnError",
         joinCrLf({"control=form", "page=A", "page=B", "control=edit", "page=0", "control=memo", "page=2",
                   "name=late"}),
         [](ProjectModel& m) {
             // Page 2 is out of range with two pages, so the memo is not added and "name=late" is
             // never read; the earlier edit stays.
             m.pages = {"A", "B"};
             m.components = {comp(ComponentKind::Edit, 0, {})};
         },
         "List index out of bounds (2)"},
        {"PageZeroWithoutPagesIsAnError", joinCrLf({"control=label", "page=0"}), [](ProjectModel&) {},
         "List index out of bounds (0)"},
        {"PagesReadLaterDoNotCount", joinCrLf({"control=edit", "page=0", "control=form", "page=A"}),
         [](ProjectModel&) {}, "List index out of bounds (0)"},
        {"BadPageValue", joinCrLf({"control=edit", "page=-1", "control=edit", "page=first"}),
         [](ProjectModel& m) { m.components = {comp(ComponentKind::Edit, -1, {})}; },
         "'first' is not a valid integer value"},
        {"SecondPageLineMakesASecondComponent",
         joinCrLf({"control=checkbox", "page=-1", "name=A", "page=-1", "name=B", "checked=true"}),
         [](ProjectModel& m) {
             // Every page line creates a new component of the block's kind, and keys after it go
             // to that newest component.
             m.components = {comp(ComponentKind::CheckBox, -1, {K::Name}, [](ComponentRecord& c) { c.name = "A"; }),
                             comp(ComponentKind::CheckBox, -1, {K::Name, K::Checked}, [](ComponentRecord& c) {
                                 c.name = "B";
                                 c.checked = true;
                             })};
         }},
        {"KeysBeforePageChangeThePreviousComponent",
         joinCrLf({"control=edit", "page=-1", "name=A", "control=button", "caption=Go", "name=B", "width=7", "page=-1",
                   "name=C"}),
         [](ProjectModel& m) {
             // The edit has no caption: that key is not applied to it.
             m.components = {comp(ComponentKind::Edit, -1, {K::Name, K::Name, K::Width},
                                  [](ComponentRecord& c) {
                                      // The button block's keys before its page line change the
                                      // previous edit: name and width are applied, but caption is
                                      // dropped from both fields and keyOrder. The button itself
                                      // only exists from its page line on.
                                      c.name = "B";
                                      c.width = 7;
                                  }),
                             comp(ComponentKind::Button, -1, {K::Name}, [](ComponentRecord& c) { c.name = "C"; })};
         }},
        {"KeysBeforeAnyComponentAreIgnored", joinCrLf({"control=edit", "name=A", "left=bad", "page=-1"}),
         [](ProjectModel& m) { m.components = {comp(ComponentKind::Edit, -1, {})}; }},
        {"KeysAfterAScriptBlockStillReachTheLatestComponent",
         joinCrLf({"control=memo", "page=-1", "control=script", "name=S", "control=memo", "line=x", "page=-1"}),
         [](ProjectModel& m) {
             // The script block between them does not end the first memo, so the second memo
             // block's line before its page goes to the first memo.
             m.scripts = {{"S", {}}};
             m.components = {comp(ComponentKind::Memo, -1, {K::Line}, [](ComponentRecord& c) { c.lines = {"x"}; }),
                             comp(ComponentKind::Memo, -1, {})};
         }},
        {"UnknownBlockDoesNotEndTheLatestComponent",
         joinCrLf({"control=edit", "page=-1", "control=gadget", "text=skipped", "control=edit", "text=kept"}),
         [](ProjectModel& m) {
             // The unknown block's text is skipped. The next edit block has no page line, so its
             // text changes the existing edit.
             m.components = {comp(ComponentKind::Edit, -1, {K::Text}, [](ComponentRecord& c) { c.text = "kept"; })};
         }},
        {"KeysAreRecordedInReadingOrderWithRepeats",
         joinCrLf({"control=button", "page=-1", "height=2", "caption=a", "width=1", "height=3", "left=4", "top=5",
                   "event=E", "caption=b"}),
         [](ProjectModel& m) {
             // keyOrder keeps every applied key with repeats, while each field keeps its last
             // value, such as height 3 and caption "b".
             m.components = {comp(ComponentKind::Button, -1,
                                  {K::Height, K::Caption, K::Width, K::Height, K::Left, K::Top, K::Event, K::Caption},
                                  [](ComponentRecord& c) {
                                      c.height = 3;
                                      c.width = 1;
                                      c.left = 4;
                                      c.top = 5;
                                      c.event = "E";
                                      c.caption = "b";
                                  })};
         }},
        {"ErrorKeepsTheComponentSoFar",
         joinCrLf({"control=edit", "page=-1", "name=A", "left=12px", "top=3", "control=form", "caption=late"}),
         [](ProjectModel& m) {
             // The error on "left=12px" keeps the name read before it. "top=3" and the later form
             // caption are never read.
             m.components = {comp(ComponentKind::Edit, -1, {K::Name}, [](ComponentRecord& c) { c.name = "A"; })};
         },
         "'12px' is not a valid integer value"},
    }),
    caseName);

// Builds a label block on the window followed by the given key lines, with an optional expected
// error.
ReaderCase labelCase(std::string description, std::vector<std::string> keys, std::vector<K> order,
                     std::function<void(ComponentRecord&)> fill, std::string error = {}) {
    std::string text = "control=label\r\npage=-1\r\n";
    for (const std::string& key : keys) text += key + "\r\n";
    return {std::move(description), text,
            [order, fill](ProjectModel& m) { m.components = {comp(ComponentKind::Label, -1, order, fill)}; },
            std::move(error)};
}

// Labels: font, colour, bold and alignment.
INSTANTIATE_TEST_SUITE_P(
    Labels, ReaderCases,
    testing::ValuesIn(std::vector<ReaderCase>{
        labelCase("Defaults", {}, {}, {}),
        labelCase("FontKeys", {"fontname=Arial Black", "fontheight=-16", "caption=Total:"},
                  {K::FontName, K::FontHeight, K::Caption},
                  [](ComponentRecord& c) {
                      // Fonts are stored as read, including a negative height. Later cases show
                      // that "$FF" and "255" both give 255, "$8000000f" wraps to a negative int32,
                      // and any bold value sets bold. Alignment words match in any case, while
                      // "left" or an unknown spelling leaves the earlier alignment.
                      c.fontName = "Arial Black";
                      c.fontHeight = -16;
                      c.caption = "Total:";
                  }),
        labelCase("HexColourIsRed", {"color=$FF"}, {K::Color}, [](ComponentRecord& c) { c.color = 255; }),
        labelCase("DecimalColourIsTheSameRed", {"color=255"}, {K::Color}, [](ComponentRecord& c) { c.color = 255; }),
        labelCase("SystemColourIsNegative", {"color=$8000000f"}, {K::Color},
                  [](ComponentRecord& c) { c.color = static_cast<std::int32_t>(0x8000000Fu); }),
        labelCase(
            "BadColour", {"caption=c", "color=red"}, {K::Caption}, [](ComponentRecord& c) { c.caption = "c"; },
            "'red' is not a valid integer value"),
        labelCase("BoldFalseStillBold", {"bold=false"}, {K::Bold}, [](ComponentRecord& c) { c.bold = true; }),
        labelCase("BoldEmptyStillBold", {"Bold="}, {K::Bold}, [](ComponentRecord& c) { c.bold = true; }),
        labelCase("AlignRightAnyCase", {"align=RIGHT"}, {K::Align},
                  [](ComponentRecord& c) { c.align = Alignment::Right; }),
        labelCase("AlignCenter", {"align=Center"}, {K::Align}, [](ComponentRecord& c) { c.align = Alignment::Center; }),
        labelCase("AlignLeftChangesNothing", {"align=right", "align=left"}, {K::Align, K::Align},
                  [](ComponentRecord& c) { c.align = Alignment::Right; }),
        labelCase("AlignUnknownChangesNothing", {"align=center", "align= right"}, {K::Align, K::Align},
                  [](ComponentRecord& c) { c.align = Alignment::Center; }),
        labelCase("EventIsStored", {"event=Never"}, {K::Event}, [](ComponentRecord& c) { c.event = "Never"; }),
        labelCase("KeysOfOtherKindsIgnored", {"text=t", "readonly=true", "line=l", "columns=x", "value=x"}, {}, {}),
    }),
    caseName);

// Like labelCase but for any kind, taking the block keyword from the kind table; these cases
// expect no error.
ReaderCase kindCase(std::string description, ComponentKind kind, std::vector<std::string> keys, std::vector<K> order,
                    std::function<void(ComponentRecord&)> fill) {
    std::string text = "control=" + std::string(componentKindInfo(kind).keyword) + "\r\npage=-1\r\n";
    for (const std::string& key : keys) text += key + "\r\n";
    return {std::move(description), text,
            [kind, order, fill](ProjectModel& m) { m.components = {comp(kind, -1, order, fill)}; }};
}

// The other kinds' value rules.
INSTANTIATE_TEST_SUITE_P(
    Values, ReaderCases,
    testing::ValuesIn(std::vector<ReaderCase>{
        kindCase("EditText", ComponentKind::Edit, {"text=  spaced = Text "}, {K::Text},
                 [](ComponentRecord& c) { c.text = "  spaced = Text "; }),
        kindCase("ReadOnlyTrueAnyCase", ComponentKind::Edit, {"readonly=TRUE"}, {K::ReadOnly},
                 [](ComponentRecord& c) { c.readOnly = true; }),
        kindCase("ReadOnlyYesClears", ComponentKind::Edit, {"readonly=true", "readonly=yes"},
                 {K::ReadOnly, K::ReadOnly}, [](ComponentRecord&) {}),
        kindCase("ReadOnlySpacedTrueClears", ComponentKind::Memo, {"readonly=true "}, {K::ReadOnly},
                 [](ComponentRecord&) {}),
        kindCase("EditIgnoresLine", ComponentKind::Edit, {"line=x", "scrollbars=both"}, {}, [](ComponentRecord&) {}),
        kindCase("MemoIgnoresText", ComponentKind::Memo, {"text=x", "caption=y"}, {}, [](ComponentRecord&) {}),
        kindCase("MemoLinesIncludingEmpty", ComponentKind::Memo, {"line=first", "line=", "line= third "},
                 {K::Line, K::Line, K::Line}, [](ComponentRecord& c) { c.lines = {"first", "", " third "}; }),
        kindCase("ScrollBarsBothAnyCase", ComponentKind::Memo, {"scrollbars=Both"}, {K::ScrollBars},
                 [](ComponentRecord& c) { c.scrollBars = ScrollBars::Both; }),
        kindCase("ScrollBarsHorizontal", ComponentKind::Memo, {"scrollbars=horizontal"}, {K::ScrollBars},
                 [](ComponentRecord& c) { c.scrollBars = ScrollBars::Horizontal; }),
        kindCase("ScrollBarsNoneChangesNothing", ComponentKind::Memo, {"scrollbars=vertical", "scrollbars=none"},
                 {K::ScrollBars, K::ScrollBars}, [](ComponentRecord& c) { c.scrollBars = ScrollBars::Vertical; }),
        kindCase("CheckedAnyCase", ComponentKind::CheckBox, {"caption=Gift wrap", "checked=True"},
                 {K::Caption, K::Checked}, [](ComponentRecord& c) {
                     // "True" in any case sets checked. Earlier cases show that readonly is set
                     // only by "true" in any case, with "yes" or a trailing space clearing it.
                     c.caption = "Gift wrap";
                     c.checked = true;
                 }),
        kindCase("CheckedOtherwiseFalse", ComponentKind::CheckBox, {"checked=1"}, {K::Checked},
                 [](ComponentRecord&) {}),
        kindCase("ListBoxHasNoSelection", ComponentKind::ListBox, {"line=a", "line=b", "line=c"},
                 {K::Line, K::Line, K::Line}, [](ComponentRecord& c) { c.lines = {"a", "b", "c"}; }),
        kindCase("ComboBoxSelectsTheFirstItem", ComponentKind::ComboBox, {"line=a", "line=b", "line=c"},
                 {K::Line, K::Line, K::Line}, [](ComponentRecord& c) {
                     // A combo box with items selects index 0. The next case shows that a combo
                     // box without items keeps the default, and a list box never selects.
                     c.lines = {"a", "b", "c"};
                     c.itemIndex = 0;
                 }),
        kindCase("ComboBoxWithoutItemsHasNoSelection", ComponentKind::ComboBox, {"name=C"}, {K::Name},
                 [](ComponentRecord& c) { c.name = "C"; }),
        kindCase("RadioGroup", ComponentKind::RadioGroup, {"caption=Pay by", "columns=2", "line=Card", "line=Cash"},
                 {K::Caption, K::Columns, K::Line, K::Line}, [](ComponentRecord& c) {
                     // A radio group with items selects the first one, just like a combo box, and
                     // columns are stored as read.
                     c.caption = "Pay by";
                     c.columns = 2;
                     c.lines = {"Card", "Cash"};
                     c.itemIndex = 0;
                 }),
        kindCase("ColumnsStoredAsRead", ComponentKind::RadioGroup, {"columns=40"}, {K::Columns},
                 [](ComponentRecord& c) { c.columns = 40; }),
        kindCase("SpinValueClampedToMaximum", ComponentKind::SpinEdit, {"minvalue=1", "maxvalue=12", "value=20"},
                 {K::MinValue, K::MaxValue, K::Value}, [](ComponentRecord& c) {
                     // The value is applied after both limits, so 20 is clamped down to the
                     // maximum of 12.
                     c.minValue = 1;
                     c.maxValue = 12;
                     c.value = 12;
                 }),
        kindCase("SpinValueClampedToMinimum", ComponentKind::SpinEdit, {"minvalue=1", "maxvalue=12", "value=-3"},
                 {K::MinValue, K::MaxValue, K::Value}, [](ComponentRecord& c) {
                     // Likewise, -3 is raised to the minimum of 1.
                     c.minValue = 1;
                     c.maxValue = 12;
                     c.value = 1;
                 }),
        kindCase("SpinEqualLimitsDoNotClamp", ComponentKind::SpinEdit, {"minvalue=0", "maxvalue=0", "value=20"},
                 {K::MinValue, K::MaxValue, K::Value}, [](ComponentRecord& c) { c.value = 20; }),
        kindCase("SpinEqualNonZeroLimitsDoNotClamp", ComponentKind::SpinEdit,
                 {"minvalue=5", "maxvalue=5", "value=-20"}, {K::MinValue, K::MaxValue, K::Value},
                 [](ComponentRecord& c) {
                     // Equal limits, whether 0 and 0 or 5 and 5, switch clamping off, so -20
                     // stays.
                     c.minValue = 5;
                     c.maxValue = 5;
                     c.value = -20;
                 }),
        // Limits the wrong way round: the lower one wins whatever the value,
        // so reading the written value again gives the same value.
        kindCase("SpinInvertedLimitsValueBelowBoth", ComponentKind::SpinEdit,
                 {"minvalue=99", "maxvalue=10", "value=0"}, {K::MinValue, K::MaxValue, K::Value},
                 [](ComponentRecord& c) {
                     // With minvalue above maxvalue the value always ends equal to minvalue: 0,
                     // 50, 99 and 500 all read as 99.
                     c.minValue = 99;
                     c.maxValue = 10;
                     c.value = 99;
                 }),
        kindCase("SpinInvertedLimitsValueAboveBoth", ComponentKind::SpinEdit,
                 {"minvalue=99", "maxvalue=10", "value=500"}, {K::MinValue, K::MaxValue, K::Value},
                 [](ComponentRecord& c) {
                     c.minValue = 99;
                     c.maxValue = 10;
                     c.value = 99;
                 }),
        kindCase("SpinInvertedLimitsValueBetween", ComponentKind::SpinEdit,
                 {"minvalue=99", "maxvalue=10", "value=50"}, {K::MinValue, K::MaxValue, K::Value},
                 [](ComponentRecord& c) {
                     c.minValue = 99;
                     c.maxValue = 10;
                     c.value = 99;
                 }),
        kindCase("SpinInvertedLimitsValueOnTheLowerLimit", ComponentKind::SpinEdit,
                 {"minvalue=99", "maxvalue=10", "value=99"}, {K::MinValue, K::MaxValue, K::Value},
                 [](ComponentRecord& c) {
                     c.minValue = 99;
                     c.maxValue = 10;
                     c.value = 99;
                 }),
        kindCase("SpinLimitsReadLaterLeaveTheValue", ComponentKind::SpinEdit,
                 {"value=20", "minvalue=1", "maxvalue=12"}, {K::Value, K::MinValue, K::MaxValue},
                 [](ComponentRecord& c) {
                     // Limits read after the value do not clamp it; clamping applies only when the
                     // value line is read.
                     c.value = 20;
                     c.minValue = 1;
                     c.maxValue = 12;
                 }),
        kindCase("SpinCrossedLimitsTestTheMinimumFirst", ComponentKind::SpinEdit,
                 {"minvalue=10", "maxvalue=5", "value=7"}, {K::MinValue, K::MaxValue, K::Value},
                 [](ComponentRecord& c) {
                     // The limits 10 and 5 with value 7 give 10, the minvalue, in line with the
                     // inverted cases above.
                     c.minValue = 10;
                     c.maxValue = 5;
                     c.value = 10;
                 }),
        kindCase("SpinValueInRange", ComponentKind::SpinEdit, {"minvalue=-10", "maxvalue=$10", "value=-$A"},
                 {K::MinValue, K::MaxValue, K::Value}, [](ComponentRecord& c) {
                     // "$10" is hex 16 and "-$A" is -10 with the sign before the dollar. That lies
                     // inside -10..16, so it stays.
                     c.minValue = -10;
                     c.maxValue = 16;
                     c.value = -10;
                 }),
        kindCase("ButtonPositionAndSize", ComponentKind::Button,
                 {"left=-8", "top=  16", "width=+75", "height=$19", "event=Buy"},
                 {K::Left, K::Top, K::Width, K::Height, K::Event}, [](ComponentRecord& c) {
                     // A leading space, a plus sign and hex "$19" (25) are accepted, whereas
                     // BadTabWidth shows a value with a trailing space failing.
                     c.left = -8;
                     c.top = 16;
                     c.width = 75;
                     c.height = 25;
                     c.event = "Buy";
                 }),
    }),
    caseName);

// Checks the exact wording of both reader error messages, including empty quotes for an empty
// value.
TEST(ProjectReader, ErrorMessages) {
    EXPECT_EQ(invalidIntegerMessage("abc"), "'abc' is not a valid integer value");
    EXPECT_EQ(invalidIntegerMessage(""), "'' is not a valid integer value");
    EXPECT_EQ(listIndexMessage(3), "List index out of bounds (3)");
}

// A text with `blocks` component blocks and `scripts` script blocks, then a
// form block that shows reading went on to the end.
std::string manyBlocks(int components, int scripts) {
    std::string text;
    for (int i = 1; i <= scripts; ++i)
        text += "control=script\r\nname=S" + std::to_string(i) + "\r\nline=L" + std::to_string(i) + "\r\n";
    for (int i = 1; i <= components; ++i) text += "control=edit\r\npage=-1\r\nname=E" + std::to_string(i) + "\r\n";
    // Keys before a page line of a dropped block must not reach component 256.
    text += "control=edit\r\nname=Stray\r\ntext=stray\r\n";
    // The final form caption can only be "end" if reading reached the last block.
    text += "control=form\r\ncaption=end\r\n";
    return text;
}

// errorLine is the 1-based line of the failing key, counting lone CR and LF breaks and not the
// byte-order mark. errorKey is spelled as in the text; a read without error gives 0 and an empty
// key.
TEST(ProjectReader, ReadErrorsGiveTheirLineAndKey) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t line;
        std::string key;
    };
    const Case cases[] = {
        {"form key", "control=form\r\ncaption=x\r\nWidth=abc\r\n", 3, "Width"},
        {"page after lone CR and LF breaks", "control=form\rpage=A\n\ncontrol=edit\r\npage=4\r\n", 5, "page"},
        {"after a byte-order mark and a NUL",
         "\xEF\xBB\xBF"
         "control=form\r\ncaption=a\0b\r\nleft=1\r\nheight=$\r\n"s,
         4, "height"},
        {"component key", "control=form\r\ncontrol=label\r\npage=-1\r\nfontHeight=1O\r\ncaption=z\r\n", 4,
         "fontHeight"},
        {"no error", "control=form\r\nwidth=5\r\n", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Designer mode is used for every case here.
        const ReadResult result = readProjectText(c.text, ReadOptions{ReaderMode::Designer});
        EXPECT_EQ(result.ok(), c.line == 0) << result.error;
        EXPECT_EQ(result.errorLine, c.line);
        EXPECT_EQ(result.errorKey, c.key);
    }
}

TEST(ProjectReader, NotesTheLineOfEachComponent) {
    const std::string text =
        "\xEF\xBB\xBF"
        "control=form\r\npage=A\rcontrol=edit\npage=0\r\npage=-1\r\n\r\ncontrol=label\r\nname=x\r\npage=0\r\n";
    const ReadResult result = readProjectText(text, ReadOptions{ReaderMode::Designer});
    ASSERT_TRUE(result.ok()) << result.error;
    ASSERT_EQ(result.model.components.size(), 3u);
    EXPECT_EQ(result.componentLines, (std::vector<std::size_t>{4, 5, 9}));
    // Dropped components have no line; the kept ones keep theirs.
    const ReadResult full = readProjectText(manyBlocks(258, 0));
    ASSERT_EQ(full.componentLines.size(), 256u);
    EXPECT_EQ(full.componentLines.front(), 2u);
    EXPECT_EQ(full.componentLines.back(), 256u * 3 - 1);
}

// hasForm is true only when some line reads "control=form" in any case. The line may come after a
// byte-order mark, junk or a read error. "formal" and UTF-16 bytes with NULs between the
// characters do not match.
TEST(ProjectReader, OnlyATextWithAFormLineIsAProject) {
    const std::pair<std::string, bool> cases[] = {
        {"", false},
        {"just some words\r\nwith=signs\r\n", false},
        {"control=label\r\npage=-1\r\ncaption=no form\r\n", false},
        {"c\0o\0n\0t\0r\0o\0l\0=\0f\0o\0r\0m\0\r\0\n\0"s, false},  // UTF-16
        {"control=formal\r\n", false},
        {"control=form", true},
        {"\xEF\xBB\xBF"
         "CONTROL=Form\r\n",
         true},
        {"junk\r\ncontrol=label\r\npage=-1\r\ncontrol=form\r\n", true},
        // The form line counts also where it stands after a read error.
        {"control=label\r\npage=x\r\ncontrol=form\r\n", true},
    };
    for (const auto& [text, isProject] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(readProjectText(text).hasForm, isProject);
    }
}

// The tables hold 256 components and 100 scripts, and each block past them is counted, so 300 and
// 120 drop 44 and 20.
TEST(ProjectReader, CountsWhatItLeavesOut) {
    struct Case {
        int components;
        int scripts;
        std::string extra;
        std::size_t droppedComponents;
        std::size_t droppedScripts;
        std::size_t unknown;
    };
    // The 256 full case adds two more page lines, giving two dropped components. "rocket", an
    // empty control value and "ROCKET" (lowercased to rocket) are three unknown blocks.
    const Case cases[] = {
        {256, 100, "", 0, 0, 0},
        {257, 101, "", 1, 1, 0},
        {300, 120, "", 44, 20, 0},
        // Every page line of a full table is one component more; a second
        // one in the same block too.
        {256, 0, "control=edit\r\npage=-1\r\npage=-1\r\n", 2, 0, 0},
        {1, 1, "control=rocket\r\npage=-1\r\ncontrol=\r\ncontrol=ROCKET\r\n", 0, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.components) + " " + std::to_string(c.scripts) + " " + c.extra);
        const ReadResult result = readProjectText(manyBlocks(c.components, c.scripts) + c.extra);
        EXPECT_EQ(result.droppedComponents, c.droppedComponents);
        EXPECT_EQ(result.droppedScripts, c.droppedScripts);
        EXPECT_EQ(result.unknownBlocks, c.unknown);
        // droppedAny is true when any of the three counts is nonzero.
        EXPECT_EQ(result.droppedAny(), c.droppedComponents + c.droppedScripts + c.unknown > 0);
    }
}

// Overflowing both tables is no error in either mode, and reading still reaches the final caption.
// The stray keys follow dropped components, so component 256 keeps name E256, an empty text and
// the keyOrder Page, Name.
TEST(ProjectReader, TablesNeverOverflow) {
    for (const ReaderMode mode : {ReaderMode::Runtime, ReaderMode::Designer}) {
        SCOPED_TRACE(mode == ReaderMode::Runtime ? "runtime" : "designer");
        const ReadResult result = readProjectText(manyBlocks(300, 120), ReadOptions{mode});
        EXPECT_EQ(result.error, "");
        EXPECT_EQ(result.model.form.caption, "end");
        ASSERT_EQ(result.model.scripts.size(), 100u);
        EXPECT_EQ(result.model.scripts.back(), (ScriptRecord{"S100", {"L100"}}));
        ASSERT_EQ(result.model.components.size(), 256u);
        EXPECT_EQ(result.model.components.back().name, "E256");
        EXPECT_EQ(result.model.components.back().text, "");
        EXPECT_EQ(result.model.components.back().keyOrder, (std::vector<K>{K::Page, K::Name}));
    }
}

// With exactly 256 components no component is dropped, so the stray block's keys overwrite
// component 256's name and set its text.
TEST(ProjectReader, ExactlyFullTablesReadEveryBlock) {
    const ReadResult result = readProjectText(manyBlocks(256, 100));
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.model.scripts.size(), 100u);
    ASSERT_EQ(result.model.components.size(), 256u);
    // The stray keys precede a page line that never comes: they belong to
    // component 256, as keys before a page line always do.
    EXPECT_EQ(result.model.components.back().name, "Stray");
    EXPECT_EQ(result.model.components.back().text, "stray");
}

// Page lines past a full table are counted as dropped without checking their value, so neither
// page 99 nor "bad" raises an error.
TEST(ProjectReader, DroppedComponentsNeverReportPageErrors) {
    std::string text = manyBlocks(256, 0);
    text += "control=edit\r\npage=99\r\ncontrol=edit\r\npage=bad\r\n";
    const ReadResult result = readProjectText(text);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.model.components.size(), 256u);
}

}  // namespace
}  // namespace formsmith
