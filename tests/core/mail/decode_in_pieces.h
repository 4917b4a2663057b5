// The saved-mail decoder fed `text` in pieces of `piece` bytes, as a file
// read in blocks feeds it; the tests and the fuzz target compare the result
// for different piece sizes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/mail/received_mail.h"

namespace formsmith::mail {

inline std::string decodeInPieces(std::string_view text, std::size_t piece, MailSource source = MailSource::Bytes) {
    std::string out;
    MailBodyDecoder decoder(
        [&out](std::string_view bytes) {
            out.append(bytes);
            return true;
        },
        source);
    for (std::size_t at = 0; at < text.size(); at += piece) decoder.feed(text.substr(at, piece));
    decoder.finish();
    return out;
}

}  // namespace formsmith::mail
