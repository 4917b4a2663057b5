// Name checks, typed numbers, spin limits, tab positions and page moves.
#include "apps/designer/document/edit_rules.h"

#include <algorithm>
#include <numeric>

#include "apps/designer/document/design_model.h"
#include "core/project/integer_text.h"
#include "core/project/project_reader.h"

namespace formsmith {

// The length test comes before the character test, so an empty name reports Length; a name such as
// "é1" counts as two characters and passes the length test, then fails the character test because
// its accented letter's bytes lie outside the ASCII letters and digits.
NameCheck checkComponentName(const ProjectModel& model, int index, std::string_view name) {
    // Characters, not bytes: a name with an accented letter is refused for
    // that letter, not for its length.
    const auto characters =
        std::count_if(name.begin(), name.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    if (characters < 1 || static_cast<std::size_t>(characters) > kMaxNameLength) return NameCheck::Length;
    const auto allowed = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    };
    if (!std::all_of(name.begin(), name.end(), allowed)) return NameCheck::Characters;
    if (nameInUse(model, index, name)) return NameCheck::InUse;
    return NameCheck::Ok;
}

// The return after the switch covers a value outside the four enumerators, giving an empty message
// as Ok does.
std::string nameCheckMessage(NameCheck check, std::string_view name) {
    switch (check) {
    case NameCheck::Ok:
        return {};
    case NameCheck::Length:
        return "Names must be 1 to 20 characters long.";
    case NameCheck::Characters:
        return "Only letters and numbers allowed in names.";
    case NameCheck::InUse:
        return "The name \"" + std::string(name) + "\" is already being used by another component.";
    }
    return {};
}

std::optional<std::int32_t> integerFromText(std::string_view text) {
    std::int32_t value = 0;
    if (!readIntegerValue(text, value)) return std::nullopt;
    return value;
}

// The clamp runs in 64 bits, so a wide value is held to the range before narrowing: 40 gives 16, 0
// or -3 gives 1.
std::int32_t clampColumns(std::int64_t columns) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(columns, 1, 16));
}

// Text that is not a number falls back to 1 before the clamp, so the result is always 1 to 16.
std::int32_t columnsFromText(std::string_view text) { return clampColumns(integerFromText(text).value_or(1)); }

std::int32_t limitFromText(std::string_view text) { return integerFromText(text).value_or(0); }

// Unreadable text starts from the lower limit, and that value still passes through clampSpinValue
// with both limits.
std::int32_t spinValueFromText(const ComponentRecord& record, std::string_view text) {
    return clampSpinValue(integerFromText(text).value_or(record.minValue), record.minValue, record.maxValue);
}

// Three outcomes: not an integer gives invalidIntegerMessage's text, a negative number gives the
// range message, and anything else, 0 included, gives the width with an empty error.
TabWidthInput tabWidthFromText(std::string_view text) {
    const auto width = integerFromText(text);
    if (!width) return {std::nullopt, invalidIntegerMessage(text)};
    if (*width < 0) return {std::nullopt, "Tab width out of range: it must be 0 or more"};
    return {width, {}};
}

// The value is clamped again after the limit changes, so it follows a moved limit instead of
// staying outside it.
void setSpinLimit(ComponentRecord& record, bool upper, std::int32_t limit) {
    (upper ? record.maxValue : record.minValue) = limit;
    record.value = clampSpinValue(record.value, record.minValue, record.maxValue);
}

// Only a combo box and a radio group have their selection reset; other kinds keep their itemIndex
// as it was.
void setItems(ComponentRecord& record, std::vector<std::string> items) {
    record.lines = std::move(items);
    if (record.kind == ComponentKind::ComboBox || record.kind == ComponentKind::RadioGroup)
        record.itemIndex = record.lines.empty() ? -1 : 0;
}

// Page -1 counts the components placed directly on the window.
int containerCount(const ProjectModel& model, std::int32_t page) {
    return static_cast<int>(std::count_if(model.components.begin(), model.components.end(),
                                          [page](const ComponentRecord& c) { return c.page == page; }));
}

// tabPositions is indexed like model.components, so both must have the same length; an index
// outside 1 .. size does nothing.
void moveTabPosition(DocumentState& state, int index, int position) {
    auto& components = state.model.components;
    if (index < 1 || index > static_cast<int>(components.size())) return;
    const auto at = static_cast<std::size_t>(index - 1);
    const std::int32_t page = components[at].page;
    // The container's entries in tab order, the moved one taken out and put
    // back at its new place; their positions are then renumbered 0, 1, ...
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < components.size(); ++i)
        if (components[i].page == page && i != at) order.push_back(i);
    // A stable sort keeps table order among entries with equal positions, matching
    // buildProjectText's order.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return state.tabPositions[a] < state.tabPositions[b]; });
    const int last = static_cast<int>(order.size());
    // Example: A 0, B 1, C 2, moving C to 0 gives order [A, B], then [C, A, B], renumbered C 0, A
    // 1, B 2; other containers keep their positions.
    position = std::clamp(position, 0, last);
    order.insert(order.begin() + position, at);
    for (std::size_t i = 0; i < order.size(); ++i) state.tabPositions[order[i]] = static_cast<int>(i);
}

void addPage(ProjectModel& model, std::string caption) {
    const bool first = model.pages.empty();
    model.pages.push_back(std::move(caption));
    // Only the first page takes the window's components; left, top and tab positions are not
    // touched here.
    if (!first) return;
    for (ComponentRecord& c : model.components)
        if (c.page < 0) c.page = 0;
}

PageDeletion deletePage(ProjectModel& model, int index) {
    const int count = static_cast<int>(model.pages.size());
    if (count == 0) return PageDeletion::NoPages;
    // An index outside the pages reports NoPages, as an empty page list does.
    if (index < 0 || index >= count) return PageDeletion::NoPages;
    if (count == 1) {
        // Components move to the window before the erase, so the renumbering loop below leaves
        // them at -1.
        for (ComponentRecord& c : model.components) c.page = -1;
    } else if (containerCount(model, index) > 0) {
        return PageDeletion::PageNotEmpty;
    }
    model.pages.erase(model.pages.begin() + index);
    // Example: deleting page 1 of three moves page 2's components to page 1.
    for (ComponentRecord& c : model.components)
        if (c.page > index) --c.page;
    return PageDeletion::Deleted;
}

// Example: pages [P0, P1, P2] moved from 0 to 2 give order [1, 2, 0], pages [P1, P2, P0] and
// newIndex [2, 0, 1]; components on the window (-1) are left alone.
void movePage(ProjectModel& model, int from, int to) {
    const int count = static_cast<int>(model.pages.size());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to) return;
    // newIndex[old] is where page `old` ends up.
    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    order.erase(order.begin() + from);
    order.insert(order.begin() + to, from);
    std::vector<int> newIndex(static_cast<std::size_t>(count));
    std::vector<std::string> pages(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        newIndex[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])] = i;
        pages[static_cast<std::size_t>(i)] =
            std::move(model.pages[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])]);
    }
    model.pages = std::move(pages);
    for (ComponentRecord& c : model.components)
        if (c.page >= 0 && c.page < count) c.page = newIndex[static_cast<std::size_t>(c.page)];
}

}  // namespace formsmith
