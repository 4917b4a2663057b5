// The payload: compiling a template and a project text into a program file and
// finding the text again, through real files in a temporary folder.
#include "core/payload/payload.h"
#include "core/project/project_reader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

namespace formsmith {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Each test gets a fresh folder in the system temporary directory. The folder name joins the
// process id and a counter, so parallel runs and the tests of one run do not share a folder.
class PayloadTest : public testing::Test {
protected:
    void SetUp() override {
        // The counter is static, so it keeps counting across all fixture tests in the process.
        static int counter = 0;
        m_dir = fs::temp_directory_path() /
                ("formsmith_payload_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        // Clears a folder left by an earlier process that had the same pid.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string path(const std::string& name) const { return (m_dir / name).string(); }

    // Writes the bytes exactly, replacing any old content. An ASSERT inside a helper like this
    // returns only from the helper; the calling test continues.
    static void writeFile(const std::string& file, const std::string& bytes) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good()) << file;
    }

    // Reads the whole file as bytes. A file that cannot be opened gives an empty string.
    static std::string readFile(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The bytes come from a fixed seed, so a failing size sees the same bytes on every run. Only
    // the low 8 bits of each draw are kept.
    static std::string randomBytes(std::size_t size, std::uint32_t seed) {
        std::mt19937 rng(seed);
        std::string bytes(size, '\0');
        for (char& c : bytes) c = static_cast<char>(rng() & 0xFF);
        return bytes;
    }

    // The names in the folder, to see that no temporary file was left behind.
    std::vector<std::string> folderContents() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir)) names.push_back(entry.path().filename().string());
        // Sorted, so the comparisons do not depend on the order the directory returns.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_dir;
};

// The trailer is the text length as four little-endian bytes followed by "EOF", seven bytes in
// all. For example, 300 = 0x012C gives 2C 01 00 00. The s suffix makes each literal a std::string,
// so its embedded NUL bytes are kept.
TEST(PayloadTrailer, LengthLittleEndianThenEof) {
    EXPECT_EQ(payloadTrailer(0), "\0\0\0\0EOF"s);
    EXPECT_EQ(payloadTrailer(0x04030201u),
              "\x01\x02\x03\x04"
              "EOF"s);
    EXPECT_EQ(payloadTrailer(300), "\x2C\x01\0\0EOF"s);
    EXPECT_EQ(payloadTrailer(0xFFFFFFFFu),
              "\xFF\xFF\xFF\xFF"
              "EOF"s);
}

// The compiled file is the template bytes, then the text, then its trailer. Here the text is 14 +
// 14 = 28 bytes, which is 0x1C.
TEST_F(PayloadTest, CompiledFileIsTemplateTextAndTrailer) {
    const std::string text = "control=form\r\ncaption=Shop\r\n";
    // Sizes around the copy block so that short, exact and split last blocks
    // are all copied byte for byte.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, kTemplateCopyBlockSize - 1, kTemplateCopyBlockSize,
                                   kTemplateCopyBlockSize + 1, std::size_t{3 * 8192 + 77}}) {
        SCOPED_TRACE(size);
        const std::string templateBytes = randomBytes(size, static_cast<std::uint32_t>(size));
        writeFile(path("Formsmith.dat"), templateBytes);
        // The error starts out as "stale", to show that a success clears it to the empty string.
        std::string error = "stale";
        ASSERT_TRUE(writeCompiledForm(path("Formsmith.dat"), path("order.exe"), text, error)) << error;
        EXPECT_EQ(error, "");
        EXPECT_EQ(readFile(path("order.exe")), templateBytes + text + "\x1C\0\0\0EOF"s);

        const PayloadResult payload = readPayload(path("order.exe"));
        EXPECT_EQ(payload.status, PayloadResult::Status::Ok);
        EXPECT_TRUE(payload.ok());
        EXPECT_EQ(payload.text, text);
        EXPECT_EQ(payload.message, "");
        // Only the template and the result remain, so no temporary file is left behind.
        EXPECT_EQ(folderContents(), (std::vector<std::string>{"Formsmith.dat", "order.exe"}));
    }
}

// Empty text still gets a zero-length trailer: 11 template bytes, then 00 00 00 00 EOF.
TEST_F(PayloadTest, EmptyProjectText) {
    writeFile(path("Formsmith.dat"), "MZ template");
    std::string error;
    ASSERT_TRUE(writeCompiledForm(path("Formsmith.dat"), path("empty.exe"), "", error)) << error;
    EXPECT_EQ(readFile(path("empty.exe")), "MZ template\0\0\0\0EOF"s);
    const PayloadResult payload = readPayload(path("empty.exe"));
    EXPECT_EQ(payload.status, PayloadResult::Status::Ok);
    EXPECT_EQ(payload.text, "");
}

// The text is carried byte for byte, with no CRLF added. The project reader still takes the
// unterminated last line as the caption.
TEST_F(PayloadTest, LastLineWithoutCrLfIsCarriedExactly) {
    const std::string text = "control=form\r\ncaption=No line end";
    writeFile(path("Formsmith.dat"), "T");
    std::string error;
    ASSERT_TRUE(writeCompiledForm(path("Formsmith.dat"), path("p.exe"), text, error)) << error;
    const PayloadResult payload = readPayload(path("p.exe"));
    ASSERT_EQ(payload.status, PayloadResult::Status::Ok);
    EXPECT_EQ(payload.text, text);
    EXPECT_EQ(readProjectText(payload.text).model.form.caption, "No line end");
}

// The payload is found from the end of the file itself, so a copy under another name in another
// folder reads the same text.
TEST_F(PayloadTest, CopyUnderAnotherNameReadsItsOwnPayload) {
    writeFile(path("Formsmith.dat"), randomBytes(10000, 7));
    std::string error;
    ASSERT_TRUE(writeCompiledForm(path("Formsmith.dat"), path("shop.exe"), "control=form\r\n", error)) << error;
    fs::create_directories(m_dir / "elsewhere");
    fs::copy_file(path("shop.exe"), m_dir / "elsewhere" / "renamed");
    fs::remove(path("shop.exe"));
    const PayloadResult payload = readPayload((m_dir / "elsewhere" / "renamed").string());
    EXPECT_EQ(payload.status, PayloadResult::Status::Ok);
    EXPECT_EQ(payload.text, "control=form\r\n");
}

// A umask of 077 would strip the group and other bits from a plainly created file, so 0755 shows
// the mode is set on purpose. The mask is restored before the ASSERT, so a failure cannot return
// with the mask still changed.
TEST_F(PayloadTest, ResultIsExecutableWhateverTheUmask) {
    writeFile(path("Formsmith.dat"), "T");
    const mode_t old = ::umask(077);
    std::string error;
    const bool written = writeCompiledForm(path("Formsmith.dat"), path("x.exe"), "t", error);
    ::umask(old);
    ASSERT_TRUE(written) << error;
    struct stat info {};
    ASSERT_EQ(::stat(path("x.exe").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0755u);
}

// The old, longer file is replaced as a whole; no old tail is left after the new bytes.
TEST_F(PayloadTest, ReplacesAnExistingProgram) {
    writeFile(path("Formsmith.dat"), "T");
    writeFile(path("x.exe"), "an older, longer program file");
    std::string error;
    ASSERT_TRUE(writeCompiledForm(path("Formsmith.dat"), path("x.exe"), "new", error)) << error;
    EXPECT_EQ(readFile(path("x.exe")), "Tnew\x03\0\0\0EOF"s);
}

// The template is opened first. Its failure carries the system's reason, leaves the old program as
// it was and leaves no temporary file behind.
TEST_F(PayloadTest, MissingTemplateLeavesTheOldProgram) {
    writeFile(path("x.exe"), "old program");
    std::string error;
    EXPECT_FALSE(writeCompiledForm(path("Formsmith.dat"), path("x.exe"), "text", error));
    EXPECT_EQ(error, "Unable to open " + path("Formsmith.dat") + ": No such file or directory");
    EXPECT_EQ(readFile(path("x.exe")), "old program");
    EXPECT_EQ(folderContents(), std::vector<std::string>{"x.exe"});
}

// A target under a regular file fails with ENOTDIR, which shows as "Not a directory".
TEST_F(PayloadTest, UncreatableTargetReportsIt) {
    // Tests may run as root, so an unwritable folder is made from a path whose
    // parent is a regular file.
    writeFile(path("Formsmith.dat"), "T");
    writeFile(path("plain"), "not a folder");
    const std::string target = path("plain") + "/x.exe";
    std::string error;
    EXPECT_FALSE(writeCompiledForm(path("Formsmith.dat"), target, "text", error));
    EXPECT_EQ(error, "Unable to create " + target + ": Not a directory");
    EXPECT_EQ(readFile(path("plain")), "not a folder");
}

TEST_F(PayloadTest, FailedReplaceLeavesTheOldTargetAndNoTemporaryFile) {
    // A non-empty folder cannot be replaced by a file: the final step fails.
    writeFile(path("Formsmith.dat"), "T");
    fs::create_directories(m_dir / "x.exe");
    writeFile((m_dir / "x.exe" / "inside").string(), "kept");
    std::string error;
    EXPECT_FALSE(writeCompiledForm(path("Formsmith.dat"), path("x.exe"), "text", error));
    // rfind at position 0 is a prefix test, so only the start of the message is checked.
    EXPECT_EQ(error.rfind("Unable to create " + path("x.exe"), 0), 0u) << error;
    EXPECT_EQ(readFile((m_dir / "x.exe" / "inside").string()), "kept");
    EXPECT_EQ(folderContents(), (std::vector<std::string>{"Formsmith.dat", "x.exe"}));
}

// A folder, a FIFO and a character device must each be refused with a fixed message. lstat before
// and after must show the same inode and mode, so the entry was not replaced.
TEST_F(PayloadTest, TargetThatIsNotARegularFileIsNeverReplaced) {
    writeFile(path("Formsmith.dat"), "T");
    struct Case {
        const char* name;
        std::function<bool(const std::string&)> make;  // false: cannot be made here
    };
    const Case cases[] = {
        {"folder",
         [&](const std::string& at) {
             fs::create_directories(at);
             writeFile(at + "/inside", "kept");
             return true;
         }},
        {"fifo", [](const std::string& at) { return ::mkfifo(at.c_str(), 0600) == 0; }},
        // The system's null device, made afresh: replacing it would break
        // every program that writes to it.
        {"device", [](const std::string& at) { return ::mknod(at.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = path(c.name);
        if (!c.make(target)) {
            // errno is read straight after the failed call. mknod of a device commonly needs
            // privilege, so EPERM is the one failure this case accepts.
            EXPECT_EQ(errno, EPERM) << "only a missing privilege may stop the case";
            continue;
        }
        struct stat before {};
        ASSERT_EQ(::lstat(target.c_str(), &before), 0);
        std::string error;
        EXPECT_FALSE(writeCompiledForm(path("Formsmith.dat"), target, "text", error));
        EXPECT_EQ(error, "Unable to create " + target + ": it is not a regular file");
        struct stat after {};
        ASSERT_EQ(::lstat(target.c_str(), &after), 0);
        // A changed inode would mean a new file had been put at the path, for example by a rename
        // over it.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
    }
    EXPECT_EQ(readFile(path("folder/inside")), "kept");
    // No name in the folder may contain ".tmp".
    for (const std::string& name : folderContents()) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

// The template is recognised as the same file, not by its spelling: the plain path, a path through
// ".", a hard link to the same inode, and a symbolic link are all refused, and the template bytes
// stay intact.
TEST_F(PayloadTest, TargetThatIsTheTemplateIsRefusedUnderEveryName) {
    const std::string templ = randomBytes(20000, 3);
    writeFile(path("Formsmith.dat"), templ);
    fs::create_hard_link(path("Formsmith.dat"), path("hard.exe"));
    fs::create_symlink(path("Formsmith.dat"), path("soft.exe"));
    for (const std::string& target :
         {path("Formsmith.dat"), (m_dir / "." / "Formsmith.dat").string(), path("hard.exe"), path("soft.exe")}) {
        SCOPED_TRACE(target);
        std::string error;
        EXPECT_FALSE(writeCompiledForm(path("Formsmith.dat"), target, "control=form\r\n", error));
        EXPECT_EQ(error, "Unable to create " + target + ": it is the template");
        EXPECT_EQ(readFile(path("Formsmith.dat")), templ);
    }
    // Both links are still there afterwards.
    EXPECT_EQ(folderContents(), (std::vector<std::string>{"Formsmith.dat", "hard.exe", "soft.exe"}));
    // A copy of the template is another file and may be replaced.
    fs::copy_file(path("Formsmith.dat"), path("copy.exe"));
    std::string error;
    EXPECT_TRUE(writeCompiledForm(path("Formsmith.dat"), path("copy.exe"), "t", error)) << error;
    // A copy is a separate file and may be replaced; the one-byte text "t" gets length 01.
    EXPECT_EQ(readFile(path("copy.exe")), templ + "t\x01\0\0\0EOF"s);
}

// Unlike the writer, the reader's message carries no system reason. The text stays empty.
TEST_F(PayloadTest, MissingFileCannotBeOpened) {
    const PayloadResult payload = readPayload(path("missing.exe"));
    EXPECT_EQ(payload.status, PayloadResult::Status::CannotOpen);
    EXPECT_FALSE(payload.ok());
    EXPECT_EQ(payload.message, "Unable to open " + path("missing.exe"));
    EXPECT_EQ(payload.text, "");
}

TEST_F(PayloadTest, FolderCannotBeOpenedAsAProgram) {
    const PayloadResult payload = readPayload(m_dir.string());
    EXPECT_EQ(payload.status, PayloadResult::Status::CannotOpen);
    EXPECT_EQ(payload.message, "Unable to open " + m_dir.string());
}

// Every case must be reported as Corrupt with the same message and empty text. Files shorter than
// seven bytes cannot hold a trailer. "EOF" must be the last three bytes, in upper case. The length
// may not go past the file minus the trailer: "text" plus a trailer is 11 bytes, so 4 is the most
// allowed and 5 fails. A high byte makes the length 0x01000004.
TEST_F(PayloadTest, CorruptFiles) {
    struct Case {
        std::string description;
        std::string bytes;
    };
    const std::vector<Case> cases{
        {"empty file", ""},
        {"1 byte", "F"},
        {"3 bytes EOF", "EOF"},
        {"6 bytes ending in EOF", "\0\0\0EOF"s},
        {"6 bytes with a small length", "\0\0\0\0EO"s},
        {"template without payload", "MZ\x90\0 some program bytes \xFF\xFE"s},
        {"lower-case trailer", "text\x04\0\0\0eof"s},
        {"trailer off by one", "text\x04\0\0\0EOG"s},
        {"trailer followed by a byte", "text\x04\0\0\0EOF\n"s},
        {"length one past the file", "text\x05\0\0\0EOF"s},
        {"length far past the file",
         "text\xFF\xFF\xFF\xFF"
         "EOF"s},
        {"length with a high byte",
         "text\x04\0\0\x01"
         "EOF"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        writeFile(path("bad.exe"), c.bytes);
        const PayloadResult payload = readPayload(path("bad.exe"));
        EXPECT_EQ(payload.status, PayloadResult::Status::Corrupt);
        EXPECT_EQ(payload.message, "Data section is corrupt.");
        EXPECT_EQ(payload.text, "");
    }
}

// The text is the length bytes just before the trailer; anything before it counts as template.
// Where the text itself ends in a trailer, only the outer one is read: "ab", 02 00 00 00 and "EOF"
// make 9 bytes, so the outer length is 09.
TEST_F(PayloadTest, LengthLimits) {
    struct Case {
        std::string description;
        std::string bytes;
        std::string text;
    };
    const std::vector<Case> cases{
        {"seven bytes, empty text", "\0\0\0\0EOF"s, ""},
        {"length equal to size - 7", "text\x04\0\0\0EOF"s, "text"},
        {"length smaller than size - 7",
         "head"
         "text\x04\0\0\0EOF"s,
         "text"},
        {"text containing its own trailer", "ab\x02\0\0\0EOF\x09\0\0\0EOF"s, "ab\x02\0\0\0EOF"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        writeFile(path("p.exe"), c.bytes);
        const PayloadResult payload = readPayload(path("p.exe"));
        EXPECT_EQ(payload.status, PayloadResult::Status::Ok);
        EXPECT_EQ(payload.text, c.text);
    }
}

// The test is skipped when the file system refuses the sparse size.
TEST_F(PayloadTest, PayloadBeyondFourGigabytesOfTemplate) {
    // A sparse template larger than 32-bit offsets: only the trailer and the
    // text are read, at 64-bit positions.
    const std::string file = path("big.exe");
    // 14 bytes of text plus a 7-byte trailer whose length is 0x0E = 14.
    const std::string tail = "control=form\r\n\x0E\0\0\0EOF"s;
    {
        // Creates the empty file that resize_file then extends.
        std::ofstream out(file, std::ios::binary);
        ASSERT_TRUE(out.good());
    }
    const std::uintmax_t templateSize = (std::uintmax_t{1} << 32) + 123;
    std::error_code ec;
    fs::resize_file(file, templateSize, ec);
    if (ec) GTEST_SKIP() << "no large sparse files here: " << ec.message();
    {
        // Opening for both input and output keeps the resized content; out alone would truncate
        // the file.
        std::ofstream out(file, std::ios::binary | std::ios::in | std::ios::out);
        // The write position equals the new file size, so the tail is appended just past the 2^32
        // + 123 template bytes.
        out.seekp(static_cast<std::streamoff>(templateSize));
        out.write(tail.data(), static_cast<std::streamsize>(tail.size()));
        ASSERT_TRUE(out.good());
    }
    const PayloadResult payload = readPayload(file);
    EXPECT_EQ(payload.status, PayloadResult::Status::Ok);
    EXPECT_EQ(payload.text, "control=form\r\n");
}

// The path must be absolute, must end in this test binary's name, and must be the same file as
// Linux's /proc/self/exe.
TEST(CurrentExecutablePath, NamesThisTestProgram) {
    const std::string self = currentExecutablePath();
    ASSERT_FALSE(self.empty());
    EXPECT_TRUE(fs::path(self).is_absolute());
    EXPECT_EQ(fs::path(self).filename(), "payload_tests");
    EXPECT_TRUE(fs::equivalent(self, "/proc/self/exe"));
}

}  // namespace
}  // namespace formsmith
