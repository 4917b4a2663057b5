// The widget side of GetComponent and SetComponent: one accessor per
// property of the property table, reading or changing the control of any
// kind that has the property.
#pragma once

#include <cstdint>
#include <string>

#include <QStringList>
#include <QWidget>

#include "core/project/component_properties.h"

namespace formsmith {

struct ControlPropertyAccessor {
    ComponentProperty property;
    // The text GetComponent stores; `index` is the row's index, if it takes
    // one. Null for savetofile, whose items go to a file instead.
    QString (*read)(QWidget* control, std::int32_t index);
    // SetComponent's change. Returns true when the control's state changed.
    // Where a change raises the control's event (checked, a radio group's
    // itemindex, a spin edit's value) the widget's own signals stay silent,
    // so the caller decides when the event runs. Null for loadfromfile,
    // whose items come from a file.
    bool (*write)(QWidget* control, const std::string& value, std::int32_t index);
};

// The accessor of `property`. The control must be of a kind whose row in the
// property table names this property.
const ControlPropertyAccessor& controlPropertyAccessor(ComponentProperty property);

// Replaces the items of a list or combo box; other controls stay untouched.
void setListItems(QWidget* control, const QStringList& items);

}  // namespace formsmith
