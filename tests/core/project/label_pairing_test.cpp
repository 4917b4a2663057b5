// The label rule: worked arrangements of labels and fields, each with the
// name every input control gets, then the example order form as shipped.
#include "core/project/label_pairing.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/project/project_reader.h"
#include "tests/support/example_form_labels.h"

namespace formsmith {
namespace {

using Kind = ComponentKind;

// Builds a component record from its place and size. Page -1 is the default, which the cases treat
// as the form itself rather than a page.
ComponentRecord at(Kind kind, std::string name, int left, int top, int width, int height, std::string caption = {},
                   int page = -1) {
    ComponentRecord record;
    record.kind = kind;
    record.name = std::move(name);
    record.left = left;
    record.top = top;
    record.width = width;
    record.height = height;
    record.caption = std::move(caption);
    record.page = page;
    return record;
}

// The name is built from the position, for example "L8x12", so the labels of one case get distinct
// names. The label size defaults to 40 by 13.
ComponentRecord label(std::string caption, int left, int top, int width = 40, int height = 13, int page = -1) {
    return at(Kind::Label, "L" + std::to_string(left) + "x" + std::to_string(top), left, top, width, height,
              std::move(caption), page);
}

// One named arrangement of components, with the name pairLabels must give each of them.
struct PairingCase {
    std::string description;
    std::vector<ComponentRecord> components;
    // An empty string is expected for labels and for kinds that take no name.
    std::vector<std::string> names;  // expected, one per component
};

// Lets gtest print the description of a failing case instead of the raw bytes of the struct.
void PrintTo(const PairingCase& c, std::ostream* os) { *os << c.description; }

class PairingCases : public testing::TestWithParam<PairingCase> {};

// Worked numbers from the cases. "Name:" at 8 with width 35 ends at 43, on the row of an edit at
// 90, so it names it. A label above a memo at top 8 and 13 high names it when the memo starts at
// 24, but not at 60, and not when the label's left edge is at 80 while the memo's is at 8.
// "Expires:" at 280 with width 56 ends at 336, six pixels into a field at 330, and still names it.
TEST_P(PairingCases, NamesEachInputByItsLabel) {
    const PairingCase& c = GetParam();
    // pairLabels returns one string per component, in input order.
    EXPECT_EQ(pairLabels(c.components), c.names);
}

// The positions point at the very labels whose captions name the fields;
// a field named by its component name has none.
TEST_P(PairingCases, PositionsPointAtTheNamingLabels) {
    const PairingCase& c = GetParam();
    // For each component, the index in the input of the label that names it, or a negative value
    // when no label does.
    const std::vector<int> positions = pairLabelPositions(c.components);
    ASSERT_EQ(positions.size(), c.components.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        SCOPED_TRACE(i);
        if (positions[i] < 0) {
            const bool input = isLabelledKind(c.components[i].kind);
            EXPECT_EQ(c.names[i], input ? spokenComponentName(c.components[i].name) : "");
            continue;
        }
        const ComponentRecord& label = c.components.at(static_cast<std::size_t>(positions[i]));
        EXPECT_EQ(label.kind, Kind::Label);
        // The expected name is the label caption with the mnemonic mark removed and "&&" turned
        // into "&", so positions and names must agree.
        EXPECT_EQ(stripMnemonic(label.caption), c.names[i]);
    }
}

// clang-format off
const PairingCase kPairingCases[] = {
    {"label left of an edit on its row",
     {label("Name:", 8, 12, 35), at(Kind::Edit, "Name", 90, 8, 250, 21)},
     {"", "Name:"}},
    {"label above a memo, left edges aligned",
     {label("Remarks:", 8, 8, 56), at(Kind::Memo, "Remarks", 8, 24, 300, 80)},
     {"", "Remarks:"}},
    {"label above but far off is not its label",
     {label("Remarks:", 8, 8, 56), at(Kind::Memo, "Remarks", 8, 60, 300, 80)},
     {"", "Remarks"}},
    {"label above but indented far is not its label",
     {label("Remarks:", 80, 8, 56), at(Kind::Memo, "Remarks", 8, 24, 300, 80)},
     {"", "Remarks"}},
    {"two fields on a row: each gets the nearest label left of it",
     {label("Card number:", 8, 74, 84), at(Kind::Edit, "CardNumber", 100, 70, 170, 21),
      label("Expires:", 280, 74, 56), at(Kind::Edit, "CardExpiry", 330, 70, 60, 21)},
     {"", "Card number:", "", "Expires:"}},
    {"a focusable control between label and field breaks the pair",
     {label("Town:", 8, 12, 35), at(Kind::Edit, "Zip", 50, 8, 40, 21), at(Kind::Edit, "Town", 100, 8, 100, 21)},
     {"", "Town:", "Town"}},
    {"a button between a label above and its field breaks the pair",
     {label("Notes:", 8, 8, 40), at(Kind::Button, "Go", 8, 14, 60, 8), at(Kind::ListBox, "List", 8, 24, 200, 60)},
     {"", "", "List"}},
    {"a label beside wins over one just above",
     {label("Above:", 90, 0, 40), label("Beside:", 8, 24, 50), at(Kind::ComboBox, "Pick", 90, 20, 120, 21)},
     {"", "", "Beside:"}},
    {"a label on another page does not count",
     {label("Name:", 8, 12, 35, 13, 0), at(Kind::Edit, "Name", 90, 8, 250, 21, {}, 1)},
     {"", "Name"}},
    {"a label on the page does not name a control on the form itself",
     {label("Name:", 8, 12, 35, 13, 0), at(Kind::SpinEdit, "Qty", 90, 8, 50, 21)},
     {"", "Qty"}},
    {"a field without a label is named by its component name in words",
     {at(Kind::ListBox, "PreviewList", 8, 162, 420, 130), at(Kind::Edit, "Line2Text", 8, 8, 100, 21),
      at(Kind::Edit, "ABC", 8, 40, 100, 21)},
     {"Preview List", "Line 2 Text", "ABC"}},
    {"the mnemonic is left out, && is one &",
     {label("&Name && more:", 8, 12, 70), at(Kind::Edit, "Name", 90, 8, 250, 21)},
     {"", "Name & more:"}},
    {"a label that is only a mnemonic mark names nothing",
     {label("&", 8, 12, 10), at(Kind::Edit, "Name", 90, 8, 250, 21)},
     {"", "Name"}},
    {"a label reaching a few pixels into its field still names it",
     {label("Expires:", 280, 74, 56), at(Kind::Edit, "CardExpiry", 330, 70, 60, 21)},
     {"", "Expires:"}},
    {"a label right of a field does not name it",
     {at(Kind::Edit, "Amount", 8, 8, 60, 21), label("EUR", 72, 12, 25)},
     {"Amount", ""}},
    {"a label below a field does not name it",
     {at(Kind::Edit, "Amount", 8, 8, 60, 21), label("in EUR", 8, 32, 40)},
     {"Amount", ""}},
    {"buttons, check boxes and radio groups get no name from labels",
     {label("Wrap:", 8, 12, 35), at(Kind::CheckBox, "Wrap", 90, 8, 100, 17, "Gift wrap"),
      at(Kind::Button, "Send", 200, 8, 60, 25, "&Send")},
     {"", "", ""}},
    {"a label of no size names nothing",
     {label("Name:", 8, 12, 0, 0), at(Kind::Edit, "Name", 90, 8, 250, 21)},
     {"", "Name"}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Arrangements, PairingCases, testing::ValuesIn(kPairingCases));

// Reads the shipped example form as the runtime does and checks the spoken name of each visible
// input against the support table. The count check makes a new visible input in the form fail
// until it is added to the table.
TEST(LabelPairing, ExampleOrderFormNamesEveryVisibleInput) {
    // FORMSMITH_EXAMPLES is pasted in front of the file name as a string literal. Binary mode
    // keeps CRLF line ends as they are in the file.
    std::ifstream file(FORMSMITH_EXAMPLES "/order-form.fss", std::ios::binary);
    ASSERT_TRUE(file);
    std::stringstream text;
    text << file.rdbuf();
    // readProjectText is called in runtime mode.
    const ReadResult result = readProjectText(text.str(), ReadOptions{ReaderMode::Runtime});
    ASSERT_TRUE(result.ok());
    const std::vector<ComponentRecord>& components = result.model.components;
    const std::vector<std::string> names = pairLabels(components);
    std::size_t visibleInputs = 0;
    for (const ComponentRecord& record : components) {
        // Inputs with zero width or height are not counted as visible.
        if (isLabelledKind(record.kind) && record.width > 0 && record.height > 0) ++visibleInputs;
    }
    EXPECT_EQ(visibleInputs, std::size(test::kExampleFormInputNames)) << "every visible input of the form is in the table";
    for (const auto& [name, spoken] : test::kExampleFormInputNames) {
        SCOPED_TRACE(name);
        std::size_t i = 0;
        while (i < components.size() && components[i].name != name) ++i;
        ASSERT_LT(i, components.size());
        // names lines up with components, since pairLabels gives one entry per component.
        EXPECT_EQ(names[i], spoken);
    }
}

}  // namespace
}  // namespace formsmith
