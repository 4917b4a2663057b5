// Write -> read round trips: every kind with its optional keys set and unset,
// with and without pages, and many random projects from a fixed seed.
#include "core/project/project_reader.h"
#include "core/project/project_writer.h"

#include "project_test_support.h"

#include <gtest/gtest.h>

#include <random>

namespace formsmith {
namespace {

// The keys of each component block of a written text, in text order, found by
// splitting the lines ourselves.
std::vector<std::vector<ComponentKey>> writtenComponentKeys(const std::vector<std::string>& lines) {
    // Each "control" line opens a new block. Only blocks whose control value is neither form nor
    // script get an entry, so the outer list lines up with the reader's component list, one entry
    // per written component.
    std::vector<std::vector<ComponentKey>> blocks;
    bool inComponent = false;
    for (const std::string& line : lines) {
        // A line with no '=' makes find return npos, so substr(0, npos) takes the whole line as
        // the key and npos + 1 wraps to 0, making the value the whole line too. Splitting at the
        // first '=' keeps a value such as "three = 3" in one piece.
        const std::size_t equals = line.find('=');
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == "control") {
            inComponent = value != "form" && value != "script";
            if (inComponent) blocks.emplace_back();
        } else if (inComponent) {
            // Every key inside a component block must be one the component key table knows. An
            // unknown key fails the test with its text shown and is left out of the block, so the
            // later comparison still runs.
            const std::optional<ComponentKey> k = findComponentKey(key);
            EXPECT_TRUE(k.has_value()) << key;
            if (k) blocks.back().push_back(*k);
        }
    }
    return blocks;
}

// What reading the written text must give back: the writer writes only the
// fields of each kind, the reader fills in what the text implies.
ProjectModel normalised(const ProjectModel& m, ReaderMode mode) {
    // Builds the expected model from fresh records, so a field a kind does not write keeps its
    // default. A value set only for another kind, as allFieldsSet does, is therefore expected to
    // vanish on reading. keyOrder is never filled here; expectRoundTrip clears it on the read side
    // instead.
    ProjectModel out;
    out.form = m.form;
    // The form block writes width, height and caption lines even for an empty project, so the
    // reader marks all three as present.
    out.form.hasWidth = out.form.hasHeight = out.form.hasCaption = true;
    // An unset decimal is written as "decimal=0", so it reads back as 0 rather than as unset.
    out.form.decimal = m.form.decimal.value_or(0);
    // The runtime reader keeps only the codes 0 and 1. For example, 2 is written as "decimal=2"
    // and reads back unset in Runtime mode but as 2 in Designer mode.
    if (mode == ReaderMode::Runtime && *out.form.decimal != 0 && *out.form.decimal != 1) out.form.decimal.reset();
    out.pages = m.pages;
    out.scripts = m.scripts;
    if (mode == ReaderMode::Designer) {
        // The designer keeps only the first 20 bytes of a script name; the runtime keeps the whole
        // name.
        for (ScriptRecord& s : out.scripts) s.name = s.name.substr(0, 20);
    }
    for (const ComponentRecord& c : m.components) {
        ComponentRecord n;
        n.kind = c.kind;
        n.page = c.page;
        n.name = c.name;
        n.left = c.left;
        n.top = c.top;
        n.width = c.width;
        n.height = c.height;
        // Label blocks have no event key, so a label's event reads back empty.
        if (c.kind != ComponentKind::Label) n.event = c.event;
        switch (c.kind) {
        case ComponentKind::Label:
            n.caption = c.caption;
            n.fontName = c.fontName;
            n.fontHeight = c.fontHeight;
            n.color = c.color;
            n.bold = c.bold;
            n.align = c.align;
            break;
        case ComponentKind::Edit:
            n.text = c.text;
            n.readOnly = c.readOnly;
            break;
        case ComponentKind::Memo:
            n.lines = c.lines;
            n.readOnly = c.readOnly;
            n.scrollBars = c.scrollBars;
            break;
        case ComponentKind::Button:
            n.caption = c.caption;
            break;
        case ComponentKind::CheckBox:
            n.caption = c.caption;
            n.checked = c.checked;
            break;
        case ComponentKind::ListBox:
            n.lines = c.lines;
            break;
        case ComponentKind::ComboBox:
            n.lines = c.lines;
            // The item index is not written: the reader picks 0 when there are items and -1 for an
            // empty list. So allFieldsSet's itemIndex of 2 is expected back as 0.
            n.itemIndex = c.lines.empty() ? -1 : 0;
            break;
        case ComponentKind::RadioGroup:
            n.caption = c.caption;
            n.columns = c.columns;
            n.lines = c.lines;
            n.itemIndex = c.lines.empty() ? -1 : 0;
            break;
        case ComponentKind::SpinEdit:
            n.minValue = c.minValue;
            n.maxValue = c.maxValue;
            // The spin box's clamping, which applies only with distinct limits.
            n.value = c.value;
            // Clamps against the maximum first, then the minimum. With reversed limits (min 9, max
            // 1), a value of 5 becomes min(5, 1) = 1 and then max(1, 9) = 9, the same "value=9"
            // the writer test expects. Equal limits leave any value unchanged.
            if (c.minValue != c.maxValue) n.value = std::min(n.value, c.maxValue);
            if (c.minValue != c.maxValue) n.value = std::max(n.value, c.minValue);
            break;
        }
        out.components.push_back(std::move(n));
    }
    return out;
}

void expectRoundTrip(const ProjectModel& model, ReaderMode mode) {
    // Lines and text come from separate calls: the lines give the expected key order, and the text
    // is what gets read.
    const std::vector<std::string> lines = writeProjectLines(model);
    const ReadResult result = readProjectText(writeProjectText(model), ReadOptions{mode});
    // A read error stops this model at once, since the checks below would index into a model that
    // may be incomplete.
    ASSERT_EQ(result.error, "");

    const auto keys = writtenComponentKeys(lines);
    // Must hold before the loop, which indexes read.components by block index.
    ASSERT_EQ(keys.size(), result.model.components.size());
    ProjectModel read = result.model;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The reader records each block's keys in the order it met them. This must match the
        // written order exactly, repeated keys such as one line key per item included.
        EXPECT_EQ(read.components[i].keyOrder, keys[i]) << "component " << i;
        // Cleared so the whole-model comparison below ignores key order, which normalised leaves
        // empty.
        read.components[i].keyOrder.clear();
    }
    EXPECT_EQ(read, normalised(model, mode));
}

// Sets every field whatever the kind, so each kind's round trip also shows that fields outside its
// key list are neither written nor read back.
ComponentRecord allFieldsSet(ComponentKind kind, std::int32_t page) {
    ComponentRecord c;
    c.kind = kind;
    c.page = page;
    c.name = std::string(componentKindInfo(kind).namePrefix) + "7";
    c.event = "OnIt";
    c.left = -12;
    c.top = 34;
    c.width = 56;
    c.height = 78;
    // A caption holding " = ", plus list items that are empty or contain '=', check that the
    // reader splits at the first '=' only.
    c.caption = "A caption = with sign";
    c.fontName = "Times New Roman";
    c.fontHeight = 17;
    c.color = 0x00FF8800;
    c.bold = true;
    c.align = Alignment::Center;
    c.text = " edit text ";
    c.readOnly = true;
    c.scrollBars = ScrollBars::Vertical;
    c.checked = true;
    c.columns = 4;
    c.lines = {"one", "", "three = 3"};
    c.itemIndex = 2;
    c.minValue = -100;
    c.maxValue = 100;
    // Lies within -100..100, so clamping leaves -42 unchanged for the spin box.
    c.value = -42;
    return c;
}

TEST(ProjectRoundTrip, EveryKindWithOptionalKeysSetAndUnset) {
    // Four combinations: without and with pages, each with only kind and page set or with every
    // field set. Each model is read in both modes.
    for (const bool withPages : {false, true}) {
        for (const bool set : {false, true}) {
            SCOPED_TRACE(std::string(withPages ? "pages, " : "no pages, ") + (set ? "set" : "unset"));
            ProjectModel m;
            m.form.width = 500;
            m.form.height = 400;
            m.form.caption = "Everything";
            if (withPages) m.pages = {"First", "Second"};
            int n = 0;
            for (const ComponentKindInfo& row : componentKinds()) {
                // With pages, components alternate between page 0 and page 1; without pages, every
                // component gets page -1.
                const std::int32_t page = withPages ? n++ % 2 : -1;
                ComponentRecord c;
                if (set) {
                    c = allFieldsSet(row.kind, page);
                } else {
                    c.kind = row.kind;
                    c.page = page;
                }
                m.components.push_back(c);
            }
            expectRoundTrip(m, ReaderMode::Runtime);
            expectRoundTrip(m, ReaderMode::Designer);
        }
    }
}

// One label per alignment and one memo per scroll bar setting, including the defaults that the
// writer leaves out of the text.
TEST(ProjectRoundTrip, AlignmentAndScrollBarChoices) {
    ProjectModel m;
    for (const Alignment align : {Alignment::Left, Alignment::Right, Alignment::Center}) {
        ComponentRecord c;
        c.kind = ComponentKind::Label;
        c.align = align;
        m.components.push_back(c);
    }
    for (const ScrollBars bars : {ScrollBars::None, ScrollBars::Horizontal, ScrollBars::Vertical, ScrollBars::Both}) {
        ComponentRecord c;
        c.kind = ComponentKind::Memo;
        c.scrollBars = bars;
        m.components.push_back(c);
    }
    expectRoundTrip(m, ReaderMode::Runtime);
}

// Random projects: texts full of "=", spaces, "$", signs and non-ASCII bytes,
// extreme numbers, any kind on any page.
class RandomProjects {
public:
    // A fixed seed gives the same sequence of projects on every run, so a failing project number
    // points at the same model each time.
    explicit RandomProjects(std::uint32_t seed) : m_rng(seed) {}

    ProjectModel next() {
        ProjectModel m;
        m.form.width = integer();
        m.form.height = integer();
        m.form.caption = text(30);
        m.form.tabWidth = integer();
        m.form.startEvent = text(25);
        m.form.exitEvent = text(25);
        m.form.pageEvent = text(25);
        // below(4) picks 0 or 1 as the stored code, 2 to set decimal explicitly unset, and 3 to
        // leave the field as the fresh model has it.
        const int decimal = below(4);
        if (decimal < 3) m.form.decimal = decimal == 2 ? std::optional<std::int32_t>() : decimal;
        for (int i = below(4); i > 0; --i) m.pages.push_back(text(20));
        for (int i = below(6); i > 0; --i) m.scripts.push_back({text(26), list(5, 40)});
        // The page count is passed so each component can take a valid page index or, sometimes, a
        // negative page.
        for (int i = below(14); i > 0; --i)
            m.components.push_back(component(static_cast<std::int32_t>(m.pages.size())));
        return m;
    }

private:
    // Uniform over 0..n-1 inclusive, so n must be at least 1.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

    // One draw in four is small (-20..20) and one in four is taken from the extremes table. The
    // remaining two of the four outcomes fall to the default case, a full 32-bit draw.
    std::int32_t integer() {
        switch (below(4)) {
        case 0:
            return std::uniform_int_distribution<std::int32_t>(-20, 20)(m_rng);
        case 1: {
            const std::int32_t extremes[] = {0, -1, 2147483647, -2147483647 - 1, -2147483647, 2147483646};
            return extremes[below(6)];
        }
        default:
            return static_cast<std::int32_t>(m_rng());
        }
    }

    // Builds a string from up to maxLength pieces, so maxLength counts pieces, not bytes, and a
    // draw of 0 gives the empty string. Pieces that look like whole lines, such as "control=form"
    // or "page=0", check that the reader treats them as plain values after the first '='.
    std::string text(int maxLength) {
        static const std::vector<std::string> pieces{"a",
                                                     "Z",
                                                     "q",
                                                     "0",
                                                     "9",
                                                     " ",
                                                     "  ",
                                                     "=",
                                                     "==",
                                                     "$",
                                                     "$FF",
                                                     "-",
                                                     "+",
                                                     ".",
                                                     ",",
                                                     "\t",
                                                     "(",
                                                     ")",
                                                     "control=form",
                                                     "page=0",
                                                     "\xC3\xA9",
                                                     "\xE2\x82\xAC",
                                                     "\xFF",
                                                     "\x80",
                                                     "\x01",
                                                     "TRUE",
                                                     "line="};
        std::string s;
        // below(maxLength + 1) allows anywhere from 0 through maxLength pieces.
        for (int i = below(maxLength + 1); i > 0; --i)
            s += pieces[static_cast<std::size_t>(below(static_cast<int>(pieces.size())))];
        return s;
    }

    std::vector<std::string> list(int maxCount, int maxLength) {
        std::vector<std::string> lines;
        for (int i = below(maxCount + 1); i > 0; --i) lines.push_back(text(maxLength));
        return lines;
    }

    ComponentRecord component(std::int32_t pageCount) {
        ComponentRecord c;
        // Only kinds 1 through 9 are drawn; the writer test uses 0 and 10 as kinds the writer
        // leaves out.
        c.kind = static_cast<ComponentKind>(1 + below(9));
        // With no pages, or one time in five, the page is -1, -2 or -3; otherwise it is a valid
        // page index.
        c.page = pageCount == 0 || below(5) == 0 ? -1 - below(3) : below(pageCount);
        c.name = text(20);
        c.event = text(20);
        c.left = integer();
        c.top = integer();
        c.width = integer();
        c.height = integer();
        c.caption = text(20);
        c.fontName = text(10);
        c.fontHeight = integer();
        c.color = integer();
        c.bold = below(2) == 1;
        c.align = static_cast<Alignment>(below(3));
        c.text = text(20);
        c.readOnly = below(2) == 1;
        c.scrollBars = static_cast<ScrollBars>(below(4));
        c.checked = below(2) == 1;
        c.columns = integer();
        c.lines = list(6, 15);
        c.minValue = integer();
        // Gives equal limits one time in four, so the no-clamp path for the spin value is
        // exercised often.
        c.maxValue = below(4) == 0 ? c.minValue : integer();
        c.value = integer();
        return c;
    }

    std::mt19937 m_rng;
};

TEST(ProjectRoundTrip, RandomProjects) {
    // 400 projects, read in Runtime mode for even indexes and Designer mode for odd ones.
    RandomProjects generator(20240611u);
    for (int i = 0; i < 400; ++i) {
        const ProjectModel m = generator.next();
        SCOPED_TRACE("project " + std::to_string(i));
        expectRoundTrip(m, i % 2 == 0 ? ReaderMode::Runtime : ReaderMode::Designer);
        // Stops at the first failing project, so only that project's printed model is reported.
        if (HasFatalFailure() || HasNonfatalFailure()) break;  // one failing project is enough to read
    }
}

// Reads the same written text in both modes, showing the two differences normalised models: which
// decimal codes survive and how long a script name may be.
TEST(ProjectRoundTrip, DesignerAndRuntimeReadTheSameTextDifferently) {
    ProjectModel m;
    m.form.decimal = 2;  // only the designer keeps an unknown code
    // The name is 26 bytes long, so the designer keeps only its first 20.
    m.scripts = {{"ThisNameIsLongerThanTwenty", {"x"}}};
    const std::string text = writeProjectText(m);

    const ReadResult designer = readProjectText(text, ReadOptions{ReaderMode::Designer});
    const ReadResult runtime = readProjectText(text, ReadOptions{ReaderMode::Runtime});
    ASSERT_EQ(designer.error, "");
    ASSERT_EQ(runtime.error, "");
    EXPECT_EQ(designer.model.form.decimal, 2);
    EXPECT_EQ(runtime.model.form.decimal, std::nullopt);
    EXPECT_EQ(designer.model.scripts[0].name, "ThisNameIsLongerThan");
    EXPECT_EQ(runtime.model.scripts[0].name, "ThisNameIsLongerThanTwenty");
}

}  // namespace
}  // namespace formsmith
