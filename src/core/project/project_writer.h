// Writes a project model as project text: the lines the designer saves as a
// ".fss" file and appends to the runtime template when compiling.
#pragma once

#include "core/project/project_model.h"

#include <cstdint>
#include <string>
#include <vector>

namespace formsmith {

// The project text as lines without line ends: the form block, one block per
// script, then one block per component in model order. The designer sorts its
// components by tab position before calling, so model order is the order the
// runtime creates them in. Texts must not contain CR or LF (no editor of
// the designer produces them); a component whose kind is not one of the nine
// codes cannot be expressed and is left out.
std::vector<std::string> writeProjectLines(const ProjectModel& model);

// The same lines joined into one byte string, each line followed by CR LF
// (the last one too): the exact bytes of a project file and of the payload.
std::string writeProjectText(const ProjectModel& model);

// A label colour as written in the text: "$" and upper-case hexadecimal with at
// least six digits, eight for system colours (top byte $80).
std::string formatColorValue(std::int32_t color);

}  // namespace formsmith
