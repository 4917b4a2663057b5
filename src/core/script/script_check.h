// The script check: finds the script mistakes that do nothing at run time
// (a jump to no label, a component or property that matches nothing, a number
// that reads as 0, a variable nothing writes, ...) so that the merchant hears
// of them before the order form ships. It walks the command and property
// tables; a correct project gives no finding.
#pragma once

#include <cstddef>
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
    int script = -1;   // 0-based table position of a script line's script

    bool operator==(const ScriptFinding&) const = default;
};

// Every finding of `project`: the form's event names first, then the
// components' events in component order, then the scripts in project order,
// line by line, each line's findings in parameter order.
std::vector<ScriptFinding> checkScripts(const ProjectModel& project);

// As compilers cap their errors: a person reads at most `perScript` findings
// of one script's lines and `total` in all; the rest are only counted, and
// cost no memory while the check runs.
struct FindingLimits {
    std::size_t perScript = 100;
    std::size_t total = 1000;
};

struct CheckedScripts {
    std::vector<ScriptFinding> findings;  // in the order above, within the limits
    std::size_t more = 0;                 // findings past the limits
};

CheckedScripts checkScripts(const ProjectModel& project, const FindingLimits& limits);

// "and 1,496,500 more": the line that stands for the findings not listed.
std::string moreFindingsText(std::size_t more);

// One finding as the merchant reads it: `script "NAME", line N: TEXT`,
// `component "NAME": TEXT` or `form: TEXT`.
std::string findingText(const ScriptFinding& finding);

}  // namespace formsmith
