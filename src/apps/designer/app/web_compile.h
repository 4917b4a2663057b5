// The web compile: the project text put into Formsmith-web.html (the page
// with the core as WebAssembly and its JavaScript host) instead of appended
// to Formsmith.dat, giving one self-contained page that runs the order form
// in any browser.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace formsmith::designer {

inline constexpr std::string_view kWebTemplateFileName = "Formsmith-web.html";
inline constexpr std::string_view kWebOption = "--web";
// Where the template takes the project, as base64.
inline constexpr std::string_view kWebProjectMarker = "@@FORMSMITH_PROJECT@@";

// Removes the first "--web" after "--compile" from `args`; true when there
// was one. Other command lines are left alone.
bool takeWebOption(std::vector<std::string>& args);

// The web template in the folder of the plain template at `templatePath`.
std::string webTemplateBeside(std::string_view templatePath);

// The page's default path: `projectPath` with the extension of its file name
// replaced by ".html", or ".html" appended.
std::string webTargetPathFor(std::string_view projectPath);

// Writes the page for `projectText` from the template at `templatePath` to
// `target` in one step (a temporary file renamed), with the same refusals
// and messages as the program compile; false with `error` set.
bool compileWebPage(const std::string& projectPath, const std::string& templatePath, const std::string& target,
                    std::string_view projectText, std::string& error);

}  // namespace formsmith::designer
