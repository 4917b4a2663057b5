// The rules behind the property and page commands: names, typed numbers,
// spin limits, tab positions and what page commands do to the components.
#include <gtest/gtest.h>

#include <optional>

#include "apps/designer/document/design_model.h"
#include "apps/designer/document/edit_rules.h"

namespace formsmith {
namespace {

// Starts from designDefaults(kind), so every record in these tests carries its kind's design-time
// settings; only the name and page are overridden, and page -1 places it on no page.
ComponentRecord named(ComponentKind kind, const std::string& name, int page = -1) {
    ComponentRecord record = designDefaults(kind);
    record.name = name;
    record.page = page;
    return record;
}

// Index 1 is Label1, so "LABEL1" passes while "edit1" is refused: the comparison with other
// components ignores case and skips the entry being renamed. Twenty characters pass and twenty-one
// fail.
TEST(EditRules, NameChecksComeInTheirOrder) {
    ProjectModel model;
    model.components = {named(ComponentKind::Label, "Label1"), named(ComponentKind::Edit, "Edit1")};
    const struct {
        const char* name;
        NameCheck expected;
    } cases[] = {
        {"LABEL1", NameCheck::Ok},  // the component itself is not compared
        {"edit1", NameCheck::InUse},
        {"Total 1", NameCheck::Characters},
        {"Total_1", NameCheck::Characters},
        {"Gr\xC3\xB6\xC3\x9F"
         "e",
         NameCheck::Characters},  // letters outside A to Z
        {"", NameCheck::Length},
        {"A2345678901234567890", NameCheck::Ok},
        {"A23456789012345678901", NameCheck::Length},
        {"1stChoice", NameCheck::Ok},
        // The length is checked before the characters, in characters.
        {"A b345678901234567890x", NameCheck::Length},
        {"\xC3\xA9"
         "234567890123456789",
         NameCheck::Characters},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checkComponentName(model, 1, c.name), c.expected);
    }
    // Only the in-use message quotes the name it is given; the other two are fixed texts.
    EXPECT_EQ(nameCheckMessage(NameCheck::Length, "x"), "Names must be 1 to 20 characters long.");
    EXPECT_EQ(nameCheckMessage(NameCheck::Characters, "x"), "Only letters and numbers allowed in names.");
    EXPECT_EQ(nameCheckMessage(NameCheck::InUse, "edit1"),
              "The name \"edit1\" is already being used by another component.");
}

// Columns are held to 1..16, so "0" and "-4" give 1 and "20" gives 16, while limits keep
// negatives. Unreadable text gives 1 for columns and 0 for a limit. "$10" reads as hexadecimal 16,
// a leading space is accepted and a trailing one is not.
TEST(EditRules, TypedNumbersForColumnsAndLimits) {
    const struct {
        const char* text;
        std::int32_t columns;
        std::int32_t limit;
    } cases[] = {
        {"3", 3, 3}, {"0", 1, 0},     {"20", 16, 20}, {"-4", 1, -4}, {"abc", 1, 0},
        {"", 1, 0},  {"$10", 16, 16}, {" 2", 2, 2},   {"2 ", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(columnsFromText(c.text), c.columns);
        EXPECT_EQ(limitFromText(c.text), c.limit);
    }
}

// The typed value is clamped into the limits, and unreadable text falls back to the lower limit.
// Limits of 0 and 0 clamp nothing. With limits 12 and 10 the lower limit wins, so "11" gives 12.
TEST(EditRules, TypedSpinValuesReadAsTheSpinEditReadsItsField) {
    const struct {
        const char* what;
        std::int32_t minimum;
        std::int32_t maximum;
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"within", 5, 10, "7", 7},
        {"hexadecimal", 5, 10, "$8", 8},
        {"not a number: the lower limit", 5, 10, "abc", 5},
        {"empty: the lower limit", 5, 10, "", 5},
        {"above", 5, 10, "20", 10},
        {"below", 5, 10, "1", 5},
        {"no limits", 0, 0, "99999", 99999},
        {"no limits, negative", 0, 0, "-3", -3},
        {"no limits, not a number", 0, 0, "x", 0},
        {"limits the wrong way round", 12, 10, "11", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ComponentRecord spin = named(ComponentKind::SpinEdit, "SpinEdit1");
        spin.minValue = c.minimum;
        spin.maxValue = c.maximum;
        EXPECT_EQ(spinValueFromText(spin, c.text), c.value);
    }
}

// A width and an error text come back together: the width is set only when the text is accepted,
// and the error is empty then. A negative number gets the range message, and unreadable text is
// quoted back in the message, even when it is empty.
TEST(EditRules, TypedTabWidthsAndTheirRefusals) {
    const struct {
        const char* text;
        std::optional<std::int32_t> width;
        const char* error;
    } cases[] = {
        {"0", 0, ""},
        {"40", 40, ""},
        {"$10", 16, ""},
        {"-1", std::nullopt, "Tab width out of range: it must be 0 or more"},
        {"abc", std::nullopt, "'abc' is not a valid integer value"},
        {"", std::nullopt, "'' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TabWidthInput input = tabWidthFromText(c.text);
        EXPECT_EQ(input.width, c.width);
        EXPECT_EQ(input.error, c.error);
    }
}

// The second argument chooses the limit: true sets the upper one and false the lower one. Trace:
// 15 with limits 0/0 stays 15, an upper limit of 10 lowers it to 10, and a lower limit of 12 above
// that upper limit raises it to 12.
TEST(EditRules, SpinLimitsClampTheValueAndTheLowerLimitWins) {
    ComponentRecord spin = named(ComponentKind::SpinEdit, "SpinEdit1");
    spin.value = 15;
    setSpinLimit(spin, true, 0);  // limits 0 and 0: none
    EXPECT_EQ(spin.value, 15);
    setSpinLimit(spin, true, 10);
    EXPECT_EQ(spin.value, 10);
    setSpinLimit(spin, false, 12);  // the wrong way round: the lower limit wins
    EXPECT_EQ(spin.value, 12);
    // Clamping again (as reopening the saved text does) keeps it.
    EXPECT_EQ(clampSpinValue(spin.value, spin.minValue, spin.maxValue), 12);
}

// Each case ends on a value that clampSpinValue leaves unchanged, so save and reopen keep it. In
// the last case the final limits are -3 and -9, the wrong way round, so the lower limit -3 wins.
TEST(EditRules, ALowerLimitAboveTheUpperOneKeepsTheValueAcrossSaveAndReopen) {
    // Value 20, no upper limit (0), then a lower limit of 12: checking the
    // lower limit first and then the upper one would store 0, which the
    // running form (and the next Open) raises to 12 again.
    const struct {
        std::int32_t value;
        std::int32_t minimum;
        std::int32_t maximum;
        bool upperLast;
        std::int32_t expected;
    } cases[] = {
        {20, 12, 0, false, 12},
        {20, 0, 10, true, 10},
        {5, 12, 10, true, 12},
        {-7, -3, -9, false, -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ComponentRecord spin = named(ComponentKind::SpinEdit, "SpinEdit1");
        spin.value = c.value;
        // upperLast decides the order of the two calls; the first and third cases finish with
        // opposite limits, and the lower limit still decides.
        if (c.upperLast) {
            setSpinLimit(spin, false, c.minimum);
            setSpinLimit(spin, true, c.maximum);
        } else {
            setSpinLimit(spin, true, c.maximum);
            setSpinLimit(spin, false, c.minimum);
        }
        EXPECT_EQ(spin.value, c.expected);
        EXPECT_EQ(clampSpinValue(spin.value, spin.minValue, spin.maxValue), spin.value);
    }
}

// ListBox is the one kind of the three that keeps -1 after items are set. Setting an empty list
// gives -1 for all three.
TEST(EditRules, ItemsSelectTheFirstForComboBoxAndRadioGroupOnly) {
    for (ComponentKind kind : {ComponentKind::ComboBox, ComponentKind::RadioGroup, ComponentKind::ListBox}) {
        SCOPED_TRACE(static_cast<int>(kind));
        ComponentRecord record = named(kind, "X");
        setItems(record, {"a", "b", "c"});
        EXPECT_EQ(record.itemIndex, kind == ComponentKind::ListBox ? -1 : 0);
        setItems(record, {});
        EXPECT_EQ(record.itemIndex, -1);
    }
}

// Tab positions count within each page separately, so pages 0, 0, 1, 0 give 0 1 0 2. The index
// passed to moveTabPosition is 1-based: 1 is A and 4 is D.
TEST(EditRules, TabPositionMovesWithinItsContainerOnly) {
    DocumentState state;
    state.model.pages = {"One", "Two"};
    state.model.components = {named(ComponentKind::Edit, "A", 0), named(ComponentKind::Edit, "B", 0),
                              named(ComponentKind::Edit, "C", 1), named(ComponentKind::Edit, "D", 0)};
    state.tabPositions = appendedTabPositions(state.model);  // 0 1 0 2
    const struct {
        int index;
        int position;
        std::vector<int> expected;
    } cases[] = {
        {1, 2, {2, 0, 0, 1}},   // A to the end of page 0
        {4, 0, {1, 2, 0, 0}},   // D first
        {4, 99, {0, 1, 0, 2}},  // corrected to the last place
        {2, -5, {1, 0, 0, 2}},  // corrected to the first
        {3, 4, {0, 1, 0, 2}},   // C is alone on its page
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index * 100 + c.position);
        // Each case moves a fresh copy of the same starting state.
        DocumentState moved = state;
        moveTabPosition(moved, c.index, c.position);
        EXPECT_EQ(moved.tabPositions, c.expected);
    }
}

// The first page added takes every component on no page, moving page -1 to 0; pages added later
// take none.
TEST(EditRules, PageCommandsMoveTheComponentsWithTheirPages) {
    ProjectModel model;
    for (const char* name : {"A", "B", "C", "D", "E"}) model.components.push_back(named(ComponentKind::Edit, name));
    addPage(model, "One");
    for (const ComponentRecord& c : model.components) EXPECT_EQ(c.page, 0);
    addPage(model, "Two");
    addPage(model, "Three");
    for (const ComponentRecord& c : model.components) EXPECT_EQ(c.page, 0);  // later pages take none
    model.components[3].page = 2;
    model.components[4].page = 2;

    // A refused deletion must leave the whole model as it was; page 0 still holds A, B and C.
    ProjectModel refused = model;
    EXPECT_EQ(deletePage(refused, 0), PageDeletion::PageNotEmpty);
    EXPECT_EQ(refused, model);

    // Page 1 holds nothing, so it goes, and components on later pages move down one: page 2
    // becomes 1.
    ProjectModel deleted = model;
    EXPECT_EQ(deletePage(deleted, 1), PageDeletion::Deleted);
    EXPECT_EQ(deleted.pages, (std::vector<std::string>{"One", "Three"}));
    EXPECT_EQ(deleted.components[3].page, 1);  // former page 2

    // Moving page 0 to place 2 renumbers the components with it: page 0 becomes 2 and page 2
    // becomes 1.
    ProjectModel moved = model;
    movePage(moved, 0, 2);
    EXPECT_EQ(moved.pages, (std::vector<std::string>{"Two", "Three", "One"}));
    EXPECT_EQ(moved.components[0].page, 2);
    EXPECT_EQ(moved.components[3].page, 1);

    // The only page can be deleted while it still holds a component, which then goes back to page
    // -1; with no pages left, a further deletion reports NoPages.
    ProjectModel last;
    last.components = {named(ComponentKind::Edit, "A", 0)};
    last.pages = {"Only"};
    EXPECT_EQ(deletePage(last, 0), PageDeletion::Deleted);
    EXPECT_TRUE(last.pages.empty());
    EXPECT_EQ(last.components[0].page, -1);
    EXPECT_EQ(deletePage(last, 0), PageDeletion::NoPages);
}

}  // namespace
}  // namespace formsmith
