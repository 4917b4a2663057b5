// The designer's reading of a project text: the core reader with the
// designer's rules, then what the design window gives a project that the text
// leaves out (form size and caption, generated component names).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/project/project_model.h"
#include "core/project/project_reader.h"

namespace formsmith::designer {

inline constexpr int kNewFormWidth = 472;
inline constexpr int kNewFormHeight = 337;
inline constexpr std::string_view kNewFormCaption = "Your Caption Here";
inline constexpr std::string_view kUntitledFileName = "Untitled.fss";

// The project New makes: no pages, components or scripts, a 472 by 337 form
// captioned "Your Caption Here", decimal choice "Period".
ProjectModel newProjectModel();

// The first free generated name for a component of `kind`: its prefix followed
// by 1, 2, ... skipping names that `names` already holds, compared without
// regard to letter case.
std::string generatedComponentName(ComponentKind kind, const std::vector<std::string>& names);

// Reads `text` as Open does: what was read (up to a read error) completed with
// the new project's form values and generated names for components without a
// name key. The error is the reader's message, empty when all was read.
ReadResult readDesignerProject(std::string_view text);

}  // namespace formsmith::designer
