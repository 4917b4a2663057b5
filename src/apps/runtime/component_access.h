// GetComponent and SetComponent over live controls: the widget accessors of
// formkit plus what only the running form has (item budget, item files).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <QString>

#include "apps/runtime/runtime_components.h"
#include "core/project/component_properties.h"

namespace formsmith {

// What a property access may need besides the component.
struct PropertyContext {
    // Folder that relative savetofile and loadfromfile names refer to.
    QString fileFolder;
    // The items of all lists together, and what this component holds of
    // them; changing the items changes both or faults "Out of memory".
    ItemBudget* budget = nullptr;
    ItemUsage* usage = nullptr;
};

// Bytes the items take as UTF-8 text (as scripts see them), and their count.
ItemUsage itemUsageOf(const QStringList& items);

// The text GetComponent stores for `property` (a row of the component's
// kind), or nothing for savetofile, which writes the items to the file named
// by `targetText` instead. File errors throw ScriptFault.
std::optional<std::string> readProperty(const RuntimeComponent& component, const ComponentPropertyInfo& property,
                                        std::int32_t index, const std::string& targetText,
                                        const PropertyContext& context);

// A text a script shows, cut to kMaxShownTextBytes at a character boundary.
QString shownText(const std::string& text);

// SetComponent's effect of `value` on `property` (a row of the component's
// kind). Returns true when the change raises the component's event (a
// different checked state, selected radio button or spin edit text); the
// widget's own signals stay silent, so the caller runs the event outside
// Qt's signal delivery. Budget and file errors throw ScriptFault.
bool writeProperty(const RuntimeComponent& component, const ComponentPropertyInfo& property, const std::string& value,
                   std::int32_t index, const PropertyContext& context);

// Item files beside the order form: every item followed by CR LF; reading
// splits at CR LF, CR or LF. Relative names are resolved against `folder`.
void saveItemsToFile(const QString& folder, const std::string& fileName, const QStringList& items);
// Reads regular files only, so a FIFO or a device faults instead of
// blocking or never ending. A file of more bytes than `room` allows, or of
// more lines, faults "Out of memory" before it is read.
QStringList loadItemsFromFile(const QString& folder, const std::string& fileName, ItemUsage room);

}  // namespace formsmith
