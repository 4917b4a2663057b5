// Base64 (RFC 4648, with padding): how the web page carries bytes that must
// arrive unchanged, the project text and the report among them.
#pragma once

#include <string>
#include <string_view>

namespace formsmith {

std::string base64(std::string_view bytes);

}  // namespace formsmith
