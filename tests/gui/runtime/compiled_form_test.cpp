// Compiled order forms as real files: the runtime template with a project
// appended, found under any name and folder, and rejected when the payload
// is missing or damaged; one form also runs as a real process.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include "core/payload/payload.h"
#include "runtime_test_support.h"

namespace formsmith::test {
namespace {

// The path is joined to FORMSMITH_BIN_DIR by literal concatenation. Every compiled form below is
// built from this file, and the bare-template cases run it with no project appended.
const QString kTemplate = QStringLiteral(FORMSMITH_BIN_DIR "/Formsmith.dat");

// The helpers write forms into the test folder given by path(). The tests then load them through
// window or start them as processes, and read shown boxes from modals.
class CompiledFormTest : public RuntimeTest {
protected:
    // Writes the template plus `projectText` to `relativePath` in the test
    // folder and returns its full path.
    QString compile(const QString& relativePath, const std::string& text) {
        const QString target = path(relativePath);
        // mkpath creates every missing parent folder, so a call such as "elsewhere/deeper/renamed
        // order.exe" can write its file at all.
        QDir().mkpath(QFileInfo(target).absolutePath());
        std::string error;
        // EXPECT rather than ASSERT, so a failed write records its error text and still returns
        // the path. The test then fails again on the load or run that follows.
        EXPECT_TRUE(writeCompiledForm(kTemplate.toStdString(), target.toStdString(), text, error)) << error;
        return target;
    }

    // Rewrites the last bytes of `file` from `fromEnd` on with `bytes`, or
    // cuts `cut` bytes off its end.
    static void damage(const QString& file, qint64 cut, const QByteArray& tail = {}) {
        QFile f(file);
        // ASSERT in a void helper returns from damage only. The calling test carries on with the
        // file unchanged.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The whole file is read, cut and extended in memory. For example, cut 7 with a 7-byte
        // tail overwrites the last seven bytes in place, while cut 2 with no tail shortens the
        // file by two.
        QByteArray all = f.readAll();
        all.chop(cut);
        all += tail;
        // Emptying the file and seeking back to the start means no old bytes remain past the new
        // end when the result is shorter.
        f.resize(0);
        f.seek(0);
        f.write(all);
    }
};

// The start script stores "started" in v01, and the caption is set too. Seeing both proves the
// payload was read and its start event ran.
const std::string kSmallForm = projectText(
    {"control=form", "width=300", "height=200", "caption=Copied form", "startevent=Start", "control=script",
     "name=Start", "line=Assign(v01,\"started\")", "control=edit", "page=-1", "name=Edit1", "text=from the payload"});

TEST_F(CompiledFormTest, PayloadIsFoundUnderAnotherNameInAnotherFolder) {
    const QString form = compile("elsewhere/deeper/renamed order.exe", kSmallForm);
    // writeCompiledForm must leave the output runnable, even under a name with spaces.
    EXPECT_TRUE(QFileInfo(form).isExecutable());
    ASSERT_TRUE(window->loadExecutable(form.toStdString()));
    EXPECT_EQ(window->windowTitle(), "Copied form");
    EXPECT_EQ(var(1), "started");
    // Item files are resolved against the form's own folder, not the test's working folder.
    EXPECT_EQ(window->fileFolder(), QFileInfo(form).absolutePath()) << "item files live beside the form";
    EXPECT_TRUE(modals.boxes.empty());
}

TEST_F(CompiledFormTest, EmptyPayloadKeepsTheInitialWindow) {
    // An empty project text still loads. The test expects the defaults to stay in place: caption
    // Form1, size 431 by 293 and application title "Order Form".
    const QString form = compile("empty.exe", "");
    ASSERT_TRUE(window->loadExecutable(form.toStdString()));
    EXPECT_EQ(window->windowTitle(), "Form1");
    EXPECT_EQ(window->size(), QSize(431, 293));
    EXPECT_EQ(qtplatform::applicationTitle(), "Order Form");
}

TEST_F(CompiledFormTest, DamagedOrMissingPayloadsEndTheProgramWithABox) {
    struct Case {
        const char* name;
        std::function<QString()> make;
    };
    // Each case builds a differently broken file. All of them must give the same single "Data
    // section is corrupt." box.
    const std::vector<Case> cases = {
        {"the template without payload",
         [this] {
             const QString copy = path("template copy.exe");
             // A plain copy of the template carries no appended project.
             QFile::copy(kTemplate, copy);
             return copy;
         }},
        {"a truncated payload",
         [this] {
             const QString form = compile("truncated.exe", kSmallForm);
             damage(form, 2);
             return form;
         }},
        {"a length larger than the file",
         [this] {
             const QString form = compile("too long.exe", kSmallForm);
             // The last seven bytes are replaced by a four-byte value, which the case name calls a
             // length larger than the file, followed by EOF. The explicit size 7 keeps exactly
             // those bytes.
             damage(form, 7,
                    QByteArray("\xff\xff\xff\x7f"
                               "EOF",
                               7));
             return form;
         }},
        {"a file shorter than the trailer",
         [this] {
             // The three-byte file is closed and flushed when the lambda returns and tiny is
             // destroyed, before loadExecutable reads it.
             QFile tiny(path("tiny.exe"));
             EXPECT_TRUE(tiny.open(QIODevice::WriteOnly));
             tiny.write("EOF");
             return tiny.fileName();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs again and the recorded boxes are emptied, so each case's one box and empty
        // component list are checked on their own.
        SetUp();
        modals.boxes.clear();
        const QString form = c.make();
        EXPECT_FALSE(window->loadExecutable(form.toStdString()));
        ASSERT_EQ(modals.boxes.size(), 1u);
        EXPECT_EQ(modals.boxes[0].title, "Error");
        EXPECT_EQ(modals.boxes[0].text, "Data section is corrupt.");
        EXPECT_EQ(modals.boxes[0].icon, QMessageBox::Critical);
        // A rejected payload must build no controls at all.
        EXPECT_TRUE(window->components().empty());
    }
}

TEST_F(CompiledFormTest, UnreadableExecutableShowsUnableToOpen) {
    const QString missing = path("gone/order.exe");
    EXPECT_FALSE(window->loadExecutable(missing.toStdString()));
    ASSERT_EQ(modals.boxes.size(), 1u);
    EXPECT_EQ(modals.boxes[0].title, "Error");
    // The message carries the full path that was asked for.
    EXPECT_EQ(modals.boxes[0].text, "Unable to open " + missing);
    EXPECT_EQ(modals.boxes[0].icon, QMessageBox::Critical);
}

struct ProcessResult {
    // The negative values mark harness outcomes, so they are told apart from an exit code the
    // program returned itself.
    int exitCode = -100;  // -100 not started, -200 hung, -300 crashed
    QByteArray err;
};

// Starts `program` with `arguments` from `workingFolder` in `environment` and
// waits for it to end.
ProcessResult runProcess(const QString& program, const QString& workingFolder, const QProcessEnvironment& environment,
                         const QStringList& arguments = {}) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingFolder);
    process.start(program, arguments);
    ProcessResult result;
    // The program gets 10 s to start and 30 s to finish. A hung process is killed and waited for,
    // so QProcess is not destroyed while the child still runs.
    if (!process.waitForStarted(10000)) return result;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        result.exitCode = -200;
        return result;
    }
    // A crash reports -300 instead of whatever exitCode holds. Standard error is read only after a
    // normal or crashed finish.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -300;
    result.err = process.readAllStandardError();
    return result;
}

// This process's environment on the offscreen platform.
QProcessEnvironment offscreenEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With the offscreen platform, the started program needs no display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    return environment;
}

// Starts `program` on the offscreen platform from `workingFolder` and waits
// for it to end.
int runProcess(const QString& program, const QString& workingFolder) {
    // This overload drops standard error and returns the exit code or one of the sentinels.
    return runProcess(program, workingFolder, offscreenEnvironment()).exitCode;
}

TEST_F(CompiledFormTest, ProgramWithoutPayloadShowsAnErrorBoxAndEndsWithStatusOne) {
    // The box line the program writes for tests: title, icon number, text.
    const QByteArray boxLine =
        "box \"Error\" icon " + QByteArray::number(int(QMessageBox::Critical)) + ": Data section is corrupt.\n";
    QProcessEnvironment answering = offscreenEnvironment();
    answering.insert("FORMSMITH_TEST_ANSWER_BOXES", "1");
    // Nothing but the box answerer: the -platform argument alone must get
    // the program past the display check.
    QProcessEnvironment bare;
    // bare holds no QT_QPA_PLATFORM, so only the "-platform offscreen" arguments can select a
    // platform.
    bare.insert("FORMSMITH_TEST_ANSWER_BOXES", "1");

    const QString damaged = compile("damaged.exe", kSmallForm);
    // Replacing the final byte with "X" spoils the trailer while keeping the file's length.
    damage(damaged, 1, "X");
    struct Case {
        const char* what;
        QString program;
        QProcessEnvironment environment;
        QStringList arguments;
    };
    const std::vector<Case> cases = {
        {"the bare template", kTemplate, answering, {}},
        {"a form with a damaged trailer", damaged, answering, {}},
        {"the bare template with -platform offscreen", kTemplate, bare, {"-platform", "offscreen"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The working folder is the test folder itself, not the folder of the program.
        const ProcessResult result = runProcess(c.program, path(""), c.environment, c.arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err.count(boxLine), 1) << result.err.toStdString();
        // Counting every "box " catches a second box that the exact-line count alone would miss.
        EXPECT_EQ(result.err.count("box "), 1) << "exactly one box: " << result.err.toStdString();
    }
}

TEST_F(CompiledFormTest, CompiledFormRunsItsStartScriptAndEndsThroughExit) {
    // The start script fills a hidden list, saves it beside the program,
    // calls Exit, and still runs the lines after it.
    const std::string text = projectText({"control=form",
                                          "width=300",
                                          "height=200",
                                          "caption=Batch",
                                          "startevent=Start",
                                          "exitevent=Bye",
                                          "decimal=0",
                                          "control=script",
                                          "name=Start",
                                          "line=Assign(v01,\"2.5\")",
                                          "line=Multiply(v01,\"3\")",
                                          "line=SetComponent(Store.add,v01)",
                                          "line=GetComponent(v02,Title.caption)",
                                          "line=SetComponent(Store.add,v02)",
                                          "line=Assign(v03,\"result.txt\")",
                                          "line=GetComponent(v03,Store.savetofile)",
                                          "line=Exit",
                                          "line=SetComponent(Store.add,\"after Exit\")",
                                          "line=GetComponent(v03,Store.savetofile)",
                                          "control=script",
                                          "name=Bye",
                                          "line=SetComponent(Store.add,\"exit script\")",
                                          "line=GetComponent(v03,Store.savetofile)",
                                          "control=label",
                                          "page=-1",
                                          "name=Title",
                                          "caption=Order total",
                                          "control=listbox",
                                          "page=-1",
                                          "name=Store",
                                          "width=0",
                                          "height=0"});
    // The form has no extension and a new name, so it must still find its own payload when
    // started.
    const QString form = compile("shop/renamed-form", text);
    // A separate working folder shows where relative item files land.
    QDir().mkpath(path("cwd"));
    // Exit ends the program with status 0.
    EXPECT_EQ(runProcess(form, path("cwd")), 0);
    QFile result(path("shop/result.txt"));
    ASSERT_TRUE(result.open(QIODevice::ReadOnly)) << "the file lands beside the program, not in its working folder";
    // 2.5 times 3 gives "7.5". The file holds the line added after Exit but not "exit script", and
    // every line ends with CR LF.
    EXPECT_EQ(result.readAll(), QByteArray("7.5\r\nOrder total\r\nafter Exit\r\n"));
    EXPECT_FALSE(QFile::exists(path("cwd/result.txt")));
}

}  // namespace
}  // namespace formsmith::test
