// The control-kind table: codes, keywords, name prefixes and the key lists the
// reader and the writer share.
#include "core/project/component_kinds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace formsmith {
namespace {

// Row i of the table must carry code i + 1, so the table order and the codes 1 to 9 are both fixed
// here. Each lookup (by kind, by keyword, by code) must land on the very row object, not on a
// copy.
TEST(ComponentKinds, RowsInCodeOrderWithKeywordsAndPrefixes) {
    struct Row {
        int code;
        std::string keyword;
        std::string prefix;
    };
    const std::vector<Row> expected{
        {1, "label", "Label"},       {2, "edit", "Edit"},
        {3, "memo", "Memo"},         {4, "button", "Button"},
        {5, "checkbox", "Checkbox"}, {6, "listbox", "Listbox"},
        {7, "combobox", "Combobox"}, {8, "radiogroup", "Radiogroup"},
        {9, "spinedit", "Spinedit"},
    };
    const auto rows = componentKinds();
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].keyword);
        // The kind is compared through its integer value, so renumbering the enumeration breaks
        // this check even if names stay the same.
        EXPECT_EQ(static_cast<int>(rows[i].kind), expected[i].code);
        EXPECT_EQ(rows[i].keyword, expected[i].keyword);
        EXPECT_EQ(rows[i].namePrefix, expected[i].prefix);
        EXPECT_GT(rows[i].defaultWidth, 0);
        EXPECT_GT(rows[i].defaultHeight, 0);
        // Addresses are compared: componentKindInfo must return a reference into the table that
        // componentKinds() exposes.
        EXPECT_EQ(&componentKindInfo(rows[i].kind), &rows[i]);
        EXPECT_EQ(findComponentKind(expected[i].keyword), &rows[i]);
        EXPECT_EQ(componentKindFromCode(expected[i].code), rows[i].kind);
        // Every kind but Label has hasEvent set. Label still reads an event key; see the read-key
        // test below.
        EXPECT_EQ(rows[i].hasEvent, rows[i].kind != ComponentKind::Label);
    }
}

// Keyword lookup is exact and case-sensitive. The capitalised prefix form, an upper-case word, a
// trailing blank, the empty word and a bare prefix such as "spin" all give null.
TEST(ComponentKinds, UnknownKeywordsAndCodes) {
    for (const char* word : {"", "form", "script", "Label", "LABEL", "label ", "gadget", "spin"}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(findComponentKind(word), nullptr);
    }
    // -1 and 0 fall below the first code and 10 is one past the last. 256 would become 0 if it
    // were cut to a byte, so it must fail on its own.
    for (const int code : {-1, 0, 10, 256}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(componentKindFromCode(code).has_value());
    }
    // A stray code gets a row of the table, never a read outside it.
    EXPECT_EQ(&componentKindInfo(static_cast<ComponentKind>(42)), &componentKinds()[0]);
}

// Key names follow the ComponentKey enumeration, from Page at 0 up to Text. names[k] must be the
// name of the key with value k, and each name must find its key again.
TEST(ComponentKinds, KeyNamesAreUniqueAndFoundAgain) {
    const std::vector<std::string> names{"page",     "name",     "event",      "left",     "top",     "width",
                                         "height",   "caption",  "fontheight", "fontname", "color",   "bold",
                                         "align",    "readonly", "scrollbars", "checked",  "columns", "line",
                                         "minvalue", "maxvalue", "value",      "text"};
    std::set<std::string> seen;
    // The loop takes the keys to be numbered from 0 without gaps and takes Text to be the last
    // one. A key added after Text is not checked here.
    for (int k = 0; k <= static_cast<int>(ComponentKey::Text); ++k) {
        const auto key = static_cast<ComponentKey>(k);
        const std::string name(componentKeyName(key));
        SCOPED_TRACE(name);
        EXPECT_EQ(name, names[static_cast<std::size_t>(k)]);
        // insert returns false in .second when the name is already in the set, so any duplicate
        // name fails.
        EXPECT_TRUE(seen.insert(name).second);
        EXPECT_EQ(findComponentKey(name), key);
    }
    // Key lookup is case-sensitive too: "Width" is not "width".
    EXPECT_FALSE(findComponentKey("control").has_value());
    EXPECT_FALSE(findComponentKey("Width").has_value());
}

// For every kind, the key list must start with page and name and must hold no key twice. Every key
// it lists must also be accepted on reading.
TEST(ComponentKinds, EveryKindStartsWithPageAndNameAndListsEachKeyOnce) {
    for (const ComponentKindInfo& row : componentKinds()) {
        SCOPED_TRACE(std::string(row.keyword));
        ASSERT_GE(row.keys.size(), 2u);
        EXPECT_EQ(row.keys[0], ComponentKey::Page);
        EXPECT_EQ(row.keys[1], ComponentKey::Name);
        const std::set<ComponentKey> unique(row.keys.begin(), row.keys.end());
        EXPECT_EQ(unique.size(), row.keys.size());
        // The keys a kind writes must be a subset of the keys it reads.
        for (const ComponentKey key : row.keys) EXPECT_TRUE(kindReadsKey(row.kind, key));
    }
}

// The read set is the written key list of each kind, plus event for Label, which has no hasEvent
// flag. The spot checks cover one key that is in the set and one that is not, across several
// kinds.
TEST(ComponentKinds, ReadKeysFollowTheWritingTablePlusLabelEvent) {
    EXPECT_TRUE(kindReadsKey(ComponentKind::Label, ComponentKey::Event));
    EXPECT_TRUE(kindReadsKey(ComponentKind::Label, ComponentKey::Bold));
    EXPECT_FALSE(kindReadsKey(ComponentKind::Label, ComponentKey::Text));
    EXPECT_FALSE(kindReadsKey(ComponentKind::Edit, ComponentKey::Line));
    EXPECT_FALSE(kindReadsKey(ComponentKind::Memo, ComponentKey::Text));
    EXPECT_TRUE(kindReadsKey(ComponentKind::Memo, ComponentKey::ScrollBars));
    EXPECT_FALSE(kindReadsKey(ComponentKind::Button, ComponentKey::Checked));
    EXPECT_FALSE(kindReadsKey(ComponentKind::ListBox, ComponentKey::Caption));
    EXPECT_TRUE(kindReadsKey(ComponentKind::RadioGroup, ComponentKey::Columns));
    EXPECT_FALSE(kindReadsKey(ComponentKind::SpinEdit, ComponentKey::Line));
    EXPECT_TRUE(kindReadsKey(ComponentKind::SpinEdit, ComponentKey::Value));
}

}  // namespace
}  // namespace formsmith
