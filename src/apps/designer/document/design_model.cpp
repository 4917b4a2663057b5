// Generated names and the completion of an opened project's components.
#include "apps/designer/document/design_model.h"

#include <algorithm>

#include "core/project/component_kinds.h"
#include "formkit/form_builder.h"

namespace formsmith {

namespace {

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

bool carries(const ComponentRecord& record, ComponentKey key)
{
    return std::find(record.keyOrder.begin(), record.keyOrder.end(), key) != record.keyOrder.end();
}

}  // namespace

bool nameInUse(const ProjectModel& model, int index, std::string_view name)
{
    for (std::size_t i = 0; i < model.components.size(); ++i)
        if (static_cast<int>(i) + 1 != index && equalIgnoringCase(model.components[i].name, name)) return true;
    return false;
}

std::string generateName(const ProjectModel& model, int index, ComponentKind kind)
{
    const std::string prefix(componentKindInfo(kind).namePrefix);
    for (int k = 1;; ++k) {
        std::string candidate = prefix + std::to_string(k);
        if (!nameInUse(model, index, candidate)) return candidate;
    }
}

ProjectModel newProjectModel()
{
    ProjectModel model;
    model.form.width = kNewFormWidth;
    model.form.height = kNewFormHeight;
    model.form.caption = "Your Caption Here";
    model.form.hasWidth = true;
    model.form.hasHeight = true;
    model.form.hasCaption = true;
    return model;
}

ProjectModel prepareOpenedModel(ProjectModel model)
{
    ProjectModel built;
    built.form = model.form;
    built.pages = std::move(model.pages);
    built.scripts = std::move(model.scripts);
    built.components.reserve(model.components.size());
    for (ComponentRecord& record : model.components) {
        const ComponentRecord defaults = designDefaults(record.kind);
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

}  // namespace formsmith
