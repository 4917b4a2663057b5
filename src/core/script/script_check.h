// The script check: finds the script mistakes that do nothing at run time
// (a jump to no label, a component or property that matches nothing, a number
// that reads as 0, a variable nothing writes, ...) so that the merchant hears
// of them before the order form ships. It walks the command and property
// tables; a correct project gives no finding.
#pragma once

#include <string>
#include <vector>

#include "core/project/project_model.h"

namespace formsmith {

struct ScriptFinding {
    enum class Place {
        Form,       // the start, exit or page-change script name
        Component,  // a component's event script name
        Script,     // a script line
    };
    Place place = Place::Script;
    std::string name;  // the script's or the component's name; empty for the form
    int line = 0;      // 1-based line of the script; 0 elsewhere
    std::string text;

    bool operator==(const ScriptFinding&) const = default;
};

// Every finding of `project`: the form's event names first, then the
// components' events in component order, then the scripts in project order,
// line by line, each line's findings in parameter order.
std::vector<ScriptFinding> checkScripts(const ProjectModel& project);

// One finding as the merchant reads it: `script "NAME", line N: TEXT`,
// `component "NAME": TEXT` or `form: TEXT`.
std::string findingText(const ScriptFinding& finding);

}  // namespace formsmith
