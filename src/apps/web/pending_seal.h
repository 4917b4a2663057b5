// The modern blocks' pending records inside the web page (pending_seal.cpp).
#pragma once

#include <string>

namespace formsmith::web {

// Every block and record written so far, as JSON for the JavaScript host:
// {"blocks":[{"recipient","placeholder"}],"records":[{"block","sequence",
// "aad","plain" (base64),"first","second"}]}, the placeholders as written.
std::string pendingSeals();

}  // namespace formsmith::web
