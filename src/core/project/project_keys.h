// The project text's vocabulary: one row per key of a component block (its
// word, the kinds that read it, its value type and the record field it holds),
// one row per key of the form block, and the block and script words.
#pragma once

#include "core/project/project_model.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace formsmith {

// The words that open blocks ("control=form", "control=script", ...) and the
// keys of a script block.
inline constexpr std::string_view kControlKey = "control";
inline constexpr std::string_view kFormKeyword = "form";
inline constexpr std::string_view kScriptKeyword = "script";
inline constexpr std::string_view kScriptNameKey = "name";
inline constexpr std::string_view kScriptLineKey = "line";

// The value a flag key is written with; on reading a flag is set when the
// lower-cased value equals it (except "bold", which the key alone sets).
inline constexpr std::string_view kTrueWord = "true";

enum class KeyValueType {
    Integer,  // decimal, or "$" and hexadecimal digits; other text is a read error
    Text,     // the value as it stands, not trimmed
    Flag,     // written as "true" only when set
    Words,    // one word of a fixed list; the default is never written
    Lines,    // one line per entry, each appending on reading
    Colour,   // an integer written as "$" and at least six upper-case hex digits
};

// A fixed list of words for an enumerated field. The index of a word is the
// enum's value; index 0 is the default, which the writer leaves out and
// which reading never selects (the text has no way to ask for it).
struct WordList {
    std::span<const std::string_view> words;
    int (*get)(const ComponentRecord&);
    void (*set)(ComponentRecord&, int);
};

const WordList& alignmentWords();
const WordList& scrollBarsWords();

// A set of component kinds, one bit per kind code.
using KindSet = std::uint32_t;

constexpr KindSet kindBit(ComponentKind kind) { return KindSet{1} << static_cast<int>(kind); }

struct ComponentKeyRow {
    ComponentKey key;
    std::string_view name;  // the lower-case key word
    KeyValueType type;
    KindSet kinds;  // the kinds whose blocks read the key
    // The field, by type; the others are null.
    std::int32_t ComponentRecord::*integer = nullptr;            // Integer, Colour
    std::string ComponentRecord::*text = nullptr;                // Text
    bool ComponentRecord::*flag = nullptr;                       // Flag
    const WordList* words = nullptr;                             // Words
    std::vector<std::string> ComponentRecord::*lines = nullptr;  // Lines
    // Flag: set by the key's presence, whatever its value.
    bool setByPresence = false;
    // Integer: what a read or written value becomes given the rest of the
    // record (the spin edit's value is kept within its limits); null = as is.
    std::int32_t (*fit)(const ComponentRecord&, std::int32_t) = nullptr;
};

// Every component key, in ComponentKey order.
std::span<const ComponentKeyRow> componentKeyRows();

// The row of `key`.
const ComponentKeyRow& componentKeyRow(ComponentKey key);

// The lower-case text key of a component key ("fontheight", "line", ...).
std::string_view componentKeyName(ComponentKey key);

// The component key spelled `name` (already lower-cased); empty when none is.
std::optional<ComponentKey> findComponentKey(std::string_view name);

// True when a block of `kind` recognises `key`: the keys the writer puts in
// such a block, plus "event" for labels.
bool kindReadsKey(ComponentKind kind, ComponentKey key);

// The values the writer puts after "key=" for `record`: none for a flag or a
// word at its default, one per entry of a line list, one otherwise.
std::vector<std::string> componentKeyValues(const ComponentRecord& record, ComponentKey key);

// Keys of the form block.
enum class FormKey { Width, Height, Caption, TabWidth, StartEvent, ExitEvent, PageEvent, Decimal, Page };

struct FormKeyRow {
    FormKey key;
    std::string_view name;
    // Integer, Text, or Lines for "page" (each line appends a page caption to
    // the project's pages). "decimal" is an Integer row without a field: its
    // reading depends on the program that reads it.
    KeyValueType type;
    std::int32_t FormSettings::*integer = nullptr;
    std::string FormSettings::*text = nullptr;
    bool FormSettings::*present = nullptr;  // set once the text carries the key
};

// The form keys in the order the writer puts them.
std::span<const FormKeyRow> formKeyRows();

// The row of `key`.
const FormKeyRow& formKeyRow(FormKey key);

// The form key spelled `name` (already lower-cased), or nullptr.
const FormKeyRow* findFormKey(std::string_view name);

}  // namespace formsmith
