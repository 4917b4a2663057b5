// How much a form's scripts may pile up in memory: texts, variables, the
// report and the items of list and combo boxes. Passing a limit ends the run
// with "Out of memory" instead of growing until the process dies; no order
// form comes near any of them.
#pragma once

#include <cstddef>

namespace formsmith {

inline constexpr const char* kOutOfMemoryFault = "Out of memory";

// One text (a loop of Append(v01,v01) doubles it a thousand times), and the
// hundred variables together.
inline constexpr std::size_t kMaxTextBytes = 16u << 20;
inline constexpr std::size_t kMaxVariableBytes = 64u << 20;

// The report.
inline constexpr std::size_t kMaxReportBytes = 64u << 20;
inline constexpr std::size_t kMaxReportLines = 1u << 20;

// The items of every list and combo box together, however they got there
// (SetComponent add, loadfromfile, ReportToListBox).
inline constexpr std::size_t kMaxItemBytes = 64u << 20;
inline constexpr std::size_t kMaxItems = 1u << 20;

// Text a script shows in a message box or a caption: more is cut off, so a
// 16 MiB message cannot keep the window busy laying it out for a minute.
inline constexpr std::size_t kMaxShownTextBytes = 64u << 10;

// Bytes and items held by one list, or by all lists together.
struct ItemUsage {
    std::size_t bytes = 0;
    std::size_t count = 0;
};

// Keeps the total of every list's items; each list keeps its own usage.
class ItemBudget {
public:
    // What a list holding `held` may hold once its items are replaced.
    ItemUsage roomFor(const ItemUsage& held) const {
        return {left(kMaxItemBytes, m_total.bytes - held.bytes), left(kMaxItems, m_total.count - held.count)};
    }
    // Makes a list holding `held` hold `next` instead. Throws the fault
    // "Out of memory" when the lists together would pass either limit;
    // nothing changes then.
    void change(ItemUsage& held, ItemUsage next);
    // The same without the check: items that come with the form itself.
    void record(ItemUsage& held, ItemUsage next);
    const ItemUsage& total() const { return m_total; }

private:
    // The form's own items may already pass a limit.
    static std::size_t left(std::size_t limit, std::size_t used) { return used < limit ? limit - used : 0; }

    ItemUsage m_total;
};

}  // namespace formsmith
