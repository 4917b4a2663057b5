// The launcher's unpacker on archives made here: a good one lands as packed;
// paths that leave the folder, unknown entries, cut or padded archives and
// damaged compression are refused with a reason.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>
#include <zstd.h>

#include <cstdint>
#include <string>

#include "apps/launcher/unpack.h"

namespace formsmith::test {
namespace {

// Writes value little-endian, low byte first. For example, put(out, 0x0102, 2) appends 0x02 then
// 0x01. Higher bytes beyond the count are dropped.
void put(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// An entry is one kind byte, a 4-byte mode, a 4-byte path length, an 8-byte data length, then the
// path and data. That makes a 17-byte header. Kind 1 is used for folders and kind 2 for files in
// these tests.
std::string entry(int kind, std::uint32_t mode, const std::string& path, const std::string& data = {}) {
    std::string out(1, static_cast<char>(kind));
    put(out, mode, 4);
    put(out, path.size(), 4);
    put(out, data.size(), 8);
    return out + path + data;
}

// A kind-0 entry with empty path and data: 17 zero bytes marking the archive's end.
const std::string kEnd = entry(0, 0, "");

// The buffer is sized by ZSTD_compressBound so one call always fits, then it is shrunk to the real
// size. A failure is recorded as a test error but still returned.
std::string compress(const std::string& archive) {
    std::string out(ZSTD_compressBound(archive.size()), '\0');
    const std::size_t size = ZSTD_compress(out.data(), out.size(), archive.data(), archive.size(), 3);
    EXPECT_FALSE(ZSTD_isError(size));
    out.resize(size);
    return out;
}

struct Unpacked {
    int result;
    std::string why;
};

// The folder is handed to fs_unpack as an open directory descriptor. The reason buffer starts
// empty, so why stays "" if nothing is written into it.
Unpacked unpack(const std::string& compressed, const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    EXPECT_GE(fd, 0);
    char why[256] = "";
    const int result = fs_unpack(reinterpret_cast<const unsigned char*>(compressed.data()), compressed.size(), fd, why,
                                 sizeof why);
    ::close(fd);
    return {result, why};
}

TEST(LauncherUnpack, GoodArchiveLandsAsPacked) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 300000 bytes is more than one output buffer, so the file must be written across several
    // decompression steps.
    const std::string big(300000, 'x');  // more than one output buffer
    // After the "FSARCH01" magic, the lib folder entry comes before the files placed inside it.
    const std::string archive = "FSARCH01" + entry(1, 0755, "lib") + entry(2, 0755, "run", "#!/bin/sh\n") +
                                entry(2, 0644, "lib/big.so", big) + entry(2, 0644, "lib/empty") + kEnd;
    const Unpacked outcome = unpack(compress(archive), dir.path());
    ASSERT_EQ(outcome.result, 0) << outcome.why;
    QFile bigFile(dir.filePath("lib/big.so"));
    ASSERT_TRUE(bigFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(bigFile.readAll().toStdString(), big);
    EXPECT_EQ(QFileInfo(dir.filePath("lib/empty")).size(), 0);
    // Modes come from the entries: run is 0755 and big.so is 0644.
    EXPECT_TRUE(QFileInfo(dir.filePath("run")).isExecutable());
    EXPECT_FALSE(QFileInfo(dir.filePath("lib/big.so")).isExecutable());
}

TEST(LauncherUnpack, BadArchivesAreRefusedWithAReason) {
    // A plain file entry, reused by the magic, truncation, trailing-bytes and duplicate cases.
    const std::string file = entry(2, 0644, "a", "data");
    const struct {
        const char* name;
        std::string compressed;
        const char* why;
        const char* mustNotExist;
    } cases[] = {
        {"parent part", compress("FSARCH01" + entry(2, 0644, "../escaped", "x") + kEnd), "the bundle holds a bad path",
         "../escaped"},
        {"parent part inside", compress("FSARCH01" + entry(1, 0755, "d") + entry(2, 0644, "d/../../escaped", "x") + kEnd),
         "the bundle holds a bad path", "../escaped"},
        {"absolute path", compress("FSARCH01" + entry(2, 0644, "/tmp/escaped", "x") + kEnd),
         "the bundle holds a bad path", nullptr},
        {"empty part", compress("FSARCH01" + entry(2, 0644, "a//b", "x") + kEnd), "the bundle holds a bad path", nullptr},
        {"dot part", compress("FSARCH01" + entry(2, 0644, "./a", "x") + kEnd), "the bundle holds a bad path", nullptr},
        {"nul in path", compress("FSARCH01" + entry(2, 0644, std::string("a\0b", 3), "x") + kEnd),
         "the bundle holds a bad path", nullptr},
        {"unknown kind", compress("FSARCH01" + entry(7, 0644, "a", "x") + kEnd), "the bundle holds an unknown entry",
         nullptr},
        {"wrong magic", compress("FSARCH02" + file + kEnd), "the bundle is not an archive", "a"},
        {"no end entry", compress("FSARCH01" + file), "the bundle ends early", nullptr},
        {"file cut short", compress("FSARCH01" + file.substr(0, file.size() - 2)), "the bundle ends early", nullptr},
        {"bytes after the end", compress("FSARCH01" + file + kEnd + "junk"), "the bundle holds bytes after its end",
         nullptr},
        {"second frame after the end", compress("FSARCH01" + file + kEnd) + compress("more"),
         "the bundle holds bytes after its end", nullptr},
        {"compressed data cut", compress("FSARCH01" + file + kEnd).substr(0, 10), "the bundle ends early", nullptr},
        {"not zstd", std::string("this is not a zstd frame at all"), "Unknown frame descriptor", nullptr},
        {"file twice", compress("FSARCH01" + file + file + kEnd), "cannot create a: File exists", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath("inside"));
        const Unpacked outcome = unpack(c.compressed, dir.filePath("inside"));
        // Every case must fail with -1 and the exact reason text in the buffer.
        EXPECT_EQ(outcome.result, -1);
        EXPECT_EQ(outcome.why, c.why);
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("escaped")));
        // Used where a specific leftover would show the refusal came too late. For example, "a"
        // must not exist under a wrong magic, because nothing may be written before the magic is
        // checked.
        if (c.mustNotExist) {
            EXPECT_FALSE(QFileInfo::exists(dir.filePath("inside/") + c.mustNotExist));
        }
    }
}

}  // namespace
}  // namespace formsmith::test
