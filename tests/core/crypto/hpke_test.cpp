// HPKE against RFC 9180's published vectors for DHKEM(X25519, HKDF-SHA256),
// HKDF-SHA256, AES-128-GCM in base mode (appendix A.1.1).
#include "core/crypto/hpke.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/crypto/modern_key.h"

namespace formsmith::crypto {
namespace {

// Decodes a hex string into bytes, half as many as it has digits; a parse failure is recorded as a
// test failure that shows the string, and the buffer is returned anyway.
std::vector<std::uint8_t> bytes(const std::string& hex) {
    std::vector<std::uint8_t> out(hex.size() / 2);
    EXPECT_TRUE(parseHexBytes(hex, out.data(), out.size())) << hex;
    return out;
}

// Decodes into a fixed X25519Key. The brace initialisation starts it at zero, so a failed parse
// leaves no indeterminate bytes.
X25519Key key32(const std::string& hex) {
    X25519Key k{};
    EXPECT_TRUE(parseHexBytes(hex, k.data(), k.size())) << hex;
    return k;
}

// Lowercases hexBytes's output because the vectors below are written in lowercase, so the checks
// can compare plain strings.
std::string hex(const std::uint8_t* data, std::size_t size) {
    std::string s = hexBytes(data, size);
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Overload for any container with data() and size(), such as keys, nonces and byte vectors.
template <typename T>
std::string hex(const T& a) {
    return hex(a.data(), a.size());
}

// RFC 9180 A.1.1.
const std::string kInfo = "4f6465206f6e2061204772656369616e2055726e";
// The vector's two secret/public key pairs, then the shared secret, AEAD key and base nonce that
// encapsulation and setup must reproduce from them with kInfo.
const std::string kSkEm = "52c4a758a802cd8b936eceea314432798d5baf2d7e9235dc084ab1b9cfa2f736";
const std::string kPkEm = "37fda3567bdbd628e88668c3c8d7e97d1d1253b6d4ea6d44c150f741f1bf4431";
const std::string kSkRm = "4612c550263fc8ad58375df3f557aac531d26850903e55a9f23f21d8534e8ac8";
const std::string kPkRm = "3948cfe0ad1ddb695d780e59077195da6c56506b027329794ab02bca80815c4d";
const std::string kSharedSecret = "fe03340bc6000a724932d44832fc8a166231d80bebd7d1fd33b4ef0edd3985f2";
const std::string kKey = "4531685d41d65f03dc48f6b8302c05b0";
const std::string kBaseNonce = "56d890e5accaaf011cff4b7d";
const std::string kPlain = "4265617574792069732074727574682c20747275746820626561757479";

// One published record: the sequence it is sealed at, its aad and the expected ciphertext with the
// tag appended, all in hex.
struct RecordVector {
    std::uint64_t sequence;
    std::string aad;
    std::string ciphertext;
};

// Sorted by sequence, with gaps. RecordsMatchTheVectorsAndOpenInOrder walks this table with a
// single index, so the order matters.
const std::vector<RecordVector> kRecords = {
    {0, "436f756e742d30", "f938558b5d72f1a23810b4be2ab4f84331acc02fc97babc53a52ae8218a355a96d8770ac83d07bea87e13c512a"},
    {1, "436f756e742d31", "af2d7e9ac9ae7e270f46ba1f975be53c09f8d875bdc8535458c2494e8a6eab251c03d0c22a56b8ca42c2063b84"},
    {2, "436f756e742d32", "498dfcabd92e8acedc281e85af1cb4e3e31c7dc394a1ca20e173cb72516491588d96a19ad4a683518973dcc180"},
    {4, "436f756e742d34", "583bd32bc67a5994bb8ceaca813d369bca7b2a42408cddef5e22f880b631215a09fc0012bc69fccaa251c0246d"},
    {255, "436f756e742d323535",
     "7175db9717964058640a3a11fb9007941a5d1757fda1a6935c805c21af32505bf106deefec4a49ac38d71c9e0a"},
    {256, "436f756e742d323536",
     "957f9800542b0b8891badb026d79cc54597cb2d225b54c00c5238c25d05c30e3fbeda97d2e0e1aba483a2df9f2"},
};

// Hex-decoded bytes as a std::string, for the parameters that take info and aad as text.
std::string text(const std::string& hexText) {
    const auto b = bytes(hexText);
    return std::string(b.begin(), b.end());
}

// Each secret of the vector must give its listed public key through x25519PublicKey.
TEST(Hpke, KeyPairsOfTheVectors) {
    for (const auto& [sk, pk] : {std::pair{kSkEm, kPkEm}, std::pair{kSkRm, kPkRm}}) {
        X25519Key derived{};
        ASSERT_TRUE(x25519PublicKey(key32(sk), derived));
        EXPECT_EQ(hex(derived), pk);
    }
}

TEST(Hpke, EncapsulationAndKeyScheduleMatchTheVector) {
    X25519Key enc{};
    X25519Key shared{};
    // Passing the vector's ephemeral secret makes encapsulation deterministic, so enc must equal
    // that secret's public key.
    ASSERT_TRUE(hpkeEncapsulate(key32(kPkRm), key32(kSkEm), enc, shared));
    EXPECT_EQ(hex(enc), kPkEm);
    EXPECT_EQ(hex(shared), kSharedSecret);

    X25519Recipient recipient;
    ASSERT_TRUE(recipient.load(key32(kSkRm)));
    EXPECT_EQ(hex(recipient.publicKey()), kPkRm);
    X25519Key decapsulated{};
    // Decapsulating with the recipient's secret must reach the same shared secret that the sender
    // derived.
    ASSERT_TRUE(hpkeDecapsulate(enc, recipient, decapsulated));
    EXPECT_EQ(hex(decapsulated), kSharedSecret);

    HpkeContext sender;
    X25519Key senderEnc{};
    // Full setup with info on both sides: key and base nonce must match the vector and agree
    // between sender and receiver.
    ASSERT_TRUE(hpkeSetupSender(key32(kPkRm), key32(kSkEm), text(kInfo), sender, senderEnc));
    EXPECT_EQ(hex(sender.key()), kKey);
    EXPECT_EQ(hex(sender.baseNonce()), kBaseNonce);
    HpkeContext receiver;
    ASSERT_TRUE(hpkeSetupReceiver(enc, recipient, text(kInfo), receiver));
    EXPECT_EQ(hex(receiver.key()), kKey);
    EXPECT_EQ(hex(receiver.baseNonce()), kBaseNonce);
}

// Seals and opens records 0 to 256 in order; the published ones must match.
TEST(Hpke, RecordsMatchTheVectorsAndOpenInOrder) {
    HpkeContext sender;
    HpkeContext receiver;
    X25519Key enc{};
    ASSERT_TRUE(hpkeSetupSender(key32(kPkRm), key32(kSkEm), text(kInfo), sender, enc));
    X25519Recipient recipient;
    ASSERT_TRUE(recipient.load(key32(kSkRm)));
    ASSERT_TRUE(hpkeSetupReceiver(enc, recipient, text(kInfo), receiver));
    const auto plain = bytes(kPlain);
    std::size_t next = 0;
    for (std::uint64_t seq = 0; seq <= 256; ++seq) {
        SCOPED_TRACE(seq);
        // A sequence counts as published when it equals the next table entry. The index advances
        // only on a match, so sequences 3 and 5 to 254 use the locally built aad.
        const bool published = next < kRecords.size() && kRecords[next].sequence == seq;
        const std::string aad = published ? text(kRecords[next].aad) : "Count-" + std::to_string(seq);
        // The ciphertext is the plaintext length plus the AEAD tag, which is also the length of
        // each published record.
        std::vector<std::uint8_t> sealed(plain.size() + HpkeContext::kTagBytes);
        ASSERT_TRUE(sender.seal(aad, plain.data(), plain.size(), sealed.data()));
        if (published) {
            EXPECT_EQ(hex(sealed.data(), sealed.size()), kRecords[next].ciphertext);
            ++next;
        }
        std::vector<std::uint8_t> opened(plain.size());
        // Opening every record in order, published or not, checks that the receiver's counter
        // keeps pace with the sender's up to 256.
        ASSERT_TRUE(receiver.open(aad, sealed.data(), sealed.size(), opened.data()));
        EXPECT_EQ(opened, plain);
    }
    // Fails if any published sequence was never reached, for instance if the table were out of
    // order.
    EXPECT_EQ(next, kRecords.size());
}

TEST(Hpke, ChangedCiphertextAadOrOrderDoesNotOpen) {
    HpkeContext sender;
    X25519Key enc{};
    // This overload takes no ephemeral secret; FreshEncapsulationsDiffer expects it to give a new
    // enc on each call.
    ASSERT_TRUE(hpkeSetupSender(key32(kPkRm), text(kInfo), sender, enc));
    X25519Recipient recipient;
    ASSERT_TRUE(recipient.load(key32(kSkRm)));
    const auto plain = bytes(kPlain);
    std::vector<std::uint8_t> first(plain.size() + HpkeContext::kTagBytes);
    std::vector<std::uint8_t> second(first.size());
    ASSERT_TRUE(sender.seal("a", plain.data(), plain.size(), first.data()));
    // The second seal runs at sequence 1, so its nonce differs from the first record's.
    ASSERT_TRUE(sender.seal("a", plain.data(), plain.size(), second.data()));
    std::vector<std::uint8_t> out(plain.size());

    HpkeContext receiver;
    ASSERT_TRUE(hpkeSetupReceiver(enc, recipient, text(kInfo), receiver));
    // Each failed open below must leave the counter at 0, which sequence() confirms. Because of
    // that, the genuine records still open in order afterwards.
    EXPECT_FALSE(receiver.open("a", second.data(), second.size(), out.data()));  // out of order
    EXPECT_FALSE(receiver.open("b", first.data(), first.size(), out.data()));    // other aad
    auto changed = first;
    // Flipping a single bit of the ciphertext must make the tag check fail.
    changed[3] ^= 0x01;
    EXPECT_FALSE(receiver.open("a", changed.data(), changed.size(), out.data()));
    EXPECT_EQ(receiver.sequence(), 0u);
    EXPECT_TRUE(receiver.open("a", first.data(), first.size(), out.data()));
    EXPECT_TRUE(receiver.open("a", second.data(), second.size(), out.data()));
}

// Small-order points give an all-zero DH result, which must be refused.
TEST(Hpke, SmallOrderEncapsulatedKeysAreRefused) {
    X25519Recipient recipient;
    ASSERT_TRUE(recipient.load(key32(kSkRm)));
    X25519Key shared{};
    // Each point is tried through bare decapsulation and through full receiver setup, and both
    // must refuse it.
    for (const std::string& point : {std::string(64, '0'), "01" + std::string(62, '0')}) {
        SCOPED_TRACE(point);
        EXPECT_FALSE(hpkeDecapsulate(key32(point), recipient, shared));
        HpkeContext context;
        EXPECT_FALSE(hpkeSetupReceiver(key32(point), recipient, "i", context));
    }
}

// Two setups to the same recipient with the same info must differ in enc and key, so each call
// uses its own ephemeral key.
TEST(Hpke, FreshEncapsulationsDiffer) {
    HpkeContext a;
    HpkeContext b;
    X25519Key encA{};
    X25519Key encB{};
    ASSERT_TRUE(hpkeSetupSender(key32(kPkRm), "i", a, encA));
    ASSERT_TRUE(hpkeSetupSender(key32(kPkRm), "i", b, encB));
    EXPECT_NE(encA, encB);
    EXPECT_NE(a.key(), b.key());
}

}  // namespace
}  // namespace formsmith::crypto
