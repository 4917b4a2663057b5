// The designer's rules for the project that do not depend on any widget:
// creation settings, generated names, a new project, an opened project
// completed as the designer builds it, and the project text in tab order.
// Plain C++, so the console compiler runs without loading Qt.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/project/project_model.h"

namespace formsmith {

// A component of `kind` as the designer creates it: the kind's generated
// name prefix is left to the caller; size, caption and items are the
// creation settings (a label "label", a radio group two options with the
// first selected, ...). Page -1, left and top 0.
ComponentRecord designDefaults(ComponentKind kind);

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

// The project text of `model` as the designer writes it: components in
// ascending order of their tab position within their own container
// (`tabPositions[i]` belongs to model.components[i]), equal positions in
// table order. Shared by Save, Compile and the command-line compiler.
std::string buildProjectText(const ProjectModel& model, const std::vector<int>& tabPositions);

// Tab positions for components appended one by one in table order: each one
// goes last in its container.
std::vector<int> appendedTabPositions(const ProjectModel& model);

}  // namespace formsmith
