// Fuzzes the saved-mail decoder: the input as a message (and after a MIME
// header block), whole and cut into pieces at places the input picks, which
// must decode alike; and a message the composer writes for the input's lines,
// which must decode back to exactly those lines.
#include <string>

#include "core/mail/message.h"
#include "core/mail/received_mail.h"
#include "fuzz_support.h"
#include "tests/core/mail/decode_in_pieces.h"

using namespace formsmith;

namespace {

constexpr std::size_t kMaxRoundTripLines = 64;

void piecesAgree(std::string_view text) {
    const std::size_t piece = text.empty() ? 1 : 1 + static_cast<std::uint8_t>(text.front()) % 1100;
    for (const auto source : {mail::MailSource::Bytes, mail::MailSource::Text}) {
        const std::string whole = mail::decodeInPieces(text, text.size() + 1, source);
        if (mail::decodeInPieces(text, piece, source) != whole) fuzz::mismatch("pieces decode differently", text);
        if (text.size() <= 4096 && mail::decodeInPieces(text, 1, source) != whole)
            fuzz::mismatch("bytes decode differently", text);
    }
}

void roundTrip(const std::vector<std::string_view>& lines) {
    mail::MailMessage m;
    m.fromName = "Fuzz";
    m.fromAddress = "fuzz@example.org";
    m.toAddress = "orders@example.org";
    m.subject = "Order";
    m.messageIdRandom = "1";
    std::string expected;
    for (std::size_t i = 0; i < lines.size() && i < kMaxRoundTripLines; ++i) {
        m.bodyLines.emplace_back(lines[i]);
        expected.append(lines[i]);
        expected += "\r\n";
    }
    const std::string composed = mail::composeMessage(m);
    const std::optional<std::string> decoded = mail::decodeMailText(composed, mail::MailSource::Bytes);
    if (!decoded) fuzz::mismatch("a composed message is not taken for one", composed);
    if (*decoded != expected) fuzz::mismatch("a composed message decodes to other lines", composed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    mail::startsWithMailHeaders(text, true);
    mail::startsWithMailHeaders(text, false);
    piecesAgree(text);
    piecesAgree("MIME-Version: 1.0\r\n" + std::string(text));
    roundTrip(fuzz::splitLines(text));
    return 0;
}
