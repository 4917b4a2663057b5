// The order form as the page draws it: the project model's window settings,
// pages and components with their kind keywords, property rows and labels,
// written as one JSON object for the page's JavaScript host.
#pragma once

#include <string>

#include "core/project/project_reader.h"

namespace formsmith::web {

// {"ok":bool,"error":text,"form":{...},"pages":[...],"components":[...],
//  "properties":[...]}; every text is UTF-8 with JSON escapes.
std::string describeForm(const ReadResult& result);

// `text` as a JSON string literal, quotes included.
std::string jsonString(std::string_view text);

}  // namespace formsmith::web
