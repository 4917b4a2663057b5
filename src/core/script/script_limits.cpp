// The item budget's bookkeeping.
#include "core/script/script_limits.h"

#include "core/script/script_fault.h"

namespace formsmith {

void ItemBudget::change(ItemUsage& held, ItemUsage next) {
    const ItemUsage room = roomFor(held);
    if (next.bytes > room.bytes || next.count > room.count) throw ScriptFault(kOutOfMemoryFault);
    record(held, next);
}

void ItemBudget::record(ItemUsage& held, ItemUsage next) {
    m_total.bytes = m_total.bytes - held.bytes + next.bytes;
    m_total.count = m_total.count - held.count + next.count;
    held = next;
}

}  // namespace formsmith
