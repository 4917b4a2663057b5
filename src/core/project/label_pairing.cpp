// The label rule over plain rectangles: the runtime hands in the geometry
// its controls ended up with, so auto-sized labels count at their real size.
#include "core/project/label_pairing.h"

#include <cstdint>
#include <optional>

namespace formsmith {

namespace {

struct Box {
    std::int64_t left, top, right, bottom;

    explicit Box(const ComponentRecord& record)
        : left(record.left),
          top(record.top),
          right(std::int64_t{record.left} + record.width),
          bottom(std::int64_t{record.top} + record.height) {}
    bool empty() const { return right <= left || bottom <= top; }
    std::int64_t centreX2() const { return left + right; }  // doubled, to stay in integers
    std::int64_t centreY2() const { return top + bottom; }
};

bool overlapsVertically(const Box& a, const Box& b) { return a.top < b.bottom && b.top < a.bottom; }
bool overlapsHorizontally(const Box& a, const Box& b) { return a.left < b.right && b.left < a.right; }

bool isFocusableKind(ComponentKind kind) { return kind != ComponentKind::Label; }

// Another focusable control standing between `label` and `control` on
// their row: its centre lies right of the label's and left of the control.
bool blockedOnRow(const std::vector<ComponentRecord>& components, std::size_t target, const Box& label,
                  const Box& control) {
    for (std::size_t i = 0; i < components.size(); ++i) {
        const ComponentRecord& other = components[i];
        if (i == target || !isFocusableKind(other.kind) || other.page != components[target].page) continue;
        const Box box(other);
        if (box.empty() || !overlapsVertically(box, label)) continue;
        if (box.centreX2() > label.centreX2() && box.centreX2() < 2 * control.left) return true;
    }
    return false;
}

// Another focusable control standing between `label` and `control` in
// their column.
bool blockedInColumn(const std::vector<ComponentRecord>& components, std::size_t target, const Box& label,
                     const Box& control) {
    for (std::size_t i = 0; i < components.size(); ++i) {
        const ComponentRecord& other = components[i];
        if (i == target || !isFocusableKind(other.kind) || other.page != components[target].page) continue;
        const Box box(other);
        if (box.empty() || !overlapsHorizontally(box, control)) continue;
        if (box.centreY2() > label.centreY2() && box.centreY2() < 2 * control.top) return true;
    }
    return false;
}

struct Candidate {
    std::size_t index;
    std::int64_t distance;
};

void keepNearest(std::optional<Candidate>& best, Candidate candidate) {
    if (!best || candidate.distance < best->distance) best = candidate;
}

// The position of the label that names components[target], if any.
std::optional<std::size_t> labelPositionFor(const std::vector<ComponentRecord>& components, std::size_t target) {
    const ComponentRecord& record = components[target];
    const Box control(record);
    std::optional<Candidate> beside;
    std::optional<Candidate> above;
    for (std::size_t i = 0; i < components.size(); ++i) {
        const ComponentRecord& label = components[i];
        if (label.kind != ComponentKind::Label || label.page != record.page) continue;
        if (stripMnemonic(label.caption).empty()) continue;
        const Box box(label);
        if (box.empty()) continue;
        if (overlapsVertically(box, control) && box.left < control.left &&
            box.right <= control.left + kLabelOverlapSlack && !blockedOnRow(components, target, box, control)) {
            keepNearest(beside, {i, control.left - box.right});
        } else if (box.bottom <= control.top + kLabelOverlapSlack && box.top < control.top &&
                   control.top - box.bottom <= kLabelAboveMaxGap && box.left - control.left <= kLabelLeftEdgeSlack &&
                   control.left - box.left <= kLabelLeftEdgeSlack &&
                   !blockedInColumn(components, target, box, control)) {
            keepNearest(above, {i, control.top - box.bottom});
        }
    }
    if (beside) return beside->index;
    if (above) return above->index;
    return std::nullopt;
}

bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool isLabelledKind(ComponentKind kind) {
    switch (kind) {
    case ComponentKind::Edit:
    case ComponentKind::Memo:
    case ComponentKind::ListBox:
    case ComponentKind::ComboBox:
    case ComponentKind::SpinEdit:
        return true;
    default:
        return false;
    }
}

std::string stripMnemonic(std::string_view caption) {
    std::string spoken;
    spoken.reserve(caption.size());
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                spoken += '&';
                ++i;
            }
            continue;
        }
        spoken += caption[i];
    }
    return spoken;
}

std::string spokenComponentName(std::string_view name) {
    std::string spoken;
    spoken.reserve(name.size() + 4);
    for (std::size_t i = 0; i < name.size(); ++i) {
        const bool wordStarts = i > 0 && ((isLower(name[i - 1]) && (isUpper(name[i]) || isDigit(name[i]))) ||
                                          (isDigit(name[i - 1]) && isUpper(name[i])));
        if (wordStarts) spoken += ' ';
        spoken += name[i];
    }
    return spoken;
}

std::vector<int> pairLabelPositions(const std::vector<ComponentRecord>& components) {
    std::vector<int> positions(components.size(), -1);
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (!isLabelledKind(components[i].kind)) continue;
        if (const auto label = labelPositionFor(components, i)) positions[i] = static_cast<int>(*label);
    }
    return positions;
}

std::vector<std::string> pairLabels(const std::vector<ComponentRecord>& components) {
    const std::vector<int> labels = pairLabelPositions(components);
    std::vector<std::string> names(components.size());
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (!isLabelledKind(components[i].kind)) continue;
        names[i] = labels[i] >= 0 ? stripMnemonic(components[static_cast<std::size_t>(labels[i])].caption)
                                  : spokenComponentName(components[i].name);
    }
    return names;
}

}  // namespace formsmith
