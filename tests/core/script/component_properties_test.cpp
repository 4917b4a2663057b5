// The property table of GetComponent and SetComponent: the words of each kind
// in the order the designer lists them, the index and event columns, and
// exact lookup.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/project/component_kinds.h"
#include "core/project/component_properties.h"

namespace formsmith {
namespace {

using Words = std::vector<std::string>;

struct KindWords {
    ComponentKind kind;
    Words readable;
    Words settable;
};

// Gathers each kind's words by scanning the whole table and keeping that kind's rows. Because
// vectors are compared, the table must list each kind's words in exactly the expected order. A
// word that is both readable and settable lands in both lists.
TEST(ComponentProperties, ListEachKindsWordsInTheDesignersOrder) {
    // List boxes and combo boxes share these two lists, so the two kinds must have the same rows
    // in the same order.
    const Words listRead = {"count", "item", "itemindex", "savetofile", "selecteditem"};
    const Words listSet = {"add", "clear", "delete", "itemindex", "loadfromfile"};
    const KindWords expected[] = {
        {ComponentKind::Label, {"caption"}, {"caption"}},
        {ComponentKind::Edit, {"text"}, {"text"}},
        {ComponentKind::Memo, {"text"}, {"text"}},
        {ComponentKind::Button, {"caption"}, {"caption"}},
        {ComponentKind::CheckBox, {"caption", "checked"}, {"caption", "checked"}},
        {ComponentKind::ListBox, listRead, listSet},
        {ComponentKind::ComboBox, listRead, listSet},
        {ComponentKind::RadioGroup, {"itemindex", "selecteditem"}, {"itemindex"}},
        {ComponentKind::SpinEdit, {"value"}, {"value"}},
    };
    for (const KindWords& kind : expected) {
        // The kind's keyword labels any failure, so a mismatch names the kind rather than only the
        // loop pass.
        SCOPED_TRACE(std::string(componentKindInfo(kind.kind).keyword));
        Words readable;
        Words settable;
        // Rows of other kinds are skipped, so the kinds can sit anywhere in the table for this
        // check. The next test adds the rule that they come in kind order.
        for (const ComponentPropertyInfo& row : componentProperties()) {
            if (row.kind != kind.kind) continue;
            if (row.readable) readable.emplace_back(row.word);
            if (row.settable) settable.emplace_back(row.word);
        }
        EXPECT_EQ(readable, kind.readable);
        EXPECT_EQ(settable, kind.settable);
    }
}

// Checks rules that every row of the table must keep, whatever its kind.
TEST(ComponentProperties, RowsAreUniqueUsableAndInKindOrder) {
    std::set<std::pair<ComponentKind, std::string_view>> seen;
    // emplace keeps the first property stored for a word, so each later row with that word is
    // compared with the first one seen.
    std::map<std::string_view, ComponentProperty> propertyOfWord;
    // The kinds must never decrease from one row to the next. Starting at 0 means the first row's
    // kind must be at least 0.
    int lastKind = 0;
    for (const ComponentPropertyInfo& row : componentProperties()) {
        SCOPED_TRACE(std::string(row.word));
        EXPECT_TRUE(seen.insert({row.kind, row.word}).second) << "one row per kind and word";
        EXPECT_TRUE(row.readable || row.settable);
        EXPECT_GE(static_cast<int>(row.kind), lastKind) << "kinds in code order";
        lastKind = static_cast<int>(row.kind);
        const auto [it, added] = propertyOfWord.emplace(row.word, row.property);
        EXPECT_EQ(it->second, row.property) << "a word means one property for every kind";
        // Digits, underscores and capitals all fail this check, not just non-ASCII bytes.
        for (char c : row.word) EXPECT_TRUE(c >= 'a' && c <= 'z') << "words are lower case";
        // An index column may only point at a direction the row allows. A row indexed on reading
        // must be readable, and one indexed on setting must be settable.
        EXPECT_TRUE(row.index != PropertyIndex::OnRead || row.readable) << "an index on reading needs a readable row";
        EXPECT_TRUE(row.index != PropertyIndex::OnSet || row.settable) << "an index on setting needs a settable row";
        EXPECT_TRUE(!row.raisesEvent || row.settable) << "only setting raises events";
    }
}

// One row's expected index and event columns, found by exact kind and word.
struct ColumnCase {
    ComponentKind kind;
    const char* word;
    PropertyIndex index;
    bool raisesEvent;
};

TEST(ComponentProperties, IndexAndEventColumns) {
    const ColumnCase cases[] = {
        {ComponentKind::ListBox, "item", PropertyIndex::OnRead, false},
        {ComponentKind::ComboBox, "item", PropertyIndex::OnRead, false},
        {ComponentKind::ListBox, "delete", PropertyIndex::OnSet, false},
        {ComponentKind::ComboBox, "itemindex", PropertyIndex::OnSet, false},
        {ComponentKind::RadioGroup, "itemindex", PropertyIndex::OnSet, true},
        {ComponentKind::CheckBox, "checked", PropertyIndex::None, true},
        {ComponentKind::SpinEdit, "value", PropertyIndex::None, true},
        {ComponentKind::CheckBox, "caption", PropertyIndex::None, false},
        {ComponentKind::ListBox, "add", PropertyIndex::None, false},
        {ComponentKind::ListBox, "count", PropertyIndex::None, false},
    };
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(c.word);
        const ComponentPropertyInfo* row = findComponentProperty(c.kind, c.word);
        // ASSERT stops this case here, because the checks below would dereference a null row.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->kind, c.kind);
        EXPECT_EQ(row->word, c.word);
        EXPECT_EQ(row->index, c.index);
        EXPECT_EQ(row->raisesEvent, c.raisesEvent);
    }
    // Counts raising rows across the whole table, so a raising row missing from the cases above
    // still fails the test.
    int raising = 0;
    for (const ComponentPropertyInfo& row : componentProperties()) raising += row.raisesEvent ? 1 : 0;
    EXPECT_EQ(raising, 3) << "only checked, a radio group's itemindex and a spin edit's value raise events";
}

// Each miss differs from a real row in one way: case, a trailing blank, a word of another kind,
// the empty word, a plural, or kind value 0. Each must return null.
TEST(ComponentProperties, LookupIsExact) {
    const std::pair<ComponentKind, const char*> misses[] = {
        {ComponentKind::Edit, "TEXT"},    {ComponentKind::Edit, "Text"},     {ComponentKind::Edit, "text "},
        {ComponentKind::Edit, "caption"}, {ComponentKind::Label, "text"},    {ComponentKind::RadioGroup, "count"},
        {ComponentKind::Memo, ""},        {ComponentKind::ListBox, "items"}, {static_cast<ComponentKind>(0), "text"},
    };
    for (const auto& [kind, word] : misses) {
        SCOPED_TRACE(word);
        EXPECT_EQ(findComponentProperty(kind, word), nullptr);
    }
}

}  // namespace
}  // namespace formsmith
