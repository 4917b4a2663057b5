// The project text writer: exact text of a small project, the key order of
// every kind, the optional keys and the colour spelling.
#include "core/project/project_writer.h"
#include "core/project/project_reader.h"

#include "project_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace formsmith {
namespace {

// Binary mode keeps each CR LF as stored, so the golden text compares byte for byte. A file that
// cannot be opened yields an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ComponentRecord makeComponent(ComponentKind kind, std::int32_t page, std::string name) {
    ComponentRecord c;
    c.kind = kind;
    c.page = page;
    c.name = std::move(name);
    return c;
}

// The project whose text is tests/data/project/small_form.fss.
ProjectModel smallProject() {
    // Five components on two pages, listed out of page order (0, 0, 1, 0, 1), plus one script with
    // no lines. exitEvent is left at its default.
    ProjectModel m;
    m.form.width = 400;
    m.form.height = 300;
    m.form.caption = "Order Form";
    m.form.startEvent = "Init";
    m.form.pageEvent = "Flip";
    // Code 1 is one of the two decimal codes both reader modes keep, so the golden file reads back
    // the same in either mode.
    m.form.decimal = 1;
    m.pages = {"Goods", "Pay now"};
    m.scripts = {{"Init", {"Assign(v01, 0)", "GoToIf(v01, =, 0, Done)"}}, {"Total", {}}};

    ComponentRecord title = makeComponent(ComponentKind::Label, 0, "Title");
    title.left = 8;
    title.top = 8;
    title.caption = "Welcome to my shop";
    // A negative font height is written and read back unchanged.
    title.fontHeight = -13;
    title.fontName = "Arial";
    title.color = 0xFF;
    title.width = 120;
    title.height = 16;
    title.bold = true;
    // Bold and centred alignment make Title write both optional keys; Note leaves them at their
    // defaults and writes neither.
    title.align = Alignment::Center;

    ComponentRecord qty = makeComponent(ComponentKind::Edit, 0, "Qty");
    qty.event = "Total";
    qty.left = 8;
    qty.top = 32;
    qty.width = 121;
    qty.height = 25;
    qty.readOnly = true;
    qty.text = "1";

    ComponentRecord card = makeComponent(ComponentKind::ComboBox, 1, "Card");
    card.left = 8;
    card.top = 8;
    card.width = 145;
    card.height = 25;
    card.lines = {"Visa", "Master Card"};
    // 0 is the index the reader derives for a list with items, so reading the golden file back
    // gives the same model.
    card.itemIndex = 0;

    ComponentRecord count = makeComponent(ComponentKind::SpinEdit, 0, "Count");
    count.event = "Total";
    count.left = 8;
    count.top = 64;
    count.width = 121;
    count.height = 25;
    count.minValue = -5;
    count.maxValue = 10;
    // -2 lies within -5..10, so the written value is not clamped.
    count.value = -2;

    ComponentRecord note = makeComponent(ComponentKind::Label, 1, "Note");
    note.left = 16;
    note.top = 40;
    note.caption = "Thank you";
    note.width = 60;
    note.height = 13;

    m.components = {title, qty, card, count, note};
    return m;
}

TEST(ProjectWriter, SmallProjectMatchesTheGoldenFile) {
    const std::string golden = readFile(FORMSMITH_TEST_DATA "/project/small_form.fss");
    // Catches a missing data file, which readFile turns into an empty string that would otherwise
    // show only as a text mismatch.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(writeProjectText(smallProject()), golden);
}

TEST(ProjectWriter, GoldenFileReadsBackAsTheSmallProject) {
    const ReadResult read = readProjectText(readFile(FORMSMITH_TEST_DATA "/project/small_form.fss"));
    ASSERT_EQ(read.error, "");
    ProjectModel expected = smallProject();
    // The reader marks these present because the form block always writes them.
    expected.form.hasWidth = expected.form.hasHeight = expected.form.hasCaption = true;
    using K = ComponentKey;
    // In label order, caption, font and colour come before the size keys. Bold and Align follow
    // only for Title, the one label that sets them.
    const std::vector<K> labelKeys{K::Page,       K::Name,     K::Left,  K::Top,   K::Caption,
                                   K::FontHeight, K::FontName, K::Color, K::Width, K::Height};
    expected.components[0].keyOrder = labelKeys;
    expected.components[0].keyOrder.insert(expected.components[0].keyOrder.end(), {K::Bold, K::Align});
    expected.components[1].keyOrder = {K::Page,  K::Name,   K::Event,    K::Left, K::Top,
                                       K::Width, K::Height, K::ReadOnly, K::Text};
    // One Line key per list item: two here, for "Visa" and "Master Card".
    expected.components[2].keyOrder = {K::Page,  K::Name,   K::Event, K::Left, K::Top,
                                       K::Width, K::Height, K::Line,  K::Line};
    expected.components[3].keyOrder = {K::Page,  K::Name,   K::Event,    K::Left,     K::Top,
                                       K::Width, K::Height, K::MinValue, K::MaxValue, K::Value};
    expected.components[4].keyOrder = labelKeys;
    EXPECT_EQ(read.model, expected);
}

TEST(ProjectWriter, TextIsTheLinesEachEndedByCrLf) {
    const std::vector<std::string> lines = writeProjectLines(smallProject());
    std::string joined;
    // Every line, the last included, ends in CR LF.
    for (const std::string& line : lines) joined += line + "\r\n";
    EXPECT_EQ(writeProjectText(smallProject()), joined);
}

TEST(ProjectWriter, EmptyProjectWritesTheFormBlockOnly) {
    // The form block is nine lines even for an empty model, which is why WriterKeyOrder strips
    // nine lines.
    EXPECT_EQ(writeProjectText(ProjectModel{}),
              joinCrLf({"control=form", "width=0", "height=0", "caption=", "tabwidth=0",
                        "startevent=", "exitevent=", "pageevent=", "decimal=0"}));
}

// Each kind with every optional key set, written by hand from the key tables.
struct KindCase {
    ComponentKind kind;
    std::vector<std::string> lines;
};

ComponentRecord everythingSet(ComponentKind kind) {
    // Every field is set for every kind, so each expected block shows exactly which fields that
    // kind writes and in what order. Page -1 appears as "page=-1".
    ComponentRecord c = makeComponent(kind, -1, "N");
    c.event = "Ev";
    c.left = -3;
    c.top = 4;
    c.width = 50;
    c.height = 20;
    c.caption = "Cap";
    c.fontName = "Courier New";
    c.fontHeight = 20;
    c.color = 0x00123456;
    c.bold = true;
    c.align = Alignment::Right;
    c.text = "Txt";
    c.readOnly = true;
    c.scrollBars = ScrollBars::Both;
    c.checked = true;
    c.columns = 3;
    c.lines = {"a", "b"};
    c.minValue = 1;
    c.maxValue = 9;
    c.value = 5;
    return c;
}

class WriterKeyOrder : public testing::TestWithParam<KindCase> {};

TEST_P(WriterKeyOrder, WritesTheKindsKeysInOrder) {
    ProjectModel m;
    m.components = {everythingSet(GetParam().kind)};
    std::vector<std::string> lines = writeProjectLines(m);
    ASSERT_GE(lines.size(), 9u);
    // Removes the nine-line form block, leaving only the component's block.
    lines.erase(lines.begin(), lines.begin() + 9);  // the form block
    EXPECT_EQ(lines, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Kinds, WriterKeyOrder,
                         testing::ValuesIn(std::vector<KindCase>{
                             {ComponentKind::Label,
                              {"control=label", "page=-1", "name=N", "left=-3", "top=4", "caption=Cap", "fontheight=20",
                               "fontname=Courier New", "color=$123456", "width=50", "height=20", "bold=true",
                               "align=right"}},
                             {ComponentKind::Edit,
                              {"control=edit", "page=-1", "name=N", "event=Ev", "left=-3", "top=4", "width=50",
                               "height=20", "readonly=true", "text=Txt"}},
                             {ComponentKind::Memo,
                              {"control=memo", "page=-1", "name=N", "event=Ev", "left=-3", "top=4", "width=50",
                               "height=20", "readonly=true", "scrollbars=both", "line=a", "line=b"}},
                             {ComponentKind::Button,
                              {"control=button", "page=-1", "name=N", "event=Ev", "left=-3", "top=4", "width=50",
                               "height=20", "caption=Cap"}},
                             {ComponentKind::CheckBox,
                              {"control=checkbox", "page=-1", "name=N", "event=Ev", "left=-3", "top=4", "width=50",
                               "height=20", "caption=Cap", "checked=true"}},
                             {ComponentKind::ListBox,
                              {"control=listbox", "page=-1", "name=N", "event=Ev", "left=-3", "top=4", "width=50",
                               "height=20", "line=a", "line=b"}},
                             {ComponentKind::ComboBox,
                              {"control=combobox", "page=-1", "name=N", "event=Ev", "left=-3", "top=4", "width=50",
                               "height=20", "line=a", "line=b"}},
                             {ComponentKind::RadioGroup,
                              {"control=radiogroup", "page=-1", "name=N", "event=Ev", "left=-3", "top=4", "width=50",
                               "height=20", "caption=Cap", "columns=3", "line=a", "line=b"}},
                             {ComponentKind::SpinEdit,
                              {"control=spinedit", "page=-1", "name=N", "event=Ev", "left=-3", "top=4", "width=50",
                               "height=20", "minvalue=1", "maxvalue=9", "value=5"}},
                         }));

// A value outside its limits (a text that gave the value before them) is
// written clamped, since the limits come first in what is written.
TEST(ProjectWriter, SpinValueIsWrittenAsItsLimitsClampIt) {
    // Each case gives the limits, the stored value and the last line the writer must produce.
    struct Case {
        std::int32_t minimum, maximum, value;
        const char* written;
    };
    // Covers a value inside the limits, above them and below them. With equal limits, -50 stays as
    // it is; with reversed limits 9..1, the value 5 is written as 9.
    for (const Case c : {Case{1, 9, 5, "value=5"}, Case{1, 9, 50, "value=9"}, Case{1, 9, -50, "value=1"},
                         Case{0, 0, -50, "value=-50"}, Case{9, 1, 5, "value=9"}}) {
        ProjectModel model;
        ComponentRecord spin;
        spin.kind = ComponentKind::SpinEdit;
        spin.name = "S";
        spin.minValue = c.minimum;
        spin.maxValue = c.maximum;
        spin.value = c.value;
        model.components.push_back(spin);
        const std::vector<std::string> lines = writeProjectLines(model);
        SCOPED_TRACE(c.value);
        ASSERT_FALSE(lines.empty());
        // The value line ends a spin box block, so lines.back() is the line under test.
        EXPECT_EQ(lines.back(), c.written);
        // Reading back must agree with clampSpinValue applied to the stored value and limits.
        EXPECT_EQ(readProjectText(writeProjectText(model)).model.components.at(0).value,
                  clampSpinValue(c.value, c.minimum, c.maximum));
    }
}

// The bracketed keys: written only when the flag is set or the setting is not
// the default.
struct OptionalKeyCase {
    std::string description;
    ComponentKind kind;
    // The captureless lambdas in the table below convert to this plain function pointer.
    void (*change)(ComponentRecord&);
    std::string line;  // the optional line expected, empty for none
};

// Names each instance after its description, so a failure shows which case broke.
std::string optionalKeyCaseName(const testing::TestParamInfo<OptionalKeyCase>& info) { return info.param.description; }

class WriterOptionalKeys : public testing::TestWithParam<OptionalKeyCase> {};

TEST_P(WriterOptionalKeys, WritesTheKeyOnlyWhenNotDefault) {
    const OptionalKeyCase& param = GetParam();
    ComponentRecord c = makeComponent(param.kind, -1, "N");
    param.change(c);
    ProjectModel m;
    m.components = {c};
    const std::vector<std::string> lines = writeProjectLines(m);
    // Only these five prefixes count as optional keys. Every other line is ignored, so at most the
    // one expected line may be found.
    const std::vector<std::string> optionalKeys{"bold=", "align=", "readonly=", "scrollbars=", "checked="};
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        for (const std::string& key : optionalKeys) {
            // rfind(key, 0) == 0 is true only when the line starts with key.
            if (line.rfind(key, 0) == 0) found.push_back(line);
        }
    }
    const std::vector<std::string> expected =
        param.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{param.line};
    EXPECT_EQ(found, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriterOptionalKeys,
    testing::ValuesIn(std::vector<OptionalKeyCase>{
        {"LabelDefaults", ComponentKind::Label, [](ComponentRecord&) {}, ""},
        {"LabelBold", ComponentKind::Label, [](ComponentRecord& c) { c.bold = true; }, "bold=true"},
        {"LabelLeft", ComponentKind::Label, [](ComponentRecord& c) { c.align = Alignment::Left; }, ""},
        {"LabelRight", ComponentKind::Label, [](ComponentRecord& c) { c.align = Alignment::Right; }, "align=right"},
        {"LabelCenter", ComponentKind::Label, [](ComponentRecord& c) { c.align = Alignment::Center; }, "align=center"},
        {"EditNotReadOnly", ComponentKind::Edit, [](ComponentRecord&) {}, ""},
        {"EditReadOnly", ComponentKind::Edit, [](ComponentRecord& c) { c.readOnly = true; }, "readonly=true"},
        {"MemoPlain", ComponentKind::Memo, [](ComponentRecord&) {}, ""},
        {"MemoReadOnly", ComponentKind::Memo, [](ComponentRecord& c) { c.readOnly = true; }, "readonly=true"},
        {"MemoHorizontal", ComponentKind::Memo, [](ComponentRecord& c) { c.scrollBars = ScrollBars::Horizontal; },
         "scrollbars=horizontal"},
        {"MemoVertical", ComponentKind::Memo, [](ComponentRecord& c) { c.scrollBars = ScrollBars::Vertical; },
         "scrollbars=vertical"},
        {"MemoBoth", ComponentKind::Memo, [](ComponentRecord& c) { c.scrollBars = ScrollBars::Both; },
         "scrollbars=both"},
        {"CheckBoxUnchecked", ComponentKind::CheckBox, [](ComponentRecord&) {}, ""},
        {"CheckBoxChecked", ComponentKind::CheckBox, [](ComponentRecord& c) { c.checked = true; }, "checked=true"},
        // Fields of other kinds never leak into a block.
        {"ButtonIgnoresFlags", ComponentKind::Button,
         [](ComponentRecord& c) {
             // Setting every flag on a button must still write no optional key.
             c.bold = c.readOnly = c.checked = true;
             c.align = Alignment::Right;
             c.scrollBars = ScrollBars::Both;
         },
         ""},
    }),
    optionalKeyCaseName);

TEST(ProjectWriter, ColourSpelling) {
    // Colours are written as '$' followed by upper-case hex of the 32-bit pattern, padded to at
    // least six digits. So 0x000000FF gives "$0000FF", while 0x01000000 gives seven digits,
    // "$1000000".
    const std::vector<std::pair<std::uint32_t, std::string>> cases{
        {0x00000000u, "$000000"},   {0x000000FFu, "$0000FF"},   {0x00123456u, "$123456"},   {0x00ABCDEFu, "$ABCDEF"},
        {0x01000000u, "$1000000"},  {0x7FFFFFFFu, "$7FFFFFFF"}, {0x80000008u, "$80000008"}, {0x80000000u, "$80000000"},
        {0x8000000Fu, "$8000000F"}, {0xFFFFFFFFu, "$FFFFFFFF"},
    };
    for (const auto& [bits, text] : cases) {
        SCOPED_TRACE(text);
        // Patterns above 0x7FFFFFFF become negative int32 values with the same bits, and must
        // still print as their unsigned hex.
        EXPECT_EQ(formatColorValue(static_cast<std::int32_t>(bits)), text);
    }
}

TEST(ProjectWriter, IntegersAndFormKeys) {
    ProjectModel m;
    // The int32 limits must be written in full decimal, sign included.
    m.form.width = -2147483647 - 1;
    m.form.height = 2147483647;
    m.form.tabWidth = -7;
    m.form.decimal = std::nullopt;  // the system setting is saved as the point
    const std::vector<std::string> lines = writeProjectLines(m);
    EXPECT_EQ(lines[1], "width=-2147483648");
    EXPECT_EQ(lines[2], "height=2147483647");
    EXPECT_EQ(lines[4], "tabwidth=-7");
    EXPECT_EQ(lines[8], "decimal=0");
    m.form.decimal = 1;
    EXPECT_EQ(writeProjectLines(m)[8], "decimal=1");
}

TEST(ProjectWriter, ComponentsStayInModelOrderAcrossPages) {
    ProjectModel m;
    m.pages = {"One", "Two"};
    m.components = {makeComponent(ComponentKind::Button, 1, "B"), makeComponent(ComponentKind::Edit, 0, "E"),
                    makeComponent(ComponentKind::Button, 1, "C")};
    std::vector<std::string> names;
    for (const std::string& line : writeProjectLines(m)) {
        // Keeps page and name lines only. The first two page lines are the page titles, written
        // before any component.
        if (line.rfind("name=", 0) == 0 || line.rfind("page=", 0) == 0) names.push_back(line);
    }
    // Components keep model order (page 1, then 0, then 1 again) and are not grouped by page.
    EXPECT_EQ(names, (std::vector<std::string>{"page=One", "page=Two", "page=1", "name=B", "page=0", "name=E", "page=1",
                                               "name=C"}));
}

TEST(ProjectWriter, ComponentOfUnknownKindIsLeftOut) {
    ProjectModel m;
    // Kinds 0 and 10 lie outside the kinds the writer knows. Both are dropped, while the button
    // between them is still written.
    m.components = {makeComponent(static_cast<ComponentKind>(0), -1, "Bad"),
                    makeComponent(ComponentKind::Button, -1, "Good"),
                    makeComponent(static_cast<ComponentKind>(10), -1, "Bad2")};
    const std::string text = writeProjectText(m);
    // Searching for "Bad" also rules out "Bad2".
    EXPECT_EQ(text.find("Bad"), std::string::npos);
    EXPECT_NE(text.find("control=button\r\npage=-1\r\nname=Good\r\n"), std::string::npos);
}

TEST(ProjectWriter, ValuesAreWrittenUnchanged) {
    ProjectModel m;
    // Leading and trailing spaces and an embedded '=' must survive writing unchanged.
    m.form.caption = "  a = b  ";
    // An empty script line must be written as "line=", and a line's leading space must be kept.
    m.scripts = {{"S", {"GoToIf(v01, =, 5, L1)", "", " x"}}};
    ComponentRecord edit = makeComponent(ComponentKind::Edit, -1, "E");
    edit.text =
        "Gr\xC3\xB6\xC3\x9F"
        "e \xE2\x82\xAC";  // UTF-8 passes through as bytes
    m.components = {edit};
    const std::string text = writeProjectText(m);
    EXPECT_NE(text.find("\r\ncaption=  a = b  \r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\ncontrol=script\r\nname=S\r\nline=GoToIf(v01, =, 5, L1)\r\nline=\r\nline= x\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("\r\ntext=Gr\xC3\xB6\xC3\x9F"
                        "e \xE2\x82\xAC\r\n"),
              std::string::npos);
}

}  // namespace
}  // namespace formsmith
