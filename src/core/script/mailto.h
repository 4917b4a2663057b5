// The mailto: text that DefaultEmailProgram hands to the desktop.
#pragma once

#include <string>
#include <string_view>

namespace formsmith {

// Every byte except the unreserved characters A-Z a-z 0-9 - . _ ~ becomes
// "%XX" (upper-case hex), so text typed by a customer stays inside its own
// field of the mailto: address.
std::string percentEncode(std::string_view text);

// "mailto:" + to + "?subject=" + subject + "&body=" + body, each value
// percent-encoded.
std::string mailtoText(std::string_view to, std::string_view subject, std::string_view body);

}  // namespace formsmith
