// The check that follows every change in the script editor. It keeps each
// line's facts between checks and works them out again only for the lines
// that changed, so a one-line change of a long script costs little more than
// walking the kept facts; its findings are the whole check's, one for one.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/project/project_model.h"
#include "core/script/script_check.h"
#include "core/script/script_line_facts.h"

namespace formsmith {

class ScriptCheckCache {
public:
    // Every finding of `project`, exactly as checkScripts(project) lists them.
    std::vector<ScriptFinding> check(const ProjectModel& project);

    // How the last check found script `script`'s lines changed since the
    // check before: `removed` kept lines from row `at` gave way to
    // `inserted` new ones. A script new to the cache was inserted whole.
    struct LinesChange {
        std::size_t at = 0;
        std::size_t removed = 0;
        std::size_t inserted = 0;
    };
    const LinesChange& lastChange(std::size_t script) const { return m_scripts[script].change; }

    // Lines whose facts the last check worked out afresh (for the tests).
    std::size_t linesRead() const { return m_linesRead; }

private:
    struct Script {
        std::string name;
        std::vector<std::string> texts;  // the lines the facts are of
        std::vector<LineFacts> lines;
        LinesChange change;
    };

    void follow(const ProjectModel& project);
    void followLines(Script& script, const std::vector<std::string>& texts, const ComponentIndex& components);

    std::vector<Script> m_scripts;
    // The components the facts were read against: a reference's findings
    // and the variables it reads depend on their names and kinds.
    std::vector<std::pair<std::string, ComponentKind>> m_components;
    std::size_t m_linesRead = 0;
};

}  // namespace formsmith
