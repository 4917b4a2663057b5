// One designer per user: a later start hands its project to the running
// designer and ends without a window. Both sides are real: this test program
// plays the running designer with the real window, or two real designers run.
// Another user (nobody, through setpriv or a forked child that changes its
// user) can neither take the socket's place nor talk to either end.
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QUuid>

#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>

#include "apps/designer/app/single_instance.h"
#include "tests/gui/designer/app_test_support.h"

namespace formsmith::test {
namespace {

// The designer program built in the bin folder, started as the later or first designer in these
// tests.
const QString kDesigner = QStringLiteral(FORMSMITH_BIN_DIR "/formsmith");

// Every test gets designers of its own, apart from any other designer of the user.
class InstanceTest : public DesignerAppTest {
protected:
    void SetUp() override {
        // Id128 gives the UUID as hex digits without braces. The key is set before the base setup
        // runs, so everything it creates already uses this test's own socket name.
        m_key = QUuid::createUuid().toString(QUuid::Id128);
        qputenv("FORMSMITH_INSTANCE_KEY", m_key.toUtf8());
        DesignerAppTest::SetUp();
    }
    void TearDown() override {
        DesignerAppTest::TearDown();
        // A designer ended by a signal leaves its socket file behind.
        QLocalServer::removeServer(designer::SingleInstance::serverPath());
        qunsetenv("FORMSMITH_INSTANCE_KEY");
    }

    // Each child designer gets the test's key, so it finds the same socket. The offscreen platform
    // means it needs no display.
    QProcessEnvironment environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("FORMSMITH_INSTANCE_KEY", m_key);
        return environment;
    }

    // Starts a real designer under the offscreen platform.
    std::unique_ptr<QProcess> startDesigner(const QStringList& args) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment());
        // The scratch folder is the child's working folder, so relative project names resolve
        // there.
        process->setWorkingDirectory(m_dir.path());
        process->start(kDesigner, args);
        // EXPECT rather than ASSERT, so the process is returned even when it failed to start.
        // exitStatusOf then reports that.
        EXPECT_TRUE(process->waitForStarted(10000));
        return process;
    }

    // Waits in the event loop (so this side can answer) for `process` to end.
    static int exitStatusOf(QProcess& process) {
        // qWaitFor keeps processing events while it polls. That lets an in-process listener accept
        // and read the child's connection; without it, the child could wait on this side forever.
        // -200 means still running after 30 s, -300 means it crashed.
        if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 30000)) return -200;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -300;
    }

    QString m_key;
};

TEST_F(InstanceTest, LaterStartHandsItsProjectToTheRunningDesignerAndEnds) {
    // The test program plays the running designer. It listens and routes each hand-over to the
    // real window's activateFromOtherStart.
    designer::SingleInstance instance;
    ASSERT_TRUE(instance.listen());
    QObject::connect(&instance, &designer::SingleInstance::activationRequested, &window(),
                     &designer::MainWindow::activateFromOtherStart);
    // A minimal project file with CRLF line ends, whose caption the window title later shows.
    writeBytes(path("shop.fss"), "control=form\r\ncaption=Shop\r\n");
    // An unsaved edit and a minimized window mean the hand-over must ask about saving and bring
    // the window back.
    window().newProject();
    editCaption("unsaved");
    window().showMinimized();

    SeenBox prompt;
    // The save prompt is answered No and its text recorded.
    m_answers.then(clickButton(QMessageBox::No, &prompt));
    auto second = startDesigner({"shop.fss"});  // relative: made absolute by the later start
    EXPECT_EQ(exitStatusOf(*second), 0);
    // path() gives the absolute name in the scratch folder, so this shows the relative "shop.fss"
    // was resolved against the later start's working folder.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window().projectFileName() == path("shop.fss"); }, 10000));
    EXPECT_EQ(prompt.text, "Save changes to Untitled.fss?");
    EXPECT_FALSE(window().isMinimized());
    EXPECT_EQ(caption(), "Formsmith 1.50 - shop.fss");
}

TEST_F(InstanceTest, SecondRealDesignerEndsAtOnceWhileTheFirstKeepsRunning) {
    auto first = startDesigner({});
    // The first is up once its socket answers.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QLocalSocket probe;
            probe.connectToServer(designer::SingleInstance::serverPath());
            const bool up = probe.waitForConnected(100);
            if (up) {
                probe.write(designer::SingleInstance::encodeArguments({}));
                probe.waitForBytesWritten(100);
            }
            return up;
        },
        20000));
    auto second = startDesigner({});
    // The second designer must end cleanly while the first one keeps running.
    EXPECT_EQ(exitStatusOf(*second), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    // terminate() sends SIGTERM. TearDown removes the socket file in case the first designer
    // leaves it.
    first->terminate();
    EXPECT_TRUE(first->waitForFinished(10000));
}

TEST_F(InstanceTest, SocketLeftByACrashedDesignerIsTakenOver) {
    // A socket file nobody listens on, as a designer killed outright leaves it.
    const QByteArray socketPath = QFile::encodeName(designer::SingleInstance::serverPath());
    // Binding creates the socket file. Closing without listen() or unlink leaves a file that no
    // process accepts on.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must be shorter than sun_path. Because the address was zeroed, the copy then ends
    // with a NUL.
    ASSERT_LT(static_cast<std::size_t>(socketPath.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, socketPath.constData(), static_cast<std::size_t>(socketPath.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(QFile::decodeName(socketPath)));
    // With nobody accepting, handOver gives up within its 500 ms and returns false.
    EXPECT_FALSE(designer::SingleInstance::handOver({}, 500)) << "nobody answers";

    designer::SingleInstance instance;
    // listen() must succeed despite the stale socket file, taking over its place.
    ASSERT_TRUE(instance.listen());
    QStringList received;
    QObject::connect(&instance, &designer::SingleInstance::activationRequested,
                     [&](const QStringList& arguments) { received = arguments; });
    // The "-" is passed on as it is. Only the project name is made absolute, as the expected list
    // shows.
    auto second = startDesigner({"-", "order.fss"});
    EXPECT_EQ(exitStatusOf(*second), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 10000));
    EXPECT_EQ(received, QStringList({"-", path("order.fss")}));
}

TEST_F(InstanceTest, WithoutARunningDesignerTheHandOverIsRefused) {
    // With no listener at all, the hand-over reports failure instead of claiming delivery.
    EXPECT_FALSE(designer::SingleInstance::handOver({"shop.fss"}, 500));
}

TEST(HandOverMessage, EveryArgumentArrivesWholeAndOnlyOnceComplete) {
    // The cases cover an empty list, one empty argument, newlines, CR/LF, and non-ASCII
    // characters, each of which must survive unchanged.
    const QList<QStringList> cases = {
        {},
        {""},
        {"/shop/order.fss"},
        {"/shop/two\nlines.fss"},
        {"-", "/shop/order.fss"},
        {"/shop/\r\n\n", "", "/b\u00e4r/\u20ac.fss"},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join('|').toStdString());
        const QByteArray message = designer::SingleInstance::encodeArguments(arguments);
        // `bad` starts true, so the loop proves that decoding a short prefix clears it.
        bool bad = true;
        // Any cut short of the whole message waits for more.
        for (qsizetype cut = 0; cut < message.size(); ++cut) {
            EXPECT_FALSE(designer::SingleInstance::decodeArguments(message.left(cut), bad)) << cut;
            EXPECT_FALSE(bad) << cut;
        }
        // The whole message decodes to exactly the original list.
        const std::optional<QStringList> decoded = designer::SingleInstance::decodeArguments(message, bad);
        ASSERT_TRUE(decoded);
        EXPECT_FALSE(bad);
        EXPECT_EQ(*decoded, arguments);
    }
}

TEST(HandOverMessage, AMessageNoDesignerSendsIsRefused) {
    // Each of these byte strings must be refused outright, with `bad` set, rather than treated as
    // a message still arriving.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"longer than any command line", QByteArray("\x7f\xff\xff\xff", 4)},
        {"no NUL after the last argument", QByteArray("\0\0\0\3abc", 7)},
        {"not UTF-8", QByteArray("\0\0\0\3a\xff\0", 7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // `bad` starts false, so the check shows that decoding sets it.
        bool bad = false;
        EXPECT_FALSE(designer::SingleInstance::decodeArguments(c.bytes, bad));
        EXPECT_TRUE(bad);
    }
}

TEST_F(InstanceTest, PathHoldingANewlineReachesTheRunningDesignerWhole) {
    designer::SingleInstance instance;
    ASSERT_TRUE(instance.listen());
    QObject::connect(&instance, &designer::SingleInstance::activationRequested, &window(),
                     &designer::MainWindow::activateFromOtherStart);
    // The name holds a newline. A file named "summer" also exists with caption "Wrong", so a
    // hand-over split at the newline would open that file instead.
    const QString name = "summer\nsale.fss";
    writeBytes(path(name), "control=form\r\ncaption=Sale\r\n");
    writeBytes(path("summer"), "control=form\r\ncaption=Wrong\r\n");
    auto second = startDesigner({name});
    EXPECT_EQ(exitStatusOf(*second), 0);
    // The wait is for any project to open; the checks below then show it was the whole name.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window().projectFileName().isEmpty(); }, 10000));
    EXPECT_EQ(window().projectFileName(), path(name));
    EXPECT_EQ(document().model().form.caption, "Sale");
}

TEST_F(InstanceTest, OptionLikeArgumentBeforeTheProjectOpensTheProjectWithoutAnError) {
    designer::SingleInstance instance;
    ASSERT_TRUE(instance.listen());
    QObject::connect(&instance, &designer::SingleInstance::activationRequested, &window(),
                     &designer::MainWindow::activateFromOtherStart);
    writeBytes(path("order.fss"), "control=form\r\ncaption=Order\r\n");
    // The "-" looks like an option. The project after it must still open, with no error box.
    auto second = startDesigner({"-", "order.fss"});
    EXPECT_EQ(exitStatusOf(*second), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window().projectOpen(); }, 10000));
    EXPECT_EQ(window().projectFileName(), path("order.fss"));
    EXPECT_EQ(document().model().form.caption, "Order");
    EXPECT_EQ(caption(), "Formsmith 1.50 - order.fss");
    // An error box would be noted as unexpected by the answerer (checked at the end).
}

// Another user: nobody, through setpriv, in a scratch folder that, like
// /tmp, everybody may write in. The test program is the merchant.
class OtherUserTest : public InstanceTest {
protected:
    void SetUp() override {
        // setpriv and setresuid need root, so the whole fixture is skipped otherwise.
        if (::geteuid() != 0) GTEST_SKIP() << "playing another user needs root";
        InstanceTest::SetUp();
        ASSERT_TRUE(m_shared.isValid());
        // 01777 is world-writable with the sticky bit, as on /tmp: anyone may create entries, and
        // only their owner may remove them.
        ASSERT_EQ(::chmod(QFile::encodeName(m_shared.path()).constData(), 01777), 0);
        // The old values are saved for TearDown. With TMPDIR on the shared folder and
        // XDG_RUNTIME_DIR unset, the socket folder is expected under the shared folder, as
        // mySocketFolder() names it.
        m_oldTemp = qgetenv("TMPDIR");
        m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(m_shared.path()));
        qunsetenv("XDG_RUNTIME_DIR");
    }
    void TearDown() override {
        // GTEST_SKIP in SetUp still runs TearDown, so a skipped test has nothing to undo.
        if (::geteuid() != 0) return;
        // The other user's designer is stopped first, in case a failure left it running.
        if (m_other) {
            m_other->kill();
            m_other->waitForFinished(10000);
        }
        InstanceTest::TearDown();
        restore("TMPDIR", m_oldTemp);
        restore("XDG_RUNTIME_DIR", m_oldRuntime);
    }
    static void restore(const char* name, const QByteArray& value) {
        // qgetenv gives a null array for an unset variable, so unset and set-but-empty are
        // restored differently.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    QString shared(const QString& name) const { return m_shared.filePath(name); }
    // The user id is part of the name; for user 1000 it is "formsmith-1000" in the shared folder.
    QString mySocketFolder() const { return shared(QString("formsmith-%1").arg(::getuid())); }

    static QStringList asNobody(const QStringList& command) {
        // setpriv runs the command with nobody's real and effective user and nogroup's group, with
        // no supplementary groups.
        return QStringList{"--reuid=nobody", "--regid=nogroup", "--clear-groups"} + command;
    }
    static int runAsNobody(const QStringList& command) {
        QProcess process;
        process.start("setpriv", asNobody(command));
        // -1 means the command did not finish within 10 s, and -2 means it crashed.
        if (!process.waitForFinished(10000)) return -1;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    }

    QTemporaryDir m_shared;
    QByteArray m_oldTemp;
    QByteArray m_oldRuntime;
    // Set only by the first squat. It is killed between squats and again in TearDown if a failure
    // left it.
    std::unique_ptr<QProcess> m_other;
};

TEST_F(OtherUserTest, TheMerchantsDesignerPassesOverWhatAnotherUserMadeOfItsFolderName) {
    struct Squat {
        const char* what;
        std::function<void()> make;
    };
    // The folder name the merchant's designer would use first, which each squat takes.
    const QString taken = mySocketFolder();
    const Squat squats[] = {
        {"the other user's folder with the other user's designer listening in it",
         [&] {
             // Nobody makes the folder private to itself and starts a designer whose
             // XDG_RUNTIME_DIR is that folder, so the other designer's socket sits in the name the
             // merchant wants.
             ASSERT_EQ(runAsNobody({"mkdir", "-m", "0700", taken}), 0);
             m_other = std::make_unique<QProcess>();
             QProcessEnvironment env = environment();
             env.insert("XDG_RUNTIME_DIR", taken);
             env.insert("TMPDIR", m_shared.path());
             m_other->setProcessEnvironment(env);
             m_other->setWorkingDirectory(m_shared.path());
             m_other->start("setpriv", asNobody({kDesigner}));
             ASSERT_TRUE(m_other->waitForStarted(10000));
             // Root may look in: the other designer is up once its socket is there.
             ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(taken + "/designer" + m_key); }, 20000));
         }},
        {"a link to a folder of the other user",
         [&] {
             // A link at the wanted name that points to a folder nobody owns.
             ASSERT_EQ(runAsNobody({"mkdir", "-m", "0700", shared("elsewhere")}), 0);
             ASSERT_EQ(runAsNobody({"ln", "-s", shared("elsewhere"), taken}), 0);
         }},
        {"a file of the other user",
         [&] {
             ASSERT_EQ(runAsNobody({"touch", taken}), 0);
         }},
        {"a folder of the merchant's that everybody may enter",
         [&] {
             // The merchant's own folder, but open to others with 0755. That too must be passed
             // over.
             ASSERT_TRUE(QDir().mkdir(taken));
             ASSERT_EQ(::chmod(QFile::encodeName(taken).constData(), 0755), 0);
         }},
    };
    for (const Squat& squat : squats) {
        SCOPED_TRACE(squat.what);
        squat.make();
        // An ASSERT inside the lambda only returns from the lambda, so the test stops here on a
        // fatal failure.
        if (HasFatalFailure()) return;

        // Each squat makes the merchant's designer fall back to the same name with ".1" added.
        EXPECT_EQ(designer::SingleInstance::socketFolder(), taken + ".1");
        struct stat info {};
        // lstat does not follow links, so this checks that the fallback itself is a real folder
        // owned by the merchant with mode exactly 0700.
        ASSERT_EQ(::lstat(QFile::encodeName(taken + ".1").constData(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_uid, ::getuid());
        // Masking with 07777 keeps the permission bits together with the setuid, setgid and sticky
        // bits.
        EXPECT_EQ(info.st_mode & 07777, 0700u);

        // The merchant's designer starts, and the merchant's later start reaches it.
        designer::SingleInstance instance;
        ASSERT_TRUE(instance.listen());
        QStringList received;
        QObject::connect(&instance, &designer::SingleInstance::activationRequested,
                         [&](const QStringList& arguments) { received = arguments; });
        // The later start gets the same folder settings as this process. Without XDG_RUNTIME_DIR
        // it picks the same fallback folder.
        QProcessEnvironment env = environment();
        env.insert("TMPDIR", m_shared.path());
        env.remove("XDG_RUNTIME_DIR");
        QProcess second;
        second.setProcessEnvironment(env);
        second.setWorkingDirectory(m_dir.path());
        second.start(kDesigner, {"shop.fss"});
        ASSERT_TRUE(second.waitForStarted(10000));
        EXPECT_EQ(exitStatusOf(second), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 10000));
        EXPECT_EQ(received, QStringList{path("shop.fss")});
        if (m_other) {
            EXPECT_EQ(m_other->state(), QProcess::Running) << "the other designer got nothing to act on";
        }

        // Clear up for the next kind of squat.
        if (m_other) {
            m_other->kill();
            m_other->waitForFinished(10000);
            m_other.reset();
        }
        // rm runs as root, so it also removes the squats nobody made, leaving the name free for
        // the next squat.
        QProcess::execute("rm", {"-rf", taken, taken + ".1", shared("elsewhere")});
    }
}

// A child of this test program that becomes nobody: the other user at the
// far end of the socket. Between fork and _exit it makes system calls only.
class OtherUserChild {
public:
    // The child keeps the pipe's write end in g_ready, and the parent keeps the read end. If pipe
    // or fork fails, m_pid stays negative and started() is false.
    explicit OtherUserChild(std::function<int()> body) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        m_pid = ::fork();
        // In the child, _exit ends it without running atexit handlers or the destructors of its
        // forked copy of this program.
        if (m_pid == 0) {
            ::close(fds[0]);
            g_ready = fds[1];
            ::_exit(body());
        }
        ::close(fds[1]);
        m_ready = fds[0];
    }
    ~OtherUserChild() {
        // A child whose status was never collected is killed and reaped so that it does not
        // outlive the test.
        if (m_pid > 0 && m_status < 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_ready >= 0) ::close(m_ready);
    }
    bool started() const { return m_pid > 0; }
    // Waits for the child's "ready" byte; false when it ended first.
    bool waitReady() {
        // read blocks until the child writes. The parent closed its own write end, so a child that
        // ends first gives 0 bytes and false.
        char byte = 0;
        return ::read(m_ready, &byte, 1) == 1;
    }
    // Lets the event loop run (this side may be the listening designer) until the child ends.
    int exitCode() {
        // waitpid with WNOHANG is polled inside qWaitFor, so events keep running meanwhile. 300
        // marks a child ended by a signal, and -1 means it did not end within 20 s.
        const bool ended = QTest::qWaitFor(
            [&] {
                int status = 0;
                if (::waitpid(m_pid, &status, WNOHANG) != m_pid) return false;
                m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 300;
                return true;
            },
            20000);
        return ended ? m_status : -1;
    }
    static void ready() {
        const char byte = 1;
        // Only the child calls this, after the constructor set g_ready. The result is not checked.
        [[maybe_unused]] const auto written = ::write(g_ready, &byte, 1);
    }
    static bool becomeNobody() {
        // The groups and group ids are changed first, while still root. After setresuid the
        // process could no longer change them.
        return ::setgroups(0, nullptr) == 0 && ::setresgid(65534, 65534, 65534) == 0 &&
               ::setresuid(65534, 65534, 65534) == 0;
    }

private:
    // One value per process: only the forked child sets it.
    static inline int g_ready = -1;
    pid_t m_pid = -1;
    int m_ready = -1;
    // Stays -1 until exitCode() reaps the child, which is how the destructor knows whether to
    // kill.
    int m_status = -1;
};

sockaddr_un addressOf(const QByteArray& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address is zeroed, and at most sun_path minus one byte is copied, so the path always
    // ends with a NUL. A longer path is cut short.
    std::memcpy(address.sun_path, path.constData(), std::min(sizeof(address.sun_path) - 1, std::size_t(path.size())));
    return address;
}

TEST_F(OtherUserTest, TheRunningDesignerIgnoresAnotherUsersHandOver) {
    // A socket the other user can reach: as if the folder had been opened up.
    const QString socketPath = shared("designer");
    designer::SingleInstance instance;
    ASSERT_TRUE(instance.listenAt(socketPath));
    ASSERT_EQ(::chmod(QFile::encodeName(socketPath).constData(), 0777), 0);
    QStringList received;
    QObject::connect(&instance, &designer::SingleInstance::activationRequested,
                     [&](const QStringList& arguments) { received = arguments; });
    const QByteArray encodedPath = QFile::encodeName(socketPath);
    // A well-formed hand-over, so only the sender's user can be the reason it is ignored.
    const QByteArray message = designer::SingleInstance::encodeArguments({"/tmp/evil.fss"});
    // Exit status: 0 when nothing came back, 1 with an answer, 2.. when it could not try.
    OtherUserChild child([&] {
        // MSG_NOSIGNAL makes a closed peer give an error rather than a SIGPIPE that would kill the
        // child. A short send counts as nothing having come back.
        if (!OtherUserChild::becomeNobody()) return 2;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = addressOf(encodedPath);
        if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return 3;
        if (::send(fd, message.constData(), static_cast<std::size_t>(message.size()), MSG_NOSIGNAL) != message.size())
            return 0;
        char answer[8];
        return ::read(fd, answer, sizeof answer) > 0 ? 1 : 0;
    });
    ASSERT_TRUE(child.started());
    // 0 means the child connected and sent but got no answer: read returned 0 or failed.
    EXPECT_EQ(child.exitCode(), 0);
    // One pass of the event loop lets any queued activation arrive before `received` is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(received.isEmpty()) << received.join('|').toStdString();
}

TEST_F(OtherUserTest, ALaterStartSendsNothingToAnotherUsersDesigner) {
    const QString socketPath = shared("designer");
    const QByteArray encodedPath = QFile::encodeName(socketPath);
    // Exit status: how many bytes the other user's listener received (at most 100).
    OtherUserChild child([&] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = addressOf(encodedPath);
        // The socket file is bound while still root, then opened with 0777 so that this process
        // may connect.
        if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return 200;
        ::chmod(address.sun_path, 0777);
        // The listener's user is the one in effect at listen().
        if (!OtherUserChild::becomeNobody() || ::listen(fd, 1) != 0) return 201;
        // Ready is signalled only after listen(), so the parent's connection attempt finds a
        // listener.
        OtherUserChild::ready();
        const int peer = ::accept(fd, nullptr, nullptr);
        if (peer < 0) return 202;
        // The listener answers at once, and then counts bytes until the peer closes. The count is
        // capped at 100 so it fits in an exit status.
        [[maybe_unused]] const auto answered = ::send(peer, "ok\n", 3, MSG_NOSIGNAL);
        int total = 0;
        char buffer[256];
        for (ssize_t n; (n = ::read(peer, buffer, sizeof buffer)) > 0;) total += static_cast<int>(n);
        return std::min(total, 100);
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitReady());
    // handOverTo must refuse this socket because its listener is another user, even though that
    // listener answered.
    EXPECT_FALSE(designer::SingleInstance::handOverTo(socketPath, {"shop.fss"}, 3000));
    // No bytes reached the other user's listener.
    EXPECT_EQ(child.exitCode(), 0);
}

}  // namespace
}  // namespace formsmith::test
