// Base64 against the test vectors of RFC 4648, section 10, and bytes that
// are not text (a NUL, bytes above 0x7F), which the web page carries as they are.
#include "core/text/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace formsmith {
namespace {

struct Base64Case {
    std::string bytes;
    std::string encoded;
};

TEST(Base64, EncodesTheRfcVectorsAndAnyByte) {
    const Base64Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\0\xff\xfe", 3), "AP/+"},
        {"\xFF\xFE", "//4="},
        {"\xc3\xa4\r\n", "w6QNCg=="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoded);
        EXPECT_EQ(base64(c.bytes), c.encoded);
    }
}

}  // namespace
}  // namespace formsmith
