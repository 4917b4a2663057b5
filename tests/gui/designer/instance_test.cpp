// One designer per user: a later start hands its project to the running
// designer and ends without a window. Both sides are real: this test program
// plays the running designer with the real window, or two real designers run.
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QUuid>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "apps/designer/app/single_instance.h"
#include "tests/gui/designer/app_test_support.h"

namespace formsmith::test {
namespace {

const QString kDesigner = QStringLiteral(FORMSMITH_BIN_DIR "/formsmith");

// Every test gets designers of its own, apart from any other designer of the user.
class InstanceTest : public DesignerAppTest {
protected:
    void SetUp() override {
        m_key = QUuid::createUuid().toString(QUuid::Id128);
        qputenv("FORMSMITH_INSTANCE_KEY", m_key.toUtf8());
        DesignerAppTest::SetUp();
    }
    void TearDown() override {
        DesignerAppTest::TearDown();
        // A designer ended by a signal leaves its socket file behind.
        QLocalServer::removeServer(designer::SingleInstance::serverName());
        qunsetenv("FORMSMITH_INSTANCE_KEY");
    }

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
        process->setWorkingDirectory(m_dir.path());
        process->start(kDesigner, args);
        EXPECT_TRUE(process->waitForStarted(10000));
        return process;
    }

    // Waits in the event loop (so this side can answer) for `process` to end.
    static int exitStatusOf(QProcess& process) {
        if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 30000)) return -200;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -300;
    }

    QString m_key;
};

TEST_F(InstanceTest, LaterStartHandsItsProjectToTheRunningDesignerAndEnds) {
    designer::SingleInstance instance;
    ASSERT_TRUE(instance.listen());
    QObject::connect(&instance, &designer::SingleInstance::activationRequested, &window(),
                     &designer::MainWindow::activateFromOtherStart);
    writeBytes(path("shop.fss"), "control=form\r\ncaption=Shop\r\n");
    window().newProject();
    editCaption("unsaved");
    window().showMinimized();

    SeenBox prompt;
    m_answers.then(clickButton(QMessageBox::No, &prompt));
    auto second = startDesigner({"shop.fss"});  // relative: made absolute by the later start
    EXPECT_EQ(exitStatusOf(*second), 0);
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
            probe.connectToServer(designer::SingleInstance::serverName());
            const bool up = probe.waitForConnected(100);
            if (up) {
                probe.write("\n");
                probe.waitForBytesWritten(100);
            }
            return up;
        },
        20000));
    auto second = startDesigner({});
    EXPECT_EQ(exitStatusOf(*second), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    first->terminate();
    EXPECT_TRUE(first->waitForFinished(10000));
}

TEST_F(InstanceTest, SocketLeftByACrashedDesignerIsTakenOver) {
    // A socket file nobody listens on, as a designer killed outright leaves it.
    const QByteArray socketPath = QFile::encodeName(QDir::tempPath() + "/" + designer::SingleInstance::serverName());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(static_cast<std::size_t>(socketPath.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, socketPath.constData(), static_cast<std::size_t>(socketPath.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(QFile::decodeName(socketPath)));
    EXPECT_FALSE(designer::SingleInstance::handOver({}, 500)) << "nobody answers";

    designer::SingleInstance instance;
    ASSERT_TRUE(instance.listen());
    QStringList received;
    QObject::connect(&instance, &designer::SingleInstance::activationRequested,
                     [&](const QStringList& arguments) { received = arguments; });
    auto second = startDesigner({"-", "order.fss"});
    EXPECT_EQ(exitStatusOf(*second), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 10000));
    EXPECT_EQ(received, QStringList({"-", path("order.fss")}));
}

TEST_F(InstanceTest, WithoutARunningDesignerTheHandOverIsRefused) {
    EXPECT_FALSE(designer::SingleInstance::handOver({"shop.fss"}, 500));
}

}  // namespace
}  // namespace formsmith::test
