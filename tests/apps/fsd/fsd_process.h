// Runs fsd as a real process for the tests, and small file helpers.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace formsmith::test {

namespace fsys = std::filesystem;
using Lines = std::vector<std::string>;

inline const std::string kBanner = "Formsmith 1.5 command line decryption module\n";
inline const std::string kUsage = "USAGE: fsd \"inputfile\" \"outputfile\" \"keyfile\"\n";

struct FsdRun {
    int status = -1;  // exit status, or -1 when a signal ended it
    int signal = 0;   // the signal that ended it
    std::string out;
};

struct FsdProcess {
    pid_t pid = -1;
    int outFd = -1;
};

// Starts fsd with `args`; `addressSpace` (bytes, 0 for none) limits its
// virtual memory as `prlimit --as` does. An alarm ends a run that hangs.
// With `peakFile`, fsd runs under /usr/bin/time, which writes its peak
// resident memory there in KiB: a small process forks fsd, so the figure
// is fsd's own and not that of a copy of this test process.
// With `detach` fsd runs in a session of its own, without a controlling terminal.
inline FsdProcess startFsd(const std::vector<std::string>& args, rlim_t addressSpace = 0, const std::string& peakFile = {},
                           bool detach = false) {
    int pipeFds[2];
    EXPECT_EQ(::pipe(pipeFds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], 1);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        if (detach) ::setsid();
        if (addressSpace != 0) {
            const struct rlimit limit = {addressSpace, addressSpace};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        ::alarm(120);
        std::vector<char*> argv;
        std::string exe = std::string(FORMSMITH_BIN_DIR) + "/fsd";
        std::string time = "/usr/bin/time", format = "-f", percentM = "%M", output = "-o", peak = peakFile;
        if (!peakFile.empty()) {
            for (std::string* a : {&time, &format, &percentM, &output, &peak}) argv.push_back(a->data());
        }
        argv.push_back(exe.data());
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    return {pid, pipeFds[0]};
}

inline FsdRun waitFsd(const FsdProcess& p) {
    FsdRun run;
    std::array<char, 4096> buf{};
    ssize_t n;
    while ((n = ::read(p.outFd, buf.data(), buf.size())) > 0) run.out.append(buf.data(), static_cast<std::size_t>(n));
    ::close(p.outFd);
    int wstatus = 0;
    ::waitpid(p.pid, &wstatus, 0);
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    run.signal = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
    return run;
}

inline FsdRun runFsd(const std::vector<std::string>& args, rlim_t addressSpace = 0, bool detach = false) {
    return waitFsd(startFsd(args, addressSpace, {}, detach));
}

inline std::string readFile(const fsys::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const fsys::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

inline std::string crlf(const Lines& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}

}  // namespace formsmith::test
