// Creation settings, generated names, the completion of an opened project's
// components and the project text in tab order.
#include "apps/designer/document/design_model.h"

#include <algorithm>
#include <numeric>

#include "core/project/component_kinds.h"
#include "core/project/project_writer.h"

namespace formsmith {

namespace {

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    // Only ASCII letters are folded; all other bytes must match exactly.
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

bool carries(const ComponentRecord& record, ComponentKey key) {
    // A key counts as given when it appears in the record's keyOrder.
    return std::find(record.keyOrder.begin(), record.keyOrder.end(), key) != record.keyOrder.end();
}

}  // namespace

ComponentRecord designDefaults(ComponentKind kind) {
    const ComponentKindInfo& info = componentKindInfo(kind);
    ComponentRecord record;
    record.kind = info.kind;
    record.width = info.defaultWidth;
    record.height = info.defaultHeight;
    record.caption = std::string(info.defaultCaption);
    record.lines.assign(info.defaultLines.begin(), info.defaultLines.end());
    // Only radio groups and combo boxes with default lines start with item 0 chosen; other kinds
    // keep the record's default.
    if (!record.lines.empty() && (info.kind == ComponentKind::RadioGroup || info.kind == ComponentKind::ComboBox))
        record.itemIndex = 0;
    return record;
}

bool nameInUse(const ProjectModel& model, int index, std::string_view name) {
    for (std::size_t i = 0; i < model.components.size(); ++i)
        if (static_cast<int>(i) + 1 != index && equalIgnoringCase(model.components[i].name, name)) return true;
    return false;
}

std::string generateName(const ProjectModel& model, int index, ComponentKind kind) {
    const std::string prefix(componentKindInfo(kind).namePrefix);
    // Counts up from 1 and returns the first free name: with Edit1 and Edit2 taken, Edit3. It ends
    // because the table is finite.
    for (int k = 1;; ++k) {
        std::string candidate = prefix + std::to_string(k);
        if (!nameInUse(model, index, candidate)) return candidate;
    }
}

ProjectModel newProjectModel() {
    ProjectModel model;
    model.form.width = kNewFormWidth;
    model.form.height = kNewFormHeight;
    model.form.caption = "Your Caption Here";
    model.form.hasWidth = true;
    model.form.hasHeight = true;
    model.form.hasCaption = true;
    return model;
}

ProjectModel prepareOpenedModel(ProjectModel model) {
    ProjectModel built;
    built.form = model.form;
    built.pages = std::move(model.pages);
    built.scripts = std::move(model.scripts);
    built.components.reserve(model.components.size());
    for (ComponentRecord& record : model.components) {
        const ComponentRecord defaults = designDefaults(record.kind);
        // Only keys absent from the record take the design defaults; keys that were given are
        // kept, even when they are zero or empty.
        if (!carries(record, ComponentKey::Width)) record.width = defaults.width;
        if (!carries(record, ComponentKey::Height)) record.height = defaults.height;
        if (!carries(record, ComponentKey::Caption)) record.caption = defaults.caption;
        // The entry exists with its generated name before the text's name
        // is applied, so only earlier entries are compared.
        if (!carries(record, ComponentKey::Name)) record.name = generateName(built, 0, record.kind);
        built.components.push_back(std::move(record));
    }
    return built;
}

std::string buildProjectText(const ProjectModel& model, const std::vector<int>& tabPositions) {
    std::vector<std::size_t> order(model.components.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Entries past the end of `tabPositions` sort as position 0.
    const auto position = [&](std::size_t i) { return i < tabPositions.size() ? tabPositions[i] : 0; };
    // A stable sort keeps table order among equal positions, so components of different containers
    // at the same position stay in table order.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return position(a) < position(b); });
    ProjectModel sorted;
    sorted.form = model.form;
    sorted.pages = model.pages;
    sorted.scripts = model.scripts;
    sorted.components.reserve(order.size());
    for (std::size_t i : order) sorted.components.push_back(model.components[i]);
    return writeProjectText(sorted);
}

std::vector<int> appendedTabPositions(const ProjectModel& model) {
    std::vector<int> positions;
    positions.reserve(model.components.size());
    for (std::size_t i = 0; i < model.components.size(); ++i) {
        const auto page = model.components[i].page;
        // Counts the earlier entries on the same page: pages A, B, A give 0, 0, 1.
        positions.push_back(static_cast<int>(
            std::count_if(model.components.begin(), model.components.begin() + static_cast<std::ptrdiff_t>(i),
                          [page](const ComponentRecord& c) { return c.page == page; })));
    }
    return positions;
}

}  // namespace formsmith
