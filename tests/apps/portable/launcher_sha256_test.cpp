// The launcher's SHA-256: the FIPS 180-2 examples, and every length across
// the padding boundaries, fed whole and split at every offset, against Qt's.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCryptographicHash>

#include "apps/launcher/sha256.h"

namespace formsmith::test {
namespace {

// Hashes in two update calls split at the given offset, so split 0 sends an empty first chunk and
// split == size sends an empty second one. Returns lowercase hex, to compare with the table
// strings and with QCryptographicHash::toHex.
QByteArray digest(const QByteArray& data, qsizetype split) {
    fs_sha256 ctx;
    unsigned char out[FS_SHA256_SIZE];
    fs_sha256_init(&ctx);
    fs_sha256_update(&ctx, data.constData(), static_cast<size_t>(split));
    fs_sha256_update(&ctx, data.constData() + split, static_cast<size_t>(data.size() - split));
    fs_sha256_final(&ctx, out);
    return QByteArray(reinterpret_cast<const char*>(out), FS_SHA256_SIZE).toHex();
}

TEST(LauncherSha256, FipsExamples) {
    // FIPS 180-2, appendix B.
    const struct {
        QByteArray message;
        const char* hex;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {QByteArray(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.left(20).toStdString());
        // Checks each example fed whole and again cut at its midpoint. For the million-byte case,
        // that cut lands on a 64-byte block boundary: 500000 = 7812 × 64 + 32.
        EXPECT_EQ(digest(c.message, 0), c.hex);
        EXPECT_EQ(digest(c.message, c.message.size() / 2), c.hex);
    }
}

// Lengths 0 to 200 span several 64-byte blocks and cross the points where the 8-byte length field
// no longer fits in the last block. Every split is tried at each length.
TEST(LauncherSha256, EveryLengthAndSplitAgreesWithQt) {
    QByteArray data;
    for (int length = 0; length <= 200; ++length) {
        const QByteArray expected = QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
        for (qsizetype split = 0; split <= data.size(); ++split) {
            SCOPED_TRACE(testing::Message() << "length " << length << " split " << split);
            // ASSERT stops at the first mismatch instead of reporting thousands of follow-on
            // failures.
            ASSERT_EQ(digest(data, split), expected);
        }
        // length * 37 + 11, truncated to a char, gives bytes that vary from one position to the
        // next.
        data.append(static_cast<char>(length * 37 + 11));
    }
}

}  // namespace
}  // namespace formsmith::test
