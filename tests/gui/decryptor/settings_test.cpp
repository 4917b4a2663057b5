// The four remembered values: written when the window closes (by Exit, the
// close box or a system shutdown), read when it opens, with unusable values
// ignored and the maximised state kept apart from the normal size.
#include <signal.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include "tests/gui/decryptor/decryptor_fixture.h"

namespace formsmith::test {
namespace {

// Opens the same user-scope store as clearDecryptorSettings, so values written here are the ones
// the window reads, and what it writes can be read back.
QSettings decryptorSettings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Larkmoor", "Formsmith");
}

// The stored values as text lines of the settings file, sorted.
QStringList storedLines(const QString& file) {
    // Only "name=value" lines are kept. This drops the "[General]" section line and blank lines,
    // and trimmed() strips any trailing "\r". Sorting makes the comparison independent of the
    // order in which the window writes the keys, so "FormWidth=800" sorts after "FormMaximized=0".
    QStringList lines;
    for (const QString& line : QString::fromUtf8(readBytes(file)).split('\n')) {
        if (line.contains('=')) lines << line.trimmed();
    }
    lines.sort();
    return lines;
}

class Settings : public DecryptorWindowTest {
protected:
    // Opens no window, unlike the base SetUp, so each test can store values first and then open
    // the window itself. The base TearDown still runs and skips the close when no window was
    // opened.
    void SetUp() override { clearDecryptorSettings(); }

    // Each value is stored as a string, even numbers, so a case can hand the window text such as
    // "wide" or "12.5". sync() puts them in the file before the window opens and reads it.
    void store(const std::map<QString, QString>& values) {
        QSettings settings = decryptorSettings();
        for (const auto& [name, value] : values) settings.setValue(name, value);
        settings.sync();
    }
};

TEST_F(Settings, CloseWritesTheFourValuesAsTextAndTheNextStartReadsThem) {
    openWindow();
    keyBox()->setText("/home/merchant/keys/merchant.fsk");
    window->resize(800, 500);
    // Lets the pending resize take effect before close() writes the size.
    QTest::qWait(0);
    window->close();
    EXPECT_EQ(storedLines(decryptorSettings().fileName()),
              QStringList(
                  {"FormHeight=500", "FormMaximized=0", "FormWidth=800", "KeyFile=/home/merchant/keys/merchant.fsk"}));

    // Replaces the closed window with a new one, which must read the values the first one wrote.
    openWindow();
    EXPECT_EQ(window->size(), QSize(800, 500));
    EXPECT_EQ(keyBox()->text(), "/home/merchant/keys/merchant.fsk");
    EXPECT_FALSE(window->isMaximized());
}

// The designed size is 696 by 479. Each value is judged on its own: with "12.5" only the height
// falls back, and 900 stays as the width. Zero, negative and non-numeric sizes count as unusable.
// For FormMaximized, "2" and "-1" both mean maximised, while "0" and "yes" do not.
TEST_F(Settings, MissingOrUnusableValuesKeepTheDesignedSize) {
    struct Case {
        std::map<QString, QString> stored;
        QSize size;
        bool maximised;
    };
    const std::vector<Case> cases = {
        {{}, {696, 479}, false},
        {{{"FormWidth", "0"}, {"FormHeight", "0"}, {"FormMaximized", "0"}}, {696, 479}, false},
        {{{"FormWidth", "wide"}, {"FormHeight", "-3"}, {"FormMaximized", "yes"}}, {696, 479}, false},
        {{{"FormWidth", "900"}, {"FormHeight", "12.5"}}, {900, 479}, false},
        {{{"FormWidth", ""}, {"FormHeight", "300"}, {"FormMaximized", "2"}}, {696, 300}, true},
        {{{"FormWidth", "750"}, {"FormHeight", "520"}, {"FormMaximized", "-1"}}, {750, 520}, true},
        {{{"FormWidth", "1"}, {"FormHeight", "1"}, {"FormMaximized", "1"}}, {1, 1}, true},
    };
    for (const Case& c : cases) {
        QStringList trace;
        for (const auto& [name, value] : c.stored) trace << name + "=" + value;
        SCOPED_TRACE(trace.join(" ").toStdString());
        // Each round starts from empty settings, so neither the previous case's values nor what
        // its close() wrote can leak into this one.
        clearDecryptorSettings();
        store(c.stored);
        openWindow();
        EXPECT_EQ(window->isMaximized(), c.maximised);
        EXPECT_EQ(window->rememberedSize(), c.size);
        // Only sizes the window can take are compared on screen.
        if (!c.maximised && c.size.width() > 100) {
            EXPECT_EQ(window->size(), c.size);
        }
        EXPECT_EQ(keyBox()->text(), "");
        window->close();
    }
}

TEST_F(Settings, AWindowClosedMaximisedReopensMaximisedAndRestoresToItsNormalSize) {
    openWindow();
    window->resize(720, 500);
    QTest::qWait(0);
    window->showMaximized();
    QTest::qWait(0);
    ASSERT_TRUE(window->isMaximized());
    // The maximised size differs from 720 by 500, so the stored 720 by 500 can only be the normal
    // size kept apart from it.
    EXPECT_NE(window->size(), QSize(720, 500));
    window->close();
    EXPECT_EQ(storedLines(decryptorSettings().fileName()),
              QStringList({"FormHeight=500", "FormMaximized=1", "FormWidth=720", "KeyFile="}));

    openWindow();
    EXPECT_TRUE(window->isMaximized());
    // Restoring from maximised must give back the normal size read at start. The following close()
    // then writes FormMaximized=0 with the same size.
    window->showNormal();
    QTest::qWait(0);
    EXPECT_FALSE(window->isMaximized());
    EXPECT_EQ(window->size(), QSize(720, 500));
    window->close();
    EXPECT_EQ(storedLines(decryptorSettings().fileName()),
              QStringList({"FormHeight=500", "FormMaximized=0", "FormWidth=720", "KeyFile="}));
}

// True once the process catches SIGTERM, i.e. its handler is installed.
bool catchesSigterm(qint64 pid) {
    // The SigCgt field is a hex mask in which signal n is bit n-1. For SIGTERM, which is 15 on
    // Linux, that is bit 14 (0x4000). If the status file can't be read, readBytes gives text with
    // no match, so the result is false.
    const QString status = QString::fromLatin1(readBytes(QString("/proc/%1/status").arg(pid)));
    const QRegularExpressionMatch m = QRegularExpression("SigCgt:\\s*([0-9a-fA-F]+)").match(status);
    return m.hasMatch() && (m.captured(1).toULongLong(nullptr, 16) & (1ULL << (SIGTERM - 1))) != 0;
}

// The program runs as a separate process with XDG_CONFIG_HOME pointing at a temporary folder, so
// its native settings file is the Larkmoor/Formsmith.conf written here. The offscreen platform
// lets it run without a display.
TEST_F(Settings, SigtermClosesTheProgramTheWayExitDoes) {
    QTemporaryDir config;
    const QString file = config.filePath("Larkmoor/Formsmith.conf");
    QDir(config.path()).mkpath("Larkmoor");
    writeBytes(file, "[General]\nKeyFile=/keys/merchant.fsk\nFormWidth=710\n");

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", config.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(env);
    program.start(FORMSMITH_BIN_DIR "/fsdecrypt", {});
    ASSERT_TRUE(program.waitForStarted(10000));
    QElapsedTimer waited;
    waited.start();
    while (!catchesSigterm(program.processId()) && waited.elapsed() < 20000) QTest::qWait(20);
    ASSERT_TRUE(catchesSigterm(program.processId()));
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(20000));
    // A normal exit with code 0 shows the program closed itself, not that the signal killed it.
    // FormHeight comes back as the designed 479 because the file held none, and the width and key
    // file are written back as they were read.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(storedLines(file),
              QStringList({"FormHeight=479", "FormMaximized=0", "FormWidth=710", "KeyFile=/keys/merchant.fsk"}));
}

}  // namespace
}  // namespace formsmith::test
