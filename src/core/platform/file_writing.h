// Writing files so that a crash, a full disk or a failed write never leaves a
// half-written file where a good one stood.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include <sys/types.h>

namespace formsmith::platform {

// Writes all `size` bytes of `data` to `fd`, retrying short writes and
// interrupted calls; false with errno set on an error.
bool writeAll(int fd, const char* data, std::size_t size);

// Asks the system to start writing `length` bytes of `fd` from `offset` to
// disk without waiting for them, so that a later fsync has little left to
// wait for. Errors are left to that fsync.
void startWriteback(int fd, std::uint64_t offset, std::uint64_t length);

struct FileReplaceResult {
    // Where a failure happened: creating the temporary file, filling it (the
    // caller's own step), finishing it (mode, flush to disk, close) or
    // giving it the target's name.
    enum class Stage { Done, Create, Fill, Finish, Rename };

    Stage stage = Stage::Done;
    int error = 0;  // the errno of the failure

    bool ok() const { return stage == Stage::Done; }
};

// Replaces `path` in one step: `fill` writes the content into an unnamed
// file (O_TMPFILE, mode 0600, so nobody else reads it while it is written) in
// the folder of `path`; the file then gets `mode`, is flushed to disk (fsync)
// and is linked to `path`, replacing an existing file by a rename, and the
// folder is flushed so the new name survives a crash too. However the program
// ends before that (a failure, a signal, even SIGKILL), `path` is left as it
// was and no file is left behind. On a file system without unnamed files a
// hidden "<path>.tmpXXXXXX" stands in, removed on failure. `fill` returns false
// to give up, with errno set.
FileReplaceResult replaceFile(const std::string& path, mode_t mode, const std::function<bool(int fd)>& fill);

// The same for a file that must not exist yet: an existing entry named
// `path` is kept, and the result fails at the Rename stage with EEXIST.
FileReplaceResult createNewFile(const std::string& path, mode_t mode, const std::function<bool(int fd)>& fill);

// What a failed replaceFile or createNewFile of `path` tells the user:
// "Unable to create PATH: <reason>" when the file could not be made or given
// its name, "Unable to write PATH: <reason>" when its content could not be
// written or finished; empty when it succeeded.
std::string replaceFailureMessage(const FileReplaceResult& result, const std::string& path);

}  // namespace formsmith::platform
