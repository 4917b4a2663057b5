// Composition of the order e-mail from the dialog's fields and the report lines.
#include "core/mail/message.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "core/mail/mime_encoding.h"
#include "core/platform/platform.h"

namespace formsmith::mail {

namespace {

constexpr std::array<const char*, 7> kWeekdays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool isValidDate(const MailDate& d) {
    if (d.year < 1900 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31) return false;
    const std::chrono::year_month_day ymd{std::chrono::year{d.year}, std::chrono::month{static_cast<unsigned>(d.month)},
                                          std::chrono::day{static_cast<unsigned>(d.day)}};
    return ymd.ok() && d.hour >= 0 && d.hour <= 23 && d.minute >= 0 && d.minute <= 59 && d.second >= 0 &&
           d.second <= 60 && d.utcOffsetMinutes > -24 * 60 && d.utcOffsetMinutes < 24 * 60;
}

bool isDomainChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool isIdChar(char c) { return isDomainChar(c) || c == '_'; }

std::string keepOnly(std::string_view text, bool (*allowed)(char)) {
    std::string out;
    for (char c : text) {
        if (allowed(c)) out += c;
    }
    return out;
}

std::string messageIdDomain(const MailMessage& m) {
    std::string domain = keepOnly(m.messageIdDomain, isDomainChar);
    if (domain.empty()) {
        const std::size_t at = m.fromAddress.rfind('@');
        if (at != std::string::npos) domain = keepOnly(std::string_view(m.fromAddress).substr(at + 1), isDomainChar);
    }
    return domain.empty() ? "localhost" : domain;
}

// Report lines as message lines: a CR LF, a lone CR or a lone LF inside a
// report line breaks it, so no bare line-break byte reaches the SMTP server.
std::vector<std::string_view> physicalLines(const std::vector<std::string>& lines) {
    std::vector<std::string_view> out;
    for (const std::string& line : lines) {
        std::string_view rest = line;
        for (;;) {
            const std::size_t brk = rest.find_first_of("\r\n");
            if (brk == std::string_view::npos) {
                out.push_back(rest);
                break;
            }
            out.push_back(rest.substr(0, brk));
            const std::size_t skip = rest.compare(brk, 2, "\r\n") == 0 ? 2 : 1;
            rest.remove_prefix(brk + skip);
        }
    }
    return out;
}

}  // namespace

std::string formatDate(const MailDate& date) {
    const MailDate d = isValidDate(date) ? date : MailDate{};
    const std::chrono::year_month_day ymd{std::chrono::year{d.year}, std::chrono::month{static_cast<unsigned>(d.month)},
                                          std::chrono::day{static_cast<unsigned>(d.day)}};
    const std::chrono::weekday weekday{std::chrono::sys_days{ymd}};
    const int offset = d.utcOffsetMinutes < 0 ? -d.utcOffsetMinutes : d.utcOffsetMinutes;
    std::array<char, 64> buf{};
    std::snprintf(buf.data(), buf.size(), "%s, %02d %s %04d %02d:%02d:%02d %c%02d%02d", kWeekdays[weekday.c_encoding()],
                  d.day, kMonths[static_cast<std::size_t>(d.month - 1)], d.year, d.hour, d.minute, d.second,
                  d.utcOffsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
    return buf.data();
}

std::string newMessageIdRandom() {
    std::array<std::uint8_t, 16> bytes{};
    platform::osRandomBytes(bytes.data(), bytes.size());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

std::string composeMessage(const MailMessage& m) {
    const std::string fromName = cleanHeaderText(m.fromName);
    const std::string toName = cleanHeaderText(m.toName);
    const std::string subject = cleanHeaderText(m.subject);
    const std::string fromAddress = cleanAddress(m.fromAddress);
    const std::string toAddress = cleanAddress(m.toAddress);
    const std::vector<std::string_view> body = physicalLines(m.bodyLines);

    bool ascii = isAscii(fromName) && isAscii(toName) && isAscii(subject) && isAscii(fromAddress) && isAscii(toAddress);
    bool sevenBitSafe = true;
    for (std::string_view line : body) {
        ascii = ascii && isAscii(line);
        if (line.size() > kMaxLineLength || line.find('\0') != std::string_view::npos) sevenBitSafe = false;
        // A mailbox would put ">" before this line; quoted-printable can avoid that.
        if (line.starts_with("From ")) sevenBitSafe = false;
    }
    const bool quotedPrintable = !ascii || !sevenBitSafe;

    std::string random = keepOnly(m.messageIdRandom, isIdChar);
    if (random.empty()) random = newMessageIdRandom();

    std::string out;
    out += "Date: " + formatDate(m.date) + "\r\n";
    out += "From: " + mailbox(fromName, fromAddress, 6) + "\r\n";
    out += "To: " + mailbox(toName, toAddress, 4) + "\r\n";
    out += unstructuredHeader("Subject", subject);
    out += "Message-ID: <" + random + "@" + messageIdDomain(m) + ">\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += ascii ? "Content-Type: text/plain; charset=US-ASCII\r\n" : "Content-Type: text/plain; charset=UTF-8\r\n";
    out += quotedPrintable ? "Content-Transfer-Encoding: quoted-printable\r\n" : "Content-Transfer-Encoding: 7bit\r\n";
    out += "\r\n";
    for (std::string_view line : body) {
        if (quotedPrintable) {
            out += quotedPrintableLine(line);
        } else {
            out += line;
        }
        out += "\r\n";
    }
    return out;
}

}  // namespace formsmith::mail
