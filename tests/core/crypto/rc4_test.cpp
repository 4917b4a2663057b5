// RC4 against the RFC 6229 keystream vectors, round trips, and the keystream's
// independence from how the data is split.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/crypto/rc4.h"

namespace formsmith::crypto {
namespace {

// Keeps only the hex digits of the text, so blanks, colons and any "0x" letters between pairs are
// skipped, then reads them two at a time from the left; an odd last digit is dropped. For example
// "0a 1B:c" gives the digits "0a1Bc" and the bytes {0x0a, 0x1b}.
std::vector<std::uint8_t> bytesFromHex(const std::string& hex) {
    std::vector<std::uint8_t> out;
    std::string digits;
    for (char c : hex) {
        if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
    }
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return out;
}

// One sample line of the vector file: sixteen expected keystream bytes, starting at a decimal
// offset counted from the first byte after the key schedule.
struct KeystreamSample {
    std::size_t offset;
    std::vector<std::uint8_t> bytes;
};

// A key and its samples, in the order the file lists them.
struct Rfc6229Key {
    std::vector<std::uint8_t> key;
    std::vector<KeystreamSample> samples;
};

// Reads the RFC's own layout: "key: 0x..." opens a key, "DEC <offset> HEX <hex>: <16 bytes>" follows.
std::vector<Rfc6229Key> loadRfc6229() {
    // If the file cannot be opened, the first getline fails and an empty list is returned, which
    // the key-count assertion in the test then reports.
    std::ifstream in(FORMSMITH_TEST_DATA "/crypto/rc4_rfc6229.txt");
    std::vector<Rfc6229Key> keys;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "key:") {
            std::string value;
            words >> value;
            keys.push_back({bytesFromHex(value.substr(2)), {}});  // skip "0x"
        } else if (first == "DEC" && !keys.empty()) {
            std::size_t offset = 0;
            std::string hexWord, hexOffset;
            // The "HEX" word and the hex offset are read only to move past them; the decimal
            // offset is the one that is used.
            words >> offset >> hexWord >> hexOffset;
            std::string rest;
            // The hex offset was read together with its colon, so the rest of the line holds only
            // the sixteen bytes and their blanks, which bytesFromHex accepts.
            std::getline(words, rest);
            keys.back().samples.push_back({offset, bytesFromHex(rest)});
        }
    }
    return keys;
}

TEST(Rc4, Rfc6229Vectors) {
    const std::vector<Rfc6229Key> keys = loadRfc6229();
    ASSERT_EQ(keys.size(), 14u) << "both key sets of the RFC, seven lengths each";
    for (const Rfc6229Key& k : keys) {
        SCOPED_TRACE("key of " + std::to_string(k.key.size() * 8) + " bits");
        // Each key in the file must have 18 samples.
        ASSERT_EQ(k.samples.size(), 18u);
        Rc4 cipher;
        cipher.setKey(k.key.data(), k.key.size());
        // The stream is drawn once, in order, and the samples are sliced out of it afterwards;
        // 4112 bytes cover a sample at offset 4096, whose sixteen bytes end at 4096 + 16 = 4112.
        std::vector<std::uint8_t> stream(4112);
        for (auto& b : stream) b = cipher.next();
        for (const KeystreamSample& s : k.samples) {
            SCOPED_TRACE(s.offset);
            ASSERT_EQ(s.bytes.size(), 16u);
            EXPECT_EQ(std::vector<std::uint8_t>(stream.begin() + static_cast<long>(s.offset),
                                                stream.begin() + static_cast<long>(s.offset) + 16),
                      s.bytes);
        }
    }
}

// XOR with zero leaves a byte unchanged, so applying the cipher to 600 zero bytes exposes the raw
// keystream, which must match next() byte for byte from a cipher with the same key.
TEST(Rc4, ApplyXorsTheSameKeystreamAsNext) {
    const std::uint8_t key[] = {1, 2, 3, 4, 5};
    Rc4 a;
    a.setKey(key, sizeof key);
    std::vector<std::uint8_t> data(600, 0);
    a.apply(data.data(), data.size());
    Rc4 b;
    b.setKey(key, sizeof key);
    for (std::size_t i = 0; i < data.size(); ++i) EXPECT_EQ(data[i], b.next()) << i;
}

// The fixed seed makes the random keys the same on every run; the lengths include the extremes 1
// and 256.
TEST(Rc4, RoundTripWithAFreshKeySchedule) {
    std::mt19937 rng(6229);
    for (std::size_t keyLength : {7u, 10u, 16u, 20u, 1u, 256u}) {
        SCOPED_TRACE(keyLength);
        std::vector<std::uint8_t> key(keyLength);
        for (auto& b : key) b = static_cast<std::uint8_t>(rng());
        const std::string plain = "4111 1111 1111 1111  exp 12/29  name: A. N. Other";
        std::vector<std::uint8_t> data(plain.begin(), plain.end());
        Rc4 writer;
        writer.setKey(key.data(), key.size());
        writer.apply(data.data(), data.size());
        // Checks that apply changed the text at all, so a no-op apply cannot pass the round trip.
        EXPECT_NE(std::string(data.begin(), data.end()), plain);
        // A second cipher keyed the same way starts its keystream from the first byte again, so
        // XOR-ing a second time restores the text.
        Rc4 reader;
        reader.setKey(key.data(), key.size());
        reader.apply(data.data(), data.size());
        EXPECT_EQ(std::string(data.begin(), data.end()), plain);
    }
}

// k runs from 0 to 100 inclusive, so both an empty first piece and an empty second piece are
// tried.
TEST(Rc4, SplittingTheDataDoesNotChangeTheKeystream) {
    const std::uint8_t key[] = {0x83, 0x32, 0x22, 0x77, 0x2a, 0x19, 0x10};
    std::vector<std::uint8_t> plain(100);
    // A byte pattern that is not all zero, so a keystream taken at the wrong offset changes the
    // result.
    for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>(i * 7 + 3);
    std::vector<std::uint8_t> whole = plain;
    Rc4 one;
    one.setKey(key, sizeof key);
    one.apply(whole.data(), whole.size());
    for (std::size_t k = 0; k <= plain.size(); ++k) {
        SCOPED_TRACE(k);
        std::vector<std::uint8_t> split = plain;
        Rc4 two;
        two.setKey(key, sizeof key);
        // The second call must continue the keystream exactly where the first stopped, including
        // after a call of length 0.
        two.apply(split.data(), k);
        two.apply(split.data() + k, split.size() - k);
        EXPECT_EQ(split, whole);
    }
}

// After 1000 bytes the first key's state is well advanced; setKey must rebuild the whole state
// from the new key alone, so the next 300 bytes equal those of a fresh cipher.
TEST(Rc4, RekeyingDiscardsThePreviousState) {
    const std::uint8_t first[] = {9, 9, 9, 9, 9, 9, 9};
    const std::uint8_t second[] = {1, 2, 3, 4, 5};
    Rc4 reused;
    reused.setKey(first, sizeof first);
    for (int i = 0; i < 1000; ++i) reused.next();
    reused.setKey(second, sizeof second);
    Rc4 fresh;
    fresh.setKey(second, sizeof second);
    for (int i = 0; i < 300; ++i) ASSERT_EQ(reused.next(), fresh.next()) << i;
}

}  // namespace
}  // namespace formsmith::crypto
