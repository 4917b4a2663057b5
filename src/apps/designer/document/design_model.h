// The designer's rules for the component table that do not depend on any
// widget: generated names, a new project, and an opened project completed
// with what the designer's creation gives a component the text left out.
#pragma once

#include <string>
#include <string_view>

#include "core/project/project_model.h"

namespace formsmith {

// True when a component other than entry `index` (1-based; 0 checks them
// all) is named `name`, compared without regard to letter case.
bool nameInUse(const ProjectModel& model, int index, std::string_view name);

// The first of prefix + "1", prefix + "2", ... that no entry other than
// `index` uses.
std::string generateName(const ProjectModel& model, int index, ComponentKind kind);

// The project New opens: no pages, components or scripts, the window at
// 472 by 337 with the caption "Your Caption Here".
ProjectModel newProjectModel();

inline constexpr int kNewFormWidth = 472;
inline constexpr int kNewFormHeight = 337;

// An opened project as the designer builds it: each component starts from
// the kind's creation settings (name generated, default size and caption)
// and takes the values its text carried; a radio group keeps only the items
// of the text.
ProjectModel prepareOpenedModel(ProjectModel model);

}  // namespace formsmith
