// Opening a project text the way the design window builds it.
#include "apps/designer/app/designer_project.h"

#include <algorithm>
#include <cctype>

#include "core/project/component_kinds.h"

namespace formsmith::designer {

namespace {

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

bool hasKey(const ComponentRecord& record, ComponentKey key) {
    return std::ranges::find(record.keyOrder, key) != record.keyOrder.end();
}

// The caption a control of `kind` has when it is created.
std::string_view creationCaption(ComponentKind kind) {
    switch (kind) {
    case ComponentKind::Label: return "label";
    case ComponentKind::CheckBox: return "Checkbox";
    case ComponentKind::RadioGroup: return "RadioGroup";
    default: return "";
    }
}

// Values the text did not set keep what the control had when it was created.
void completeComponent(ComponentRecord& record) {
    const ComponentKindInfo& info = componentKindInfo(record.kind);
    if (!hasKey(record, ComponentKey::Width)) record.width = info.defaultWidth;
    if (!hasKey(record, ComponentKey::Height)) record.height = info.defaultHeight;
    if (!hasKey(record, ComponentKey::Caption)) record.caption = std::string(creationCaption(record.kind));
}

}  // namespace

ProjectModel newProjectModel() {
    ProjectModel model;
    model.form.width = kNewFormWidth;
    model.form.height = kNewFormHeight;
    model.form.caption = std::string(kNewFormCaption);
    model.form.decimal = 0;
    model.form.hasWidth = true;
    model.form.hasHeight = true;
    model.form.hasCaption = true;
    return model;
}

std::string generatedComponentName(ComponentKind kind, const std::vector<std::string>& names) {
    const std::string_view prefix = componentKindInfo(kind).namePrefix;
    for (int k = 1;; ++k) {
        std::string candidate = std::string(prefix) + std::to_string(k);
        const bool used = std::ranges::any_of(names, [&](const std::string& name) {
            return sameNameIgnoringCase(name, candidate);
        });
        if (!used) return candidate;
    }
}

ReadResult readDesignerProject(std::string_view text) {
    ReadResult result = readProjectText(text, ReadOptions{ReaderMode::Designer});
    FormSettings& form = result.model.form;
    const ProjectModel fresh = newProjectModel();
    if (!form.hasWidth) form.width = fresh.form.width;
    if (!form.hasHeight) form.height = fresh.form.height;
    if (!form.hasCaption) form.caption = fresh.form.caption;
    form.hasWidth = form.hasHeight = form.hasCaption = true;
    if (!form.decimal) form.decimal = 0;

    // Each component is created with a generated name before its own values
    // are applied, so a name read from the text replaces it, and the names of
    // the components before it (as read) are the ones it must avoid.
    std::vector<std::string> names;
    for (ComponentRecord& record : result.model.components) {
        if (!hasKey(record, ComponentKey::Name)) record.name = generatedComponentName(record.kind, names);
        names.push_back(record.name);
        completeComponent(record);
    }
    return result;
}

}  // namespace formsmith::designer
