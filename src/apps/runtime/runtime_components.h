// The runtime component table: one entry per created control, 1:1 with the
// project's component records in creation order, through which scripts
// reach the controls by name.
#pragma once

#include <string>
#include <vector>

#include <QWidget>

#include "core/project/project_model.h"
#include "core/script/script_limits.h"

namespace formsmith {

struct RuntimeComponent {
    std::int32_t page = -1;  // negative: on the window itself
    ComponentKind kind = ComponentKind::Label;
    QWidget* control = nullptr;  // owned by its page or by the window
    std::string name;
    std::string event;  // the script its event runs; empty = none
    ItemUsage items{};  // what a list or combo box holds, for the item budget
};

// The first entry whose name equals `name` exactly, letter case included.
inline const RuntimeComponent* findComponent(const std::vector<RuntimeComponent>& table, const std::string& name) {
    for (const RuntimeComponent& entry : table)
        if (entry.name == name) return &entry;
    return nullptr;
}

}  // namespace formsmith
