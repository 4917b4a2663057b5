// Replacing a file through a temporary file: the content, the mode, what is
// left when any step fails, and whole writes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/platform/file_writing.h"

namespace formsmith::platform {
namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary mode so CR LF and any other bytes come back unchanged.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Creates or truncates the file and writes text in binary mode, to set up existing content.
void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Each test gets its own fresh folder, so folderContents sees only what that test and replaceFile
// left there.
class ReplaceFile : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/formsmith_replace_XXXXXX";
        // mkdtemp fills in the XXXXXX in place and creates the folder, so m_dir holds the real
        // name.
        ASSERT_NE(::mkdtemp(templ), nullptr);
        m_dir = templ;
    }
    void TearDown() override {
        // Restores the owner's permissions before remove_all so it can enter and empty the folder.
        fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(m_dir);
    }
    // Sorted names make comparisons independent of directory order, and any leftover temporary
    // file shows up as an extra name.
    std::vector<std::string> folderContents() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Builds a fill callback that writes text through writeAll and reports its result; the lambda
    // holds its own copy of text, so it outlives the argument.
    static std::function<bool(int)> writes(const std::string& text) {
        return [text](int fd) { return writeAll(fd, text.data(), text.size()); };
    }

    fs::path m_dir;
};

TEST_F(ReplaceFile, WritesANewFileWithTheGivenMode) {
    const fs::path target = m_dir / "out.bin";
    for (const mode_t mode : {mode_t{0600}, mode_t{0644}, mode_t{0755}}) {
        // About 100 KB of content, prefixed with the mode so each round's file differs from the
        // last.
        const std::string text = "mode " + std::to_string(mode) + std::string(100'000, 'x');
        const FileReplaceResult result = replaceFile(target.string(), mode, writes(text));
        EXPECT_TRUE(result.ok()) << mode;
        EXPECT_EQ(result.error, 0);
        EXPECT_EQ(readFile(target), text);
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        // Only the permission bits are compared, and they must equal the requested mode exactly.
        EXPECT_EQ(st.st_mode & 0777, mode);
        // After success the target is the folder's only entry; no temporary file remains.
        EXPECT_EQ(folderContents(), std::vector<std::string>{"out.bin"});
    }
}

// A fill that returns false is reported at the Fill stage with the errno it left behind, here
// ENOSPC, after half the data was written.
TEST_F(ReplaceFile, AFillThatGivesUpLeavesTheOldFileAndNoTemporaryFile) {
    const fs::path target = m_dir / "keep.txt";
    writeFile(target, "old content");
    const FileReplaceResult result = replaceFile(target.string(), 0644, [](int fd) {
        (void)writeAll(fd, "half", 4);
        errno = ENOSPC;
        return false;
    });
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.stage, FileReplaceResult::Stage::Fill);
    EXPECT_EQ(result.error, ENOSPC);
    // The old file is untouched and the half-written temporary file is gone.
    EXPECT_EQ(readFile(target), "old content");
    EXPECT_EQ(folderContents(), std::vector<std::string>{"keep.txt"});
}

// The listing taken inside fill shows no entry for the file being written: nothing for a new
// target, and only the old file when replacing.
TEST_F(ReplaceFile, TheFileBeingWrittenHasNoNameUntilItIsComplete) {
    // Whatever ends the program while `fill` runs, no name of the file is left.
    const fs::path target = m_dir / "out.exe";
    for (const bool replacing : {false, true}) {
        SCOPED_TRACE(replacing ? "replacing" : "new");
        if (replacing) writeFile(target, "old");
        std::vector<std::string> seenWhileFilling;
        const FileReplaceResult result = replaceFile(target.string(), 0755, [&](int fd) {
            seenWhileFilling = folderContents();
            return writeAll(fd, "new", 3);
        });
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(seenWhileFilling, replacing ? std::vector<std::string>{"out.exe"} : std::vector<std::string>{});
        EXPECT_EQ(readFile(target), "new");
        EXPECT_EQ(folderContents(), std::vector<std::string>{"out.exe"});
    }
}

// A missing parent folder fails at the Create stage with ENOENT, and nothing is created.
TEST_F(ReplaceFile, AMissingFolderFailsAtCreate) {
    const FileReplaceResult result = replaceFile((m_dir / "no" / "out.txt").string(), 0644, writes("x"));
    EXPECT_EQ(result.stage, FileReplaceResult::Stage::Create);
    EXPECT_EQ(result.error, ENOENT);
    EXPECT_TRUE(folderContents().empty());
}

// A folder at the target name makes the Rename stage fail with some errno; the folder and its
// contents stay, and no temporary file is left.
TEST_F(ReplaceFile, AFolderInTheWayFailsAtRenameAndIsLeftAlone) {
    const fs::path target = m_dir / "taken";
    fs::create_directory(target);
    writeFile(target / "inside", "kept");
    const FileReplaceResult result = replaceFile(target.string(), 0644, writes("x"));
    EXPECT_EQ(result.stage, FileReplaceResult::Stage::Rename);
    EXPECT_NE(result.error, 0);
    EXPECT_EQ(readFile(target / "inside"), "kept");
    EXPECT_EQ(folderContents(), std::vector<std::string>{"taken"});
}

// createNewFile writes as replaceFile does, but never over an existing entry
// (a file, a dangling symbolic link, a folder): it fails with EEXIST at the
// Rename stage and leaves no temporary file behind.
TEST_F(ReplaceFile, ANewFileIsNeverWrittenOverAnExistingEntry) {
    const fs::path fresh = m_dir / "fresh.fsk";
    // On success createNewFile gives the content and the exact mode, here 0600, just as
    // replaceFile does.
    const FileReplaceResult made = createNewFile(fresh.string(), 0600, writes("key"));
    EXPECT_TRUE(made.ok());
    EXPECT_EQ(readFile(fresh), "key");
    struct stat st {};
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    writeFile(m_dir / "taken", "old");
    // The link points at a name that does not exist, so it is an entry with no file behind it.
    fs::create_symlink(m_dir / "nowhere", m_dir / "dangling");
    fs::create_directory(m_dir / "folder");
    // Each of these names already has an entry of a different kind, and each must give Rename with
    // EEXIST.
    for (const char* name : {"fresh.fsk", "taken", "dangling", "folder"}) {
        SCOPED_TRACE(name);
        const FileReplaceResult result = createNewFile((m_dir / name).string(), 0600, writes("new"));
        EXPECT_EQ(result.stage, FileReplaceResult::Stage::Rename);
        EXPECT_EQ(result.error, EEXIST);
    }
    EXPECT_EQ(readFile(fresh), "key");
    EXPECT_EQ(readFile(m_dir / "taken"), "old");
    // No file was created through the dangling link.
    EXPECT_FALSE(fs::exists(m_dir / "nowhere"));
    // Only the four entries made by the test remain, with no temporary files.
    EXPECT_EQ(folderContents(), (std::vector<std::string>{"dangling", "folder", "fresh.fsk", "taken"}));
}

TEST(WriteAll, WritesEveryByteThroughAPipeInPieces) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // More than a pipe holds at once is written in several pieces while the
    // reader below drains it.
    const std::string text(1 << 20, 'q');
    // The child writes while the parent reads, so writeAll must keep going through partial writes
    // until the reader has drained every byte.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        ::_exit(writeAll(fds[1], text.data(), text.size()) ? 0 : 1);
    }
    ::close(fds[1]);
    std::string got;
    char buffer[4096];
    // read returns 0 only once the child has exited and the parent has closed its own write end,
    // so the loop collects everything.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A normal exit with status 0 means writeAll returned true in the child.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(got.size(), text.size());
    EXPECT_EQ(got, text);
}

TEST(WriteAll, FailsOnAClosedDescriptor) {
    errno = 0;
    // An invalid descriptor makes writeAll fail and leave EBADF in errno.
    EXPECT_FALSE(writeAll(-1, "x", 1));
    EXPECT_EQ(errno, EBADF);
    // With zero bytes to write, writeAll returns true without touching the descriptor.
    EXPECT_TRUE(writeAll(-1, "", 0)) << "nothing to write is no write";
}

}  // namespace
}  // namespace formsmith::platform
