// GetComponent and SetComponent over live controls: one row per kind and
// property, each reading or changing the widget the way scripts expect.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <QString>

#include "apps/runtime/runtime_components.h"

namespace formsmith {

// What a property access may need besides the component.
struct PropertyContext {
    // I(N(p)) of the command's numeric parameter, evaluated on demand.
    std::function<std::int32_t()> index;
    // Folder that relative savetofile and loadfromfile names refer to.
    QString fileFolder;
};

// The text GetComponent stores, or nothing when the property is not one of
// the kind's (and for savetofile, which writes the items to the file named
// by `targetText` instead). File errors throw ScriptFault.
std::optional<std::string> readProperty(const RuntimeComponent& component, const std::string& property,
                                        const std::string& targetText, const PropertyContext& context);

// SetComponent's effect of `value` on the property. Returns true when the
// change is one that raises the component's event (a different checked
// state, selected radio button or spin edit text); the widget's own signals
// stay silent, so the caller runs the event outside Qt's signal delivery.
// File errors throw ScriptFault.
bool writeProperty(const RuntimeComponent& component, const std::string& property, const std::string& value,
                   const PropertyContext& context);

// Item files beside the order form: every item followed by CR LF; reading
// splits at CR LF, CR or LF. Relative names are resolved against `folder`.
void saveItemsToFile(const QString& folder, const std::string& fileName, const QStringList& items);
QStringList loadItemsFromFile(const QString& folder, const std::string& fileName);

}  // namespace formsmith
