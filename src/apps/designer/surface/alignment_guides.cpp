// Positions are compared at twice their size, so that the centre of an odd
// width is exact, and in 64 bits, so that bounds read from a
// hostile project text cannot overflow.
#include "apps/designer/surface/alignment_guides.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <map>

namespace formsmith {

namespace {

// Which edges a handle moves along one axis.
struct Moves {
    bool low = false;   // left or top
    bool high = false;  // right or bottom
    bool centre = false;
};

// The edges a handle moves across the horizontal axis and the vertical one.
struct HandleMoves {
    Moves horizontal;
    Moves vertical;
};

HandleMoves movesOf(Handle handle) {
    constexpr Moves none{}, low{true, false, false}, high{false, true, false}, all{true, true, true};
    switch (handle) {
    case Handle::NW:
        return {low, low};
    case Handle::N:
        return {none, low};
    case Handle::NE:
        return {high, low};
    case Handle::E:
        return {high, none};
    case Handle::SE:
        return {high, high};
    case Handle::S:
        return {none, high};
    case Handle::SW:
        return {low, high};
    case Handle::W:
        return {low, none};
    case Handle::Move:
        return {all, all};
    }
    return {};
}

// One axis of a component: where it starts and how far it reaches.
struct Extent {
    std::int64_t start;
    std::int64_t length;

    // The low edge, the centre and the high edge, doubled.
    std::array<std::int64_t, 3> doubled() const { return {2 * start, 2 * start + length, 2 * (start + length)}; }
    // The pixels it covers across a guide of the other axis; a negative
    // length reaches back from the start.
    std::int64_t first() const { return std::min(start, start + length); }
    std::int64_t last() const { return std::max(start, start + length); }
};

Extent across(const Bounds& b, bool vertical) { return vertical ? Extent{b.left, b.width} : Extent{b.top, b.height}; }

Extent along(const Bounds& b, bool vertical) { return vertical ? Extent{b.top, b.height} : Extent{b.left, b.width}; }

int toInt(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); }

// Halves a doubled position, rounding down also below zero.
std::int64_t halfDown(std::int64_t doubled) { return doubled >= 0 ? doubled / 2 : -((1 - doubled) / 2); }

void addGuides(std::vector<GuideLine>& guides, bool vertical, Moves moves, const Bounds& dragged,
               const std::vector<Bounds>& others) {
    const std::array<std::int64_t, 3> own = across(dragged, vertical).doubled();
    const std::array<bool, 3> moving = {moves.low, moves.centre, moves.high};
    struct Span {
        std::int64_t from;
        std::int64_t to;
    };
    std::map<std::int64_t, Span> spans;  // by doubled position, so in ascending order
    const Extent self = along(dragged, vertical);
    for (const Bounds& other : others) {
        const Extent reach = along(other, vertical);
        for (const std::int64_t position : across(other, vertical).doubled()) {
            bool aligned = false;
            for (std::size_t i = 0; i < own.size(); ++i) aligned = aligned || (moving[i] && own[i] == position);
            if (!aligned) continue;
            Span& span = spans.try_emplace(position, Span{self.first(), self.last()}).first->second;
            span.from = std::min(span.from, reach.first());
            span.to = std::max(span.to, reach.last());
        }
    }
    for (const auto& [position, span] : spans)
        guides.push_back({vertical, toInt(halfDown(position)), toInt(span.from), toInt(span.to)});
}

}  // namespace

std::vector<GuideLine> alignmentGuides(Handle handle, const Bounds& dragged, const std::vector<Bounds>& others) {
    std::vector<GuideLine> guides;
    const HandleMoves moves = movesOf(handle);
    addGuides(guides, true, moves.horizontal, dragged, others);
    addGuides(guides, false, moves.vertical, dragged, others);
    return guides;
}

}  // namespace formsmith
