// The key tables of the project text and the values the writer derives from
// a component record through them.
#include "core/project/project_keys.h"

#include "core/project/project_writer.h"

#include <array>

namespace formsmith {

namespace {

using K = ComponentKey;
using T = KeyValueType;
using R = ComponentRecord;

constexpr KindSet kAllKinds =
    kindBit(ComponentKind::Label) | kindBit(ComponentKind::Edit) | kindBit(ComponentKind::Memo) |
    kindBit(ComponentKind::Button) | kindBit(ComponentKind::CheckBox) | kindBit(ComponentKind::ListBox) |
    kindBit(ComponentKind::ComboBox) | kindBit(ComponentKind::RadioGroup) | kindBit(ComponentKind::SpinEdit);
constexpr KindSet kLabel = kindBit(ComponentKind::Label);
constexpr KindSet kCaptioned =
    kLabel | kindBit(ComponentKind::Button) | kindBit(ComponentKind::CheckBox) | kindBit(ComponentKind::RadioGroup);
constexpr KindSet kEditable = kindBit(ComponentKind::Edit) | kindBit(ComponentKind::Memo);
constexpr KindSet kLined = kindBit(ComponentKind::Memo) | kindBit(ComponentKind::ListBox) |
                           kindBit(ComponentKind::ComboBox) | kindBit(ComponentKind::RadioGroup);
constexpr KindSet kSpin = kindBit(ComponentKind::SpinEdit);

constexpr std::array<std::string_view, 3> kAlignmentWords{"left", "right", "center"};
constexpr std::array<std::string_view, 4> kScrollBarsWords{"none", "horizontal", "vertical", "both"};

// clang-format off
const WordList kAlignment{
    kAlignmentWords,
    [](const R& c) { return static_cast<int>(c.align); },
    [](R& c, int index) { c.align = static_cast<Alignment>(index); },
};
// clang-format on
// clang-format off
const WordList kScrollBars{
    kScrollBarsWords,
    [](const R& c) { return static_cast<int>(c.scrollBars); },
    [](R& c, int index) { c.scrollBars = static_cast<ScrollBars>(index); },
};
// clang-format on

ComponentKeyRow integerRow(K key, std::string_view name, KindSet kinds, std::int32_t R::*field) {
    return {key, name, T::Integer, kinds, field};
}

ComponentKeyRow textRow(K key, std::string_view name, KindSet kinds, std::string R::*field) {
    ComponentKeyRow row{key, name, T::Text, kinds};
    row.text = field;
    return row;
}

ComponentKeyRow flagRow(K key, std::string_view name, KindSet kinds, bool R::*field, bool byPresence = false) {
    ComponentKeyRow row{key, name, T::Flag, kinds};
    row.flag = field;
    row.setByPresence = byPresence;
    return row;
}

ComponentKeyRow wordsRow(K key, std::string_view name, KindSet kinds, const WordList& words) {
    ComponentKeyRow row{key, name, T::Words, kinds};
    row.words = &words;
    return row;
}

ComponentKeyRow colourRow(K key, std::string_view name, KindSet kinds, std::int32_t R::*field) {
    return {key, name, T::Colour, kinds, field};
}

ComponentKeyRow linesRow(K key, std::string_view name, KindSet kinds, std::vector<std::string> R::*field) {
    ComponentKeyRow row{key, name, T::Lines, kinds};
    row.lines = field;
    return row;
}

ComponentKeyRow spinValueRow() {
    ComponentKeyRow row = integerRow(K::Value, "value", kSpin, &R::value);
    row.fit = [](const R& c, std::int32_t value) { return clampSpinValue(value, c.minValue, c.maxValue); };
    return row;
}

// In ComponentKey order. Labels read "event" although nothing runs it; the
// writer leaves it out of their blocks (the kind table's key lists).
// clang-format off
const std::array<ComponentKeyRow, 22> kComponentKeys{
    integerRow(K::Page, "page", kAllKinds, &R::page),
    textRow(K::Name, "name", kAllKinds, &R::name),
    textRow(K::Event, "event", kAllKinds, &R::event),
    integerRow(K::Left, "left", kAllKinds, &R::left),
    integerRow(K::Top, "top", kAllKinds, &R::top),
    integerRow(K::Width, "width", kAllKinds, &R::width),
    integerRow(K::Height, "height", kAllKinds, &R::height),
    textRow(K::Caption, "caption", kCaptioned, &R::caption),
    integerRow(K::FontHeight, "fontheight", kLabel, &R::fontHeight),
    textRow(K::FontName, "fontname", kLabel, &R::fontName),
    colourRow(K::Color, "color", kLabel, &R::color),
    flagRow(K::Bold, "bold", kLabel, &R::bold, true),
    wordsRow(K::Align, "align", kLabel, kAlignment),
    flagRow(K::ReadOnly, "readonly", kEditable, &R::readOnly),
    wordsRow(K::ScrollBars, "scrollbars", kindBit(ComponentKind::Memo), kScrollBars),
    flagRow(K::Checked, "checked", kindBit(ComponentKind::CheckBox), &R::checked),
    integerRow(K::Columns, "columns", kindBit(ComponentKind::RadioGroup), &R::columns),
    linesRow(K::Line, "line", kLined, &R::lines),
    integerRow(K::MinValue, "minvalue", kSpin, &R::minValue),
    integerRow(K::MaxValue, "maxvalue", kSpin, &R::maxValue),
    spinValueRow(),
    textRow(K::Text, "text", kindBit(ComponentKind::Edit), &R::text),
};
// clang-format on

using F = FormKey;
using S = FormSettings;

FormKeyRow formInteger(F key, std::string_view name, std::int32_t S::*field, bool S::*present = nullptr) {
    return {key, name, T::Integer, field, nullptr, present};
}

FormKeyRow formText(F key, std::string_view name, std::string S::*field, bool S::*present = nullptr) {
    return {key, name, T::Text, nullptr, field, present};
}

// clang-format off
const std::array<FormKeyRow, 9> kFormKeys{
    formInteger(F::Width, "width", &S::width, &S::hasWidth),
    formInteger(F::Height, "height", &S::height, &S::hasHeight),
    formText(F::Caption, "caption", &S::caption, &S::hasCaption),
    formInteger(F::TabWidth, "tabwidth", &S::tabWidth),
    formText(F::StartEvent, "startevent", &S::startEvent),
    formText(F::ExitEvent, "exitevent", &S::exitEvent),
    formText(F::PageEvent, "pageevent", &S::pageEvent),
    FormKeyRow{F::Decimal, "decimal", T::Integer},
    FormKeyRow{F::Page, "page", T::Lines},
};
// clang-format on

}  // namespace

const WordList& alignmentWords() { return kAlignment; }

const WordList& scrollBarsWords() { return kScrollBars; }

std::span<const ComponentKeyRow> componentKeyRows() { return kComponentKeys; }

const ComponentKeyRow& componentKeyRow(ComponentKey key) {
    // A value outside the enum can only come from a caller's cast; answer with
    // the first row rather than read outside the table.
    const auto index = static_cast<std::size_t>(key);
    return index < kComponentKeys.size() ? kComponentKeys[index] : kComponentKeys[0];
}

std::string_view componentKeyName(ComponentKey key) {
    const auto index = static_cast<std::size_t>(key);
    return index < kComponentKeys.size() ? kComponentKeys[index].name : std::string_view{};
}

std::optional<ComponentKey> findComponentKey(std::string_view name) {
    for (const ComponentKeyRow& row : kComponentKeys) {
        if (row.name == name) return row.key;
    }
    return std::nullopt;
}

bool kindReadsKey(ComponentKind kind, ComponentKey key) {
    const auto index = static_cast<std::size_t>(key);
    const int code = static_cast<int>(kind);
    if (index >= kComponentKeys.size() || code < 1 || code > 9) return false;
    return (kComponentKeys[index].kinds & kindBit(kind)) != 0;
}

std::vector<std::string> componentKeyValues(const ComponentRecord& record, ComponentKey key) {
    const ComponentKeyRow& row = componentKeyRow(key);
    switch (row.type) {
    case KeyValueType::Integer: {
        const std::int32_t value = record.*row.integer;
        // A fitted value follows the keys it depends on in the text, so a
        // reader fits it again; writing it fitted keeps the text saying what
        // it will mean.
        return {std::to_string(row.fit ? row.fit(record, value) : value)};
    }
    case KeyValueType::Colour:
        return {formatColorValue(record.*row.integer)};
    case KeyValueType::Text:
        return {record.*row.text};
    case KeyValueType::Flag:
        if (record.*row.flag) return {std::string(kTrueWord)};
        return {};
    case KeyValueType::Words: {
        const int index = row.words->get(record);
        if (index > 0 && static_cast<std::size_t>(index) < row.words->words.size())
            return {std::string(row.words->words[static_cast<std::size_t>(index)])};
        return {};
    }
    case KeyValueType::Lines:
        return record.*row.lines;
    }
    return {};
}

std::span<const FormKeyRow> formKeyRows() { return kFormKeys; }

const FormKeyRow& formKeyRow(FormKey key) {
    for (const FormKeyRow& row : kFormKeys) {
        if (row.key == key) return row;
    }
    // Only a caller's cast gets here; the first row rather than no row.
    return kFormKeys[0];
}

const FormKeyRow* findFormKey(std::string_view name) {
    for (const FormKeyRow& row : kFormKeys) {
        if (row.name == name) return &row;
    }
    return nullptr;
}

}  // namespace formsmith
