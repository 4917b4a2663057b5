// The order e-mail as it goes over SMTP: headers and a plain-text body built
// from the report, with CR LF line ends and MIME labels that match the content.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace formsmith::mail {

// Local date and time with its offset from UTC, as the Date header shows it.
struct MailDate {
    int year = 1970;
    int month = 1;   // 1..12
    int day = 1;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..60
    int utcOffsetMinutes = 0;
};

struct MailMessage {
    std::string fromName;
    std::string fromAddress;
    std::string toName;
    std::string toAddress;
    std::string subject;
    // One message line per report line; a line holding CR or LF breaks there.
    std::vector<std::string> bodyLines;
    MailDate date;
    // Left part of the Message-ID; empty: 128 random bits in hexadecimal.
    std::string messageIdRandom;
    // Right part of the Message-ID; empty: the domain of the From address.
    std::string messageIdDomain;
};

// "Tue, 04 Mar 2025 09:05:07 +0100". A date that does not exist is written
// as the Unix epoch rather than as a header no reader can parse.
std::string formatDate(const MailDate& date);

// 32 hexadecimal digits from the system's random source.
std::string newMessageIdRandom();

// The whole message: Date, From, To, Subject, Message-ID, MIME-Version,
// Content-Type and Content-Transfer-Encoding, an empty line and the body, every
// line ended by CR LF. All-ASCII messages are US-ASCII in 7bit; anything else
// is UTF-8 with encoded-words in the headers and a quoted-printable body. An
// ASCII body goes quoted-printable too when a line is too long for 7bit, holds
// a NUL, or starts with "From " (which a mailbox would mark with ">").
std::string composeMessage(const MailMessage& message);

}  // namespace formsmith::mail
