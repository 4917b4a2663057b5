// Script check findings printed for the command line.
#include "apps/designer/app/script_warnings.h"

#include <ostream>

#include "core/project/project_reader.h"
#include "core/script/script_check.h"

namespace formsmith::designer {

std::size_t printScriptWarnings(std::string_view projectText, std::ostream& err) {
    // The compiled text is what the order form runs, so the check reads it
    // the way the order form does.
    // A person reads a hundred findings a script and a thousand in all; the
    // rest are counted, not printed.
    const CheckedScripts checked = checkScripts(readProjectText(projectText).model, FindingLimits{});
    for (const ScriptFinding& finding : checked.findings) err << "warning: " << findingText(finding) << '\n';
    if (checked.more > 0) err << moreFindingsText(checked.more) << '\n';
    return checked.findings.size() + checked.more;
}

}  // namespace formsmith::designer
