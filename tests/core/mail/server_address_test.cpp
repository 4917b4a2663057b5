// The server box: which texts name a host and port, and which are refused.
#include <gtest/gtest.h>

#include "core/mail/server_address.h"

namespace formsmith::mail {
namespace {

// One parse case: the text typed into the server box and the expected host and port, or nullopt
// when the text must be refused.
struct ServerCase {
    const char* text;
    std::optional<HostPort> expected;
};

// gtest calls this to show a failing parameter; printing only the quoted input means the optional
// HostPort needs no printer of its own.
void PrintTo(const ServerCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseServerTest : public ::testing::TestWithParam<ServerCase> {};

TEST_P(ParseServerTest, ReadsHostAndPort) {
    const auto got = parseServer(GetParam().text);
    // ASSERT stops the test on a presence mismatch, so the dereference of expected below runs only
    // when both sides hold a value.
    ASSERT_EQ(got.has_value(), GetParam().expected.has_value());
    if (got) {
        EXPECT_EQ(got->host, GetParam().expected->host);
        EXPECT_EQ(got->port, GetParam().expected->port);
    }
}

// From the table: port 25 is used when none is given, outer blanks are trimmed, and ports run from
// 1 to 65535 as plain digits. An IPv6 address needs brackets only when a port follows. Non-ASCII
// host bytes pass as given. User parts, paths, schemes, queries, inner blanks, CR LF, a leading
// '-' or '.', and malformed brackets are refused.
INSTANTIATE_TEST_SUITE_P(Table, ParseServerTest,
                         ::testing::ValuesIn(std::vector<ServerCase>{
                             {"mail", HostPort{"mail", 25}},
                             {"mail.example.com", HostPort{"mail.example.com", 25}},
                             {"  mail.example.com  ", HostPort{"mail.example.com", 25}},
                             {"mail.example.com:587", HostPort{"mail.example.com", 587}},
                             {"smtp_relay-2.example:2525", HostPort{"smtp_relay-2.example", 2525}},
                             {"192.0.2.7:465", HostPort{"192.0.2.7", 465}},
                             {"mail:1", HostPort{"mail", 1}},
                             {"mail:65535", HostPort{"mail", 65535}},
                             {"[::1]:2525", HostPort{"::1", 2525}},
                             {"[2001:db8::25]", HostPort{"2001:db8::25", 25}},
                             {"2001:db8::25", HostPort{"2001:db8::25", 25}},
                             {"[::ffff:192.0.2.1]:25", HostPort{"::ffff:192.0.2.1", 25}},
                             {"b\xC3\xBC"
                              "cher.example",
                              HostPort{"b\xC3\xBC"
                                       "cher.example",
                                       25}},
                             {"", std::nullopt},
                             {"   ", std::nullopt},
                             {":25", std::nullopt},
                             {"mail:", std::nullopt},
                             {"mail:0", std::nullopt},
                             {"mail:65536", std::nullopt},
                             {"mail:123456", std::nullopt},
                             {"mail:25x", std::nullopt},
                             {"mail:+25", std::nullopt},
                             {"mail: 25", std::nullopt},
                             {"mail server", std::nullopt},
                             {"user@mail", std::nullopt},
                             {"mail/path", std::nullopt},
                             {"smtp://mail", std::nullopt},
                             {"mail?x", std::nullopt},
                             {"-mail", std::nullopt},
                             {".mail", std::nullopt},
                             {"mail\r\nRCPT", std::nullopt},
                             {"[::1", std::nullopt},
                             {"[]:25", std::nullopt},
                             {"[mail]:25", std::nullopt},
                             {"[::1]25", std::nullopt},
                             {"[::1]:", std::nullopt},
                             {"[::1]:0", std::nullopt},
                             {"::g", std::nullopt},
                         }));

// 253 characters is the longest host accepted; 254 is refused.
TEST(ParseServer, RefusesOverlongHostNames) {
    EXPECT_TRUE(parseServer(std::string(253, 'a')).has_value());
    EXPECT_FALSE(parseServer(std::string(254, 'a')).has_value());
}

TEST(HostPort, TellsIpv6Apart) {
    // A colon-separated address counts as IPv6, a dotted one does not.
    EXPECT_TRUE((HostPort{"::1", 25}).isIpv6());
    EXPECT_FALSE((HostPort{"127.0.0.1", 25}).isIpv6());
}

}  // namespace
}  // namespace formsmith::mail
