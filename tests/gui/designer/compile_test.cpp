// Compile and Run from the main window: the byte layout of the written
// program, the target paths and messages, a failed compile leaving nothing,
// a compiled form run as a real process, and Run waiting without blocking.
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cstdint>

#include "apps/designer/surface/design_window.h"
#include "tests/gui/designer/app_test_support.h"
#include "tests/support/file_size_limit.h"

namespace formsmith::test {
namespace {

// The path is fixed when the test is built from FORMSMITH_BIN_DIR; only the test that runs a
// compiled form as a real process uses this template.
const QString kRealTemplate = QStringLiteral(FORMSMITH_BIN_DIR "/Formsmith.dat");

// Builds the end of a written program: the text length as four bytes with the least significant
// byte first, then "EOF". For example, a length of 300 gives 0x2C 0x01 0x00 0x00 "EOF". The length
// is cut to 32 bits before it is split.
QByteArray trailer(qsizetype length) {
    QByteArray bytes;
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((static_cast<std::uint32_t>(length) >> (8 * i)) & 0xFF);
    return bytes + "EOF";
}

// A template larger than two copy blocks whose bytes all differ in place.
QByteArray bigTemplate() {
    QByteArray bytes;
    // On its own, i * 7 repeats every 256 bytes; adding i / 256 shifts each run of 256 by one, so
    // the pattern never repeats. With 20000 bytes, any part of the template copied to the wrong
    // place shows up as a mismatch.
    for (int i = 0; i < 20000; ++i) bytes += static_cast<char>((i * 7 + i / 256) & 0xFF);
    return bytes;
}

// Fixture for Compile and Run. It adds a way to write a project to the test folder and open it
// through the main window.
class CompileTest : public DesignerAppTest {
protected:
    // The ASSERT only leaves this helper, so a caller that must stop when the open fails has to
    // check for fatal failures itself.
    void openText(const QString& name, const QByteArray& text) {
        writeBytes(path(name), text);
        window().openProjectFile(path(name));
        ASSERT_TRUE(window().projectOpen());
    }
};

// The caption is edited but not saved, so the written program must take its text from the document
// in memory and not from shop.fss on disk. The expected file is the template, then that text, then
// the trailer built from the text's own length.
TEST_F(CompileTest, WrittenProgramIsTemplateThenTextThenLengthThenEof) {
    writeBytes(path("Formsmith.dat"), bigTemplate());
    openText("shop.fss", "control=form\r\ncaption=Shop\r\ncontrol=button\r\npage=-1\r\nname=Buy\r\n");
    editCaption("Shop, changed but not saved");
    SeenBox seen;
    // Queues the answer for the message box Compile shows when it finishes, so the modal box is
    // closed and the trigger returns.
    m_answers.then(clickOk(seen));
    action("Compile1")->trigger();
    EXPECT_EQ(seen.text, path("shop.exe") + " has been created.");
    EXPECT_EQ(seen.icon, QMessageBox::Information);
    const QByteArray text = QByteArray::fromStdString(document().projectText());
    EXPECT_TRUE(text.contains("caption=Shop, changed but not saved\r\n"));
    EXPECT_EQ(readBytes(path("shop.exe")), bigTemplate() + text + trailer(text.size()));
    EXPECT_TRUE(QFileInfo(path("shop.exe")).isExecutable());
    // Compiling writes only the program. The open document stays modified, and the project file on
    // disk keeps the text it was opened with.
    EXPECT_TRUE(document().isModified()) << "compiling neither saves nor marks";
    EXPECT_EQ(readBytes(path("shop.fss")), "control=form\r\ncaption=Shop\r\ncontrol=button\r\npage=-1\r\nname=Buy\r\n");
}

// A project that was never saved has no folder of its own. The program is named Untitled.exe, and
// the check reads it from the test folder, so the fixture's folder is the current one here.
TEST_F(CompileTest, NeverSavedProjectCompilesToUntitledExeInTheCurrentFolder) {
    writeBytes(path("Formsmith.dat"), "template");
    window().newProject();
    SeenBox seen;
    m_answers.then(clickOk(seen));
    window().compile();
    EXPECT_EQ(seen.text, "Untitled.exe has been created.");
    const QByteArray text = QByteArray::fromStdString(document().projectText());
    EXPECT_EQ(readBytes(path("Untitled.exe")), "template" + text + trailer(text.size()));
}

// One row of the failure table. The two flags set up the files before the commands run, and
// message builds the expected text from the template and target paths.
struct FailureCase {
    const char* name;
    bool templatePresent;
    bool targetFolderPresent;
    QString (*message)(const QString& templatePath, const QString& targetPath);
};

// GoogleTest calls this to print a parameter, so a failure names the case instead of dumping its
// bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class CompileFailureTest : public CompileTest, public ::testing::WithParamInterface<FailureCase> {};

// Both commands run against the same broken setup. Each must show exactly one critical box, write
// no program, start no wait and leave the window as it was.
TEST_P(CompileFailureTest, ShowsTheMessageAndWritesNothing) {
    const FailureCase& c = GetParam();
    if (c.templatePresent) writeBytes(path("Formsmith.dat"), "template");
    // The project lives in a subfolder, so removing that folder takes away the target's folder
    // while the project stays open in the window.
    QDir().mkpath(path("projects"));
    openText("projects/shop.fss", "control=form\r\n");
    if (!c.targetFolderPresent) {
        ASSERT_TRUE(QDir(path("projects")).removeRecursively());
    }
    // Run compiles before it starts anything, so it must fail in the same way as Compile, with the
    // same message.
    for (const char* command : {"Compile1", "Run1"}) {
        SCOPED_TRACE(command);
        SeenBox seen;
        m_answers.then(clickOk(seen));
        action(command)->trigger();
        EXPECT_EQ(seen.count, 1);
        EXPECT_EQ(seen.icon, QMessageBox::Critical);
        EXPECT_EQ(seen.text, c.message(path("Formsmith.dat"), path("projects/shop.exe")));
        EXPECT_FALSE(QFileInfo::exists(path("projects/shop.exe")));
        EXPECT_FALSE(window().waitingForProgram());
        EXPECT_FALSE(window().isMinimized());
    }
}

// The third argument names each instance after its case, for example
// "Messages/CompileFailureTest.ShowsTheMessageAndWritesNothing/TemplateMissing".
INSTANTIATE_TEST_SUITE_P(
    Messages, CompileFailureTest,
    ::testing::Values(FailureCase{"TemplateMissing", false, true,
                                  [](const QString& templatePath, const QString&) {
                                      return "Unable to open " + templatePath + ": No such file or directory";
                                  }},
                      FailureCase{"TargetFolderGone", true, false,
                                  [](const QString&, const QString& targetPath) {
                                      return "Unable to create " + targetPath + ": No such file or directory";
                                  }}),
    [](const ::testing::TestParamInfo<FailureCase>& param) { return std::string(param.param.name); });

// Each case makes the target path equal to a file that must not be overwritten. The first case
// opens a project that already ends in ".exe"; the second makes the template's name equal to the
// program's name.
TEST_F(CompileTest, CompileAndRunNeverReplaceTheProjectOrTheTemplate) {
    const QByteArray project = "control=form\r\ncaption=Mine\r\n";
    struct Case {
        const char* name;
        QString projectName;  // opened, and compiled to its name with ".exe"
        QString templateName;
        const char* what;
    };
    const Case cases[] = {
        // Opened under a name that already ends in ".exe": its target is itself.
        {"project", "shop.exe", "Formsmith.dat", "the project file"},
        // A template that bears the name of the project's program.
        {"template", "tpl.fss", "tpl.exe", "the template"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path(c.templateName), "template");
        writeBytes(path(c.projectName), project);
        // The template path is set before the project opens, so the target check below sees both
        // names in place.
        window().setTemplatePath(path(c.templateName));
        window().openProjectFile(path(c.projectName));
        // Confirms the collision exists before the commands run. The target is the project's
        // complete base name plus ".exe" in the test folder.
        ASSERT_EQ(window().targetPath(), path(QFileInfo(c.projectName).completeBaseName() + ".exe"));
        for (const char* command : {"Compile1", "Run1"}) {
            SCOPED_TRACE(command);
            SeenBox seen;
            m_answers.then(clickOk(seen));
            action(command)->trigger();
            EXPECT_EQ(seen.icon, QMessageBox::Critical);
            EXPECT_EQ(seen.text, "Unable to create " + window().targetPath() + ": it is " + c.what);
            EXPECT_FALSE(window().waitingForProgram());
        }
        // Both files keep their bytes after Compile and Run have each been refused.
        EXPECT_EQ(readBytes(path(c.projectName)), project);
        EXPECT_EQ(readBytes(path(c.templateName)), "template");
    }
}

// The limit of 10000 bytes is below the 20000-byte template, so the write fails part way through.
// The inner scope lifts the limit before the checks read the files back.
TEST_F(CompileTest, CompileFailingHalfWayLeavesTheOldTargetAsItWas) {
    writeBytes(path("Formsmith.dat"), bigTemplate());
    openText("shop.fss", "control=form\r\n");
    writeBytes(path("shop.exe"), "an older program");
    SeenBox seen;
    m_answers.then(clickOk(seen));
    {
        FileSizeLimit limit(10000);
        action("Compile1")->trigger();
    }
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.text, "Unable to write " + path("shop.exe") + ": File too large");
    EXPECT_EQ(readBytes(path("shop.exe")), "an older program");
    // Only the three files written by the test are left in the folder: the old target is untouched
    // and no partial or temporary file remains.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList({"Formsmith.dat", "shop.exe", "shop.fss"}));
}

TEST_F(CompileTest, CompiledFormRunsAsARealProgram) {
    // The start script saves a list beside the program and ends it.
    window().setTemplatePath(kRealTemplate);
    openText("batch.fss",
             "control=form\r\ncaption=Batch\r\nstartevent=Start\r\ncontrol=script\r\nname=Start\r\n"
             "line=SetComponent(Store.add,\"from the designer\")\r\nline=Assign(v01,\"result.txt\")\r\n"
             "line=GetComponent(v01,Store.savetofile)\r\nline=Exit\r\n"
             "control=listbox\r\npage=-1\r\nname=Store\r\n");
    SeenBox seen;
    m_answers.then(clickOk(seen));
    window().compile();
    ASSERT_EQ(seen.text, path("batch.exe") + " has been created.");
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the compiled form start without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    // The working folder is set to the test folder, so result.txt is written where the check below
    // reads it.
    program.setWorkingDirectory(m_dir.path());
    program.start(path("batch.exe"), {});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(readBytes(path("result.txt")), "from the designer\r\n");
}

// A template that is a shell script: the compiled "program" runs the
// script, which ends before the shell reaches the appended project text.
void writeScriptTemplate(const QString& path, const QByteArray& body) {
    // The script's last line is exit 0, so the shell stops before it reaches the project text and
    // trailer appended after the template.
    writeBytes(path, "#!/bin/sh\n" + body + "\nexit 0\n");
}

TEST_F(CompileTest, RunMinimisesWaitsWithoutBlockingAndRestoresWithTheExitCode) {
    // The script sleeps one second, writes its working folder to ran-in.txt, and exits with code
    // 7. The test reads that code back from lastRunExitCode.
    writeScriptTemplate(path("Formsmith.dat"), "sleep 1; pwd > ran-in.txt; exit 7");
    openText("shop.fss", "control=form\r\n");
    int ticks = 0;
    // The 20 ms timer only advances while the event loop runs. More than 10 ticks during the
    // one-second script shows that Run did not block the loop while it waited.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    action("Run1")->trigger();
    EXPECT_TRUE(window().waitingForProgram());
    EXPECT_TRUE(window().isMinimized());
    EXPECT_TRUE(window().designWindow()->isMinimized());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window().waitingForProgram(); }, 20000));
    EXPECT_GT(ticks, 10) << "the event loop ran while the program ran";
    EXPECT_EQ(window().lastRunExitCode(), 7);
    EXPECT_FALSE(window().isMinimized());
    EXPECT_FALSE(window().designWindow()->isMinimized());
    // canonicalFilePath resolves links in the temporary path, so it matches what pwd prints for
    // the program's working folder.
    EXPECT_EQ(readBytes(path("ran-in.txt")).trimmed(), QFileInfo(m_dir.path()).canonicalFilePath().toUtf8());
}

TEST_F(CompileTest, ProgramThatCannotStartRestoresAtOnce) {
    // A shebang naming an interpreter that does not exist makes the program fail to start. Run
    // then restores the window at once and records -1 as the exit code.
    writeBytes(path("Formsmith.dat"), "#!/no/such/interpreter\n");
    openText("shop.fss", "control=form\r\n");
    window().run();
    EXPECT_FALSE(window().waitingForProgram());
    EXPECT_EQ(window().lastRunExitCode(), -1);
    EXPECT_FALSE(window().isMinimized());
}

// Closing the window drops the wait and hides the design window, but the started script keeps
// going. It writes finished.txt after its one-second sleep.
TEST_F(CompileTest, ClosingTheDesignerEndsTheWaitButNotTheProgram) {
    writeScriptTemplate(path("Formsmith.dat"), "sleep 1; echo still running > finished.txt");
    openText("shop.fss", "control=form\r\n");
    window().run();
    ASSERT_TRUE(window().waitingForProgram());
    EXPECT_TRUE(window().close());
    EXPECT_FALSE(window().waitingForProgram());
    EXPECT_FALSE(window().designWindow()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return readBytes(path("finished.txt")) == "still running\n"; }, 20000));
}

}  // namespace
}  // namespace formsmith::test
