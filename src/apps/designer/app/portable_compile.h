// The portable compile: the same payload as the plain compile, appended to
// Formsmith-portable.dat (the launcher, then the runtime with the Qt
// libraries it needs) instead of Formsmith.dat, so the form starts on a Linux
// desktop that has no Qt.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace formsmith::designer {

inline constexpr std::string_view kPortableTemplateFileName = "Formsmith-portable.dat";
inline constexpr std::string_view kPortableOption = "--portable";

// Removes the first "--portable" after "--compile" from `args`; true when
// there was one. Other command lines are left alone.
bool takePortableOption(std::vector<std::string>& args);

// The portable template in the folder of the plain template at `templatePath`.
std::string portableTemplateBeside(std::string_view templatePath);

}  // namespace formsmith::designer
