// Script check findings printed for the command line.
#include "apps/designer/app/script_warnings.h"

#include <ostream>

#include "core/project/project_reader.h"
#include "core/script/script_check.h"

namespace formsmith::designer {

std::size_t printScriptWarnings(std::string_view projectText, std::ostream& err) {
    // The compiled text is what the order form runs, so the check reads it
    // the way the order form does.
    const std::vector<ScriptFinding> findings = checkScripts(readProjectText(projectText).model);
    for (const ScriptFinding& finding : findings) err << "warning: " << findingText(finding) << '\n';
    return findings.size();
}

}  // namespace formsmith::designer
