// The kept facts follow the project: scripts are matched by table position
// while their number stays, by name when scripts came or went; within a
// script only the lines between the unchanged start and the unchanged end
// are read again. A change of the components reads every line again.
#include "core/script/script_check_cache.h"

#include <algorithm>
#include <unordered_map>

namespace formsmith {

std::vector<ScriptFinding> ScriptCheckCache::check(const ProjectModel& project) {
    follow(project);
    const ScriptFactsSource kept = [this](std::size_t script) -> const std::vector<LineFacts>& {
        return m_scripts[script].lines;
    };
    return checkScriptFacts(project, FindingLimits{kNoLimit, kNoLimit}, kept).findings;
}

void ScriptCheckCache::follow(const ProjectModel& project) {
    m_linesRead = 0;
    std::vector<std::pair<std::string, ComponentKind>> components;
    components.reserve(project.components.size());
    for (const ComponentRecord& component : project.components) components.emplace_back(component.name, component.kind);
    if (components != m_components) {
        m_scripts.clear();
        m_components = std::move(components);
    }
    const std::vector<ScriptRecord>& scripts = project.scripts;
    if (scripts.size() != m_scripts.size()) {
        std::unordered_map<std::string, Script> byName;
        for (Script& script : m_scripts) byName.try_emplace(script.name, std::move(script));
        m_scripts.clear();
        m_scripts.resize(scripts.size());
        for (std::size_t i = 0; i < scripts.size(); ++i) {
            const auto found = byName.find(scripts[i].name);
            if (found == byName.end()) continue;
            m_scripts[i] = std::move(found->second);
            byName.erase(found);
        }
    }
    const ComponentIndex index = indexComponents(project);
    for (std::size_t i = 0; i < scripts.size(); ++i) {
        m_scripts[i].name = scripts[i].name;
        followLines(m_scripts[i], scripts[i].lines, index);
    }
}

void ScriptCheckCache::followLines(Script& script, const std::vector<std::string>& texts,
                                   const ComponentIndex& components) {
    std::vector<std::string>& kept = script.texts;
    const std::size_t before = kept.size();
    const std::size_t after = texts.size();
    std::size_t head = 0;
    while (head < before && head < after && kept[head] == texts[head]) ++head;
    std::size_t tail = 0;
    while (tail < before - head && tail < after - head && kept[before - 1 - tail] == texts[after - 1 - tail]) ++tail;
    const auto from = static_cast<std::ptrdiff_t>(head);
    const auto removedEnd = static_cast<std::ptrdiff_t>(before - tail);
    const auto insertedEnd = static_cast<std::ptrdiff_t>(after - tail);
    script.change = {head, before - head - tail, after - head - tail};
    if (from == removedEnd && from == insertedEnd) return;

    std::vector<LineFacts> facts;
    facts.reserve(static_cast<std::size_t>(insertedEnd - from));
    for (auto i = from; i < insertedEnd; ++i) facts.push_back(lineFacts(texts[static_cast<std::size_t>(i)], components));
    m_linesRead += facts.size();

    // The changed rows are overwritten in place; only the difference in
    // length moves the rest.
    const std::ptrdiff_t common = std::min(removedEnd, insertedEnd) - from;
    std::copy(texts.begin() + from, texts.begin() + from + common, kept.begin() + from);
    std::move(facts.begin(), facts.begin() + common, script.lines.begin() + from);
    if (removedEnd > insertedEnd) {
        kept.erase(kept.begin() + from + common, kept.begin() + removedEnd);
        script.lines.erase(script.lines.begin() + from + common, script.lines.begin() + removedEnd);
    } else {
        kept.insert(kept.begin() + from + common, texts.begin() + from + common, texts.begin() + insertedEnd);
        script.lines.insert(script.lines.begin() + from + common, std::make_move_iterator(facts.begin() + common),
                            std::make_move_iterator(facts.end()));
    }
}

}  // namespace formsmith
