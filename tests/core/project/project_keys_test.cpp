// The key tables of the project text: every component key has one row with its
// own field, the kinds that read it agree with the kinds' key lists, and the
// table drives a write -> read round trip of every key of every kind.
#include "core/project/project_keys.h"

#include "core/project/component_kinds.h"
#include "core/project/project_reader.h"
#include "core/project/project_writer.h"

#include "project_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace formsmith {
namespace {

// The key count is taken as Text plus one, so the tests treat the enum values 0 through Text as
// the whole key set, with key k expected in row k.
constexpr int kKeyCount = static_cast<int>(ComponentKey::Text) + 1;

// True when the key appears in the kind's own key list, the list the writer follows; the kinds
// test compares this with kindReadsKey.
bool writesKey(ComponentKind kind, ComponentKey key) {
    const auto keys = componentKindInfo(kind).keys;
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Checks the component key table row by row: position, lookup, name shape and which value field
// each row sets.
TEST(ProjectKeys, EveryComponentKeyHasOneRowWithItsOwnField) {
    const auto rows = componentKeyRows();
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kKeyCount));
    std::set<std::string_view> names;
    std::set<const void*> wordLists;
    for (int k = 0; k < kKeyCount; ++k) {
        const ComponentKeyRow& row = rows[static_cast<std::size_t>(k)];
        SCOPED_TRACE(std::string(row.name));
        EXPECT_EQ(row.key, static_cast<ComponentKey>(k));
        // Comparing addresses proves componentKeyRow hands back the table's own row for the key,
        // not an equal copy.
        EXPECT_EQ(&componentKeyRow(row.key), &row);
        EXPECT_TRUE(names.insert(row.name).second);
        EXPECT_FALSE(row.name.empty());
        // Only lowercase ASCII letters are allowed, so a name such as "minvalue" passes and one
        // such as "min_value" or "MinValue" fails.
        EXPECT_TRUE(std::all_of(row.name.begin(), row.name.end(), [](char c) { return c >= 'a' && c <= 'z'; }));
        // A key named like the control key would be mistaken for the start of a new block, so no
        // row may use it.
        EXPECT_NE(row.name, kControlKey);
        EXPECT_NE(row.kinds, 0u);

        // Exactly the field of the row's type is set.
        const bool integer = row.type == KeyValueType::Integer || row.type == KeyValueType::Colour;
        // Colour rows store their value through the integer field, so that pointer must be set for
        // both Integer and Colour rows.
        EXPECT_EQ(row.integer != nullptr, integer);
        EXPECT_EQ(row.text != nullptr, row.type == KeyValueType::Text);
        EXPECT_EQ(row.flag != nullptr, row.type == KeyValueType::Flag);
        EXPECT_EQ(row.lines != nullptr, row.type == KeyValueType::Lines);
        EXPECT_EQ(row.words != nullptr, row.type == KeyValueType::Words);
        if (row.words) {
            // Word list rows are told apart by the address of their WordList; two rows sharing one
            // list would fail this insert.
            EXPECT_TRUE(wordLists.insert(row.words).second);
        }

        // No other row reaches the same field.
        for (const ComponentKeyRow& other : rows) {
            // The row's own pointer is non-null here, so a row that leaves the field null always
            // differs from it; only two rows reaching the same member can fail.
            if (&other == &row) continue;
            if (row.integer) {
                EXPECT_NE(row.integer, other.integer) << other.name;
            }
            if (row.text) {
                EXPECT_NE(row.text, other.text) << other.name;
            }
            if (row.flag) {
                EXPECT_NE(row.flag, other.flag) << other.name;
            }
            if (row.lines) {
                EXPECT_NE(row.lines, other.lines) << other.name;
            }
        }
    }
}

// A kind reads exactly the keys it writes, with one extra: labels read Event although their key
// list does not hold it. Each row's kinds bitmask must agree with kindReadsKey for every kind.
TEST(ProjectKeys, KindsReadTheKeysTheyWritePlusTheLabelsEvent) {
    for (const ComponentKindInfo& kind : componentKinds()) {
        for (const ComponentKeyRow& row : componentKeyRows()) {
            SCOPED_TRACE(std::string(kind.keyword) + "." + std::string(row.name));
            const bool labelEvent = kind.kind == ComponentKind::Label && row.key == ComponentKey::Event;
            EXPECT_EQ(kindReadsKey(kind.kind, row.key), writesKey(kind.kind, row.key) || labelEvent);
            EXPECT_EQ((row.kinds & kindBit(kind.kind)) != 0, kindReadsKey(kind.kind, row.key));
        }
    }
    // Two raw kind values made by cast must read no key, so kindReadsKey answers false for them.
    EXPECT_FALSE(kindReadsKey(static_cast<ComponentKind>(0), ComponentKey::Page));
    EXPECT_FALSE(kindReadsKey(static_cast<ComponentKind>(10), ComponentKey::Page));
}

// Each word list needs at least two distinct words, and every index written through set comes back
// unchanged from get.
TEST(ProjectKeys, WordListsSpellEachChoiceOnce) {
    for (const WordList* list : {&alignmentWords(), &scrollBarsWords()}) {
        ASSERT_GE(list->words.size(), 2u);
        const std::set<std::string_view> unique(list->words.begin(), list->words.end());
        EXPECT_EQ(unique.size(), list->words.size());
        // Each index reaches the field and comes back.
        for (int i = 0; i < static_cast<int>(list->words.size()); ++i) {
            ComponentRecord c;
            list->set(c, i);
            EXPECT_EQ(list->get(c), i);
        }
    }
    // The enum values index the word arrays directly, so Center's position must hold "center" and
    // Both's must hold "both".
    EXPECT_EQ(alignmentWords().words[static_cast<std::size_t>(Alignment::Center)], "center");
    EXPECT_EQ(scrollBarsWords().words[static_cast<std::size_t>(ScrollBars::Both)], "both");
}

// Form rows need unique names, must be found again both by name and by key, and may only be
// Integer, Text or Lines rows.
TEST(ProjectKeys, FormKeysAreUniqueAndFoundAgain) {
    std::set<std::string_view> names;
    for (const FormKeyRow& row : formKeyRows()) {
        SCOPED_TRACE(std::string(row.name));
        EXPECT_TRUE(names.insert(row.name).second);
        EXPECT_EQ(findFormKey(row.name), &row);
        EXPECT_EQ(&formKeyRow(row.key), &row);
        EXPECT_NE(row.name, kControlKey);
        // The integer pointer appears only on Integer rows and the text pointer only on Text rows;
        // a Lines row uses neither.
        EXPECT_TRUE(row.type == KeyValueType::Integer || row.type == KeyValueType::Text ||
                    row.type == KeyValueType::Lines);
        if (row.integer) {
            EXPECT_EQ(row.type, KeyValueType::Integer);
        }
        if (row.text) {
            EXPECT_EQ(row.type, KeyValueType::Text);
        }
    }
    // findFormKey matches the exact spelling, so an uppercase "Width" is not found, and "name", a
    // component key, is not a form key.
    EXPECT_EQ(findFormKey("Width"), nullptr);
    EXPECT_EQ(findFormKey("name"), nullptr);
}

// A value for the key that differs from a fresh record's; `round` varies the
// word chosen from a word list.
void setSample(ComponentRecord& c, const ComponentKeyRow& row, int round) {
    // The switch covers every value type, and each case writes a value chosen to differ from a
    // fresh record's default.
    switch (row.type) {
    case KeyValueType::Integer:
        // The page must exist; the spin edit's value sits between its limits
        // so that it comes back as written.
        switch (row.key) {
        case ComponentKey::Page:
            // Page 1 is the second of the two pages the round-trip test creates, so the reader
            // accepts it as an existing page.
            c.*row.integer = 1;
            break;
        case ComponentKey::MinValue:
            c.*row.integer = -40;
            break;
        case ComponentKey::MaxValue:
            c.*row.integer = 4000;
            break;
        default:
            // Each other integer key gets its own number that moves with the round; for example,
            // key 4 in round 2 gives 300 + 28 + 2 = 330.
            c.*row.integer = 300 + 7 * static_cast<int>(row.key) + round;
            break;
        }
        break;
    case KeyValueType::Colour:
        c.*row.integer = 0x00123456 + round;
        break;
    case KeyValueType::Text:
        // The text holds " = ", so an equals sign inside a value must survive the round trip.
        c.*row.text = std::string(row.name) + " = sample " + std::to_string(round);
        break;
    case KeyValueType::Flag:
        c.*row.flag = true;
        break;
    case KeyValueType::Words:
        // Index 0 is never chosen; with n words the rounds cycle through 1 to n-1. For example,
        // with three words, rounds 0, 1 and 2 pick 1, 2 and 1.
        row.words->set(c, 1 + round % static_cast<int>(row.words->words.size() - 1));
        break;
    case KeyValueType::Lines:
        // Three lines including an empty one: each becomes its own "line" entry, and the
        // round-trip test expects the key three times in keyOrder.
        c.*row.lines = {"first " + std::string(row.name), "", "third = 3"};
        break;
    }
}

// Three rounds each build one record of every kind with every key it writes set. The text is then
// read in both modes and compared with the model, record by record and as rewritten text.
TEST(ProjectKeys, EveryKeyOfEveryKindSurvivesWriteAndRead) {
    for (int round = 0; round < 3; ++round) {
        ProjectModel model;
        model.pages = {"One", "Two"};
        for (const ComponentKindInfo& kind : componentKinds()) {
            ComponentRecord c;
            c.kind = kind.kind;
            // Taken before any sample is set, so it keeps the kind's defaults. Its page is set to
            // the sample page, and Page is also left out of the differs check.
            ComponentRecord fresh = c;
            fresh.page = 1;
            for (const ComponentKey key : kind.keys) {
                const ComponentKeyRow& row = componentKeyRow(key);
                setSample(c, row, round);
                SCOPED_TRACE(std::string(kind.keyword) + "." + std::string(row.name));
                if (key != ComponentKey::Page) {
                    // A sample equal to the default would pass the round trip without testing
                    // anything, so each key must visibly change its values.
                    EXPECT_NE(componentKeyValues(c, key), componentKeyValues(fresh, key));
                }
            }
            model.components.push_back(c);
        }

        const std::string text = writeProjectText(model);
        for (const ReaderMode mode : {ReaderMode::Runtime, ReaderMode::Designer}) {
            const ReadResult result = readProjectText(text, ReadOptions{mode});
            ASSERT_EQ(result.error, "");
            // One record per kind fits within the reader's component table, so every written
            // record must come back.
            ASSERT_EQ(result.model.components.size(), model.components.size());
            for (std::size_t i = 0; i < model.components.size(); ++i) {
                const ComponentRecord& written = model.components[i];
                const ComponentKindInfo& kind = componentKindInfo(written.kind);
                SCOPED_TRACE(std::string(kind.keyword));
                ComponentRecord read = result.model.components[i];

                // Every key comes back in the kind's order, "line" once per line.
                std::vector<ComponentKey> order;
                for (const ComponentKey key : kind.keys) {
                    // A key yields one value per written line, so a Lines key with three lines
                    // appears three times in the expected order.
                    const std::size_t times = componentKeyValues(written, key).size();
                    order.insert(order.end(), times, key);
                }
                EXPECT_EQ(read.keyOrder, order);
                // Key by key the values must match, with the key's name printed on failure.
                for (const ComponentKey key : kind.keys)
                    EXPECT_EQ(componentKeyValues(read, key), componentKeyValues(written, key)) << componentKeyName(key);

                // And nothing else changed: the whole record is what was written,
                // with the first item shown where the kind shows one.
                ComponentRecord expected = written;
                // keyOrder was already checked above, so it is copied from the read record before
                // the whole-record comparison.
                expected.keyOrder = read.keyOrder;
                // The reader selects the first item of a combo box or radio group that has items,
                // and the sample lines always give them three.
                if (written.kind == ComponentKind::ComboBox || written.kind == ComponentKind::RadioGroup)
                    expected.itemIndex = 0;
                EXPECT_EQ(read, expected);
            }
            // Rewriting what was read must give byte-identical text, so the writer's output is
            // stable across a read.
            EXPECT_EQ(writeProjectText(result.model), text);
        }
    }
}

// Sets every form key, writes and reads the text, then checks the values and the writer's line
// order.
TEST(ProjectKeys, EveryFormKeySurvivesWriteAndRead) {
    ProjectModel model;
    int n = 0;
    for (const FormKeyRow& row : formKeyRows()) {
        ++n;
        // The nth row, counted from 1, gets 100 × n; for example, the third row's integer is 300.
        if (row.integer) model.form.*row.integer = 100 * n;
        if (row.text) model.form.*row.text = std::string(row.name) + " value = " + std::to_string(n);
    }
    // The reader tests show that runtime mode accepts only 0 or 1 for decimal, so 1 is used to
    // stay readable in that mode.
    model.form.decimal = 1;
    // The pages include an empty one and one holding " = ", both of which must keep their place
    // and spelling.
    model.pages = {"Page A", "", "Page = C"};

    const std::string text = writeProjectText(model);
    const ReadResult result = readProjectText(text);
    ASSERT_EQ(result.error, "");
    for (const FormKeyRow& row : formKeyRows()) {
        SCOPED_TRACE(std::string(row.name));
        if (row.integer) {
            EXPECT_EQ(result.model.form.*row.integer, model.form.*row.integer);
        }
        if (row.text) {
            EXPECT_EQ(result.model.form.*row.text, model.form.*row.text);
        }
        // A row with a presence flag must have it set after reading, since the key was written.
        if (row.present) {
            EXPECT_TRUE(result.model.form.*row.present);
        }
    }
    EXPECT_EQ(result.model.form.decimal, 1);
    EXPECT_EQ(result.model.pages, model.pages);
    EXPECT_EQ(writeProjectText(result.model), text);

    // The writer puts the form keys in the table's order after "control=form".
    const std::vector<std::string> lines = writeProjectLines(model);
    // The first line is the form's control line, followed by each row in table order, with a Lines
    // row repeated once per page.
    ASSERT_GE(lines.size(), formKeyRows().size());
    EXPECT_EQ(lines[0], std::string(kControlKey) + "=" + std::string(kFormKeyword));
    std::size_t at = 1;
    for (const FormKeyRow& row : formKeyRows()) {
        const std::size_t times = row.type == KeyValueType::Lines ? model.pages.size() : 1;
        for (std::size_t i = 0; i < times; ++i, ++at) {
            ASSERT_LT(at, lines.size());
            EXPECT_EQ(lines[at].substr(0, row.name.size() + 1), std::string(row.name) + "=");
        }
    }
}

}  // namespace
}  // namespace formsmith
