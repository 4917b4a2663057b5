// Choosing the portable template for `formsmith --compile --portable`.
#include "apps/designer/app/portable_compile.h"

#include <algorithm>

namespace formsmith::designer {

// Only when the second argument is exactly "--compile"; the search starts after it and erases just
// the first "--portable".
bool takePortableOption(std::vector<std::string>& args) {
    if (args.size() < 2 || args[1] != "--compile") return false;
    const auto option = std::find(args.begin() + 2, args.end(), kPortableOption);
    if (option == args.end()) return false;
    args.erase(option);
    return true;
}

// Keeps the text through the last '/': "a/Formsmith.dat" gives "a/Formsmith-portable.dat"; with no
// slash the result is the bare file name.
std::string portableTemplateBeside(std::string_view templatePath) {
    const std::size_t slash = templatePath.find_last_of('/');
    const std::string_view folder = slash == std::string_view::npos ? "" : templatePath.substr(0, slash + 1);
    return std::string(folder) + std::string(kPortableTemplateFileName);
}

}  // namespace formsmith::designer
