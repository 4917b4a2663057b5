// `formsmith --compile`: target paths, argument handling, every outcome's
// message and exit status, a real run without any display, and the same
// bytes as Compile in the window.
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <sstream>

#include "apps/designer/app/command_line.h"
#include "core/project/project_reader.h"
#include "tests/gui/designer/app_test_support.h"

namespace formsmith::test {
namespace {

using designer::CommandLine;

const QString kDesigner = QStringLiteral(FORMSMITH_BIN_DIR "/formsmith");
const QString kRealTemplate = QStringLiteral(FORMSMITH_BIN_DIR "/Formsmith.dat");

TEST(TargetPath, ExtensionOfTheFileNameIsReplacedByExe) {
    const std::pair<const char*, const char*> cases[] = {
        {"shop.fss", "shop.exe"},
        {"Untitled.fss", "Untitled.exe"},
        {"/home/m/shop.v2.fss", "/home/m/shop.v2.exe"},
        {"/home/m.d/shop", "/home/m.d/shop.exe"},
        {"noext", "noext.exe"},
        {"dir/.fss", "dir/.exe"},
    };
    for (const auto& [project, target] : cases) EXPECT_EQ(designer::targetPathFor(project), target) << project;
}

TEST(CommandLineParse, ConsoleModesAndTheirArguments) {
    struct Case {
        std::vector<std::string> args;
        CommandLine::Mode mode;
        std::string project;
        std::string target;
    };
    const Case cases[] = {
        {{"formsmith"}, CommandLine::Mode::Window, "", ""},
        {{"formsmith", "shop.fss"}, CommandLine::Mode::Window, "", ""},
        {{"formsmith", "-platform", "offscreen"}, CommandLine::Mode::Window, "", ""},
        {{"formsmith", "--help"}, CommandLine::Mode::Help, "", ""},
        {{"formsmith", "--version"}, CommandLine::Mode::Version, "", ""},
        {{"formsmith", "--compile", "a.fss"}, CommandLine::Mode::Compile, "a.fss", ""},
        {{"formsmith", "--compile", "a.fss", "out/b"}, CommandLine::Mode::Compile, "a.fss", "out/b"},
        {{"formsmith", "--compile"}, CommandLine::Mode::Wrong, "", ""},
        {{"formsmith", "--compile", "a", "b", "c"}, CommandLine::Mode::Wrong, "", ""},
        {{"formsmith", "--frobnicate"}, CommandLine::Mode::Wrong, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const CommandLine parsed = designer::parseCommandLine(c.args);
        EXPECT_EQ(parsed.mode, c.mode);
        EXPECT_EQ(parsed.projectPath, c.project);
        EXPECT_EQ(parsed.targetPath, c.target);
    }
}

class CompileCommandTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    std::string path(const char* name) const { return m_dir.filePath(name).toStdString(); }

    int run(std::vector<std::string> args, const std::string& templatePath) {
        args.insert(args.begin(), "formsmith");
        m_out.str({});
        m_err.str({});
        return designer::runConsoleMode(designer::parseCommandLine(args), templatePath, m_out, m_err);
    }

    QTemporaryDir m_dir;
    std::ostringstream m_out;
    std::ostringstream m_err;
};

TEST_F(CompileCommandTest, OutcomesGiveTheirMessagesAndExitStatus) {
    writeBytes(QString::fromStdString(path("Formsmith.dat")), "template");
    writeBytes(QString::fromStdString(path("shop.fss")), "control=form\r\ncaption=Shop\r\n");
    writeBytes(QString::fromStdString(path("broken.fss")), "control=form\r\nwidth=wide\r\n");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string templatePath;
        int status;
        std::string out;
        std::string err;
        std::string written;  // the file that must exist afterwards, if any
    };
    const Case cases[] = {
        {"default target",
         {"--compile", path("shop.fss")},
         path("Formsmith.dat"),
         0,
         path("shop.exe") + " has been created.\n",
         "",
         path("shop.exe")},
        {"given target",
         {"--compile", path("shop.fss"), path("order")},
         path("Formsmith.dat"),
         0,
         path("order") + " has been created.\n",
         "",
         path("order")},
        {"template missing",
         {"--compile", path("shop.fss"), path("t1")},
         path("none.dat"),
         1,
         "",
         "Unable to open " + path("none.dat") + "\n",
         ""},
        {"target folder missing",
         {"--compile", path("shop.fss"), path("gone/t2")},
         path("Formsmith.dat"),
         1,
         "",
         "Unable to create " + path("gone/t2") + "\n",
         ""},
        {"read error",
         {"--compile", path("broken.fss"), path("t3")},
         path("Formsmith.dat"),
         1,
         "",
         invalidIntegerMessage("wide") + "\n",
         ""},
        {"project missing",
         {"--compile", path("nothing.fss"), path("t4")},
         path("Formsmith.dat"),
         1,
         "",
         "Unable to open " + path("nothing.fss") + "\n",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.args, c.templatePath), c.status);
        EXPECT_EQ(m_out.str(), c.out);
        EXPECT_EQ(m_err.str(), c.err);
        if (!c.written.empty()) {
            EXPECT_TRUE(QFileInfo(QString::fromStdString(c.written)).isExecutable());
        }
    }
    for (const char* notWritten : {"t1", "t3", "t4"}) EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(notWritten)));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList({"broken.fss", "Formsmith.dat", "order", "shop.exe", "shop.fss"}));
}

TEST_F(CompileCommandTest, WrongArgumentsPrintTheUsageWithStatusTwo) {
    EXPECT_EQ(run({"--compile"}, path("Formsmith.dat")), 2);
    EXPECT_EQ(m_out.str(), "");
    EXPECT_TRUE(m_err.str().starts_with("formsmith: --compile needs a project file")) << m_err.str();
    EXPECT_NE(m_err.str().find("Usage: formsmith"), std::string::npos);
}

struct ProcessResult {
    int status = -100;
    QByteArray out;
    QByteArray err;
};

// Runs the real designer with no display at all: no DISPLAY, no Wayland, no
// platform chosen. With `emptyEnvironment` it gets no variables at all.
ProcessResult runDesigner(const QStringList& args, const QString& folder, const QString& program = kDesigner,
                          bool emptyEnvironment = false) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
    process.setProcessEnvironment(emptyEnvironment ? QProcessEnvironment() : environment);
    process.setWorkingDirectory(folder);
    process.start(program, args);
    ProcessResult result;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -300;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

TEST_F(CompileCommandTest, RealDesignerCompilesWithoutADisplayFromTheTemplateBesideIt) {
    writeBytes(m_dir.filePath("shop.fss"), "control=form\r\ncaption=Shop\r\n");
    const ProcessResult result = runDesigner({"--compile", "shop.fss"}, m_dir.path());
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, "shop.exe has been created.\n");
    EXPECT_EQ(result.err, "");
    const QByteArray compiled = readBytes(m_dir.filePath("shop.exe"));
    const QByteArray runtime = readBytes(kRealTemplate);
    EXPECT_TRUE(compiled.startsWith(runtime));
    EXPECT_TRUE(compiled.endsWith("EOF"));
}

TEST_F(CompileCommandTest, RealDesignerHelpAndVersion) {
    const ProcessResult help = runDesigner({"--help"}, m_dir.path());
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: formsmith [PROJECT.fss]\n")) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("--compile PROJECT.fss [TARGET]"));
    const ProcessResult version = runDesigner({"--version"}, m_dir.path());
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "formsmith 1.50\n");
    const ProcessResult broken = runDesigner({"--compile", "missing.fss"}, m_dir.path());
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.err, "Unable to open missing.fss\n");
}

TEST_F(CompileCommandTest, RealDesignerWithoutADisplaySaysHowToRunIt) {
    const QByteArray expected =
        "formsmith needs a graphical display: set DISPLAY or WAYLAND_DISPLAY, or run it under xvfb-run\n";
    writeBytes(m_dir.filePath("shop.fss"), "control=form\r\ncaption=Shop\r\n");
    const std::pair<const char*, QStringList> cases[] = {
        {"no arguments", {}},
        {"a project to open", {"shop.fss"}},
    };
    for (const auto& [name, args] : cases) {
        SCOPED_TRACE(name);
        const ProcessResult result = runDesigner(args, m_dir.path(), kDesigner, true);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, expected);
        EXPECT_EQ(result.out, "");
    }
    // The console modes need no display, not even any environment.
    const ProcessResult compiled = runDesigner({"--compile", "shop.fss"}, m_dir.path(), kDesigner, true);
    EXPECT_EQ(compiled.status, 0) << compiled.err.toStdString();
    EXPECT_EQ(compiled.out, "shop.exe has been created.\n");
}

TEST_F(CompileCommandTest, ConsoleEntryPointLoadsNoQt) {
    QProcess ldd;
    ldd.start("ldd", {kDesigner});
    ASSERT_TRUE(ldd.waitForFinished(30000));
    const QByteArray libraries = ldd.readAllStandardOutput();
    ASSERT_TRUE(libraries.contains("libc.so")) << libraries.toStdString();
    EXPECT_FALSE(libraries.contains("libQt")) << libraries.toStdString();
}

TEST_F(CompileCommandTest, ConsoleEntryPointWithoutItsWindowProgramSaysSo) {
    // A copy of the entry point alone in a folder: the console modes work
    // from there, a window start names the program it could not start.
    const QString copy = m_dir.filePath("formsmith");
    ASSERT_TRUE(QFile::copy(kDesigner, copy));
    writeBytes(m_dir.filePath("shop.fss"), "control=form\r\n");
    const ProcessResult window = runDesigner({"shop.fss"}, m_dir.path(), copy);
    EXPECT_EQ(window.status, 1);
    EXPECT_EQ(window.err, "formsmith: unable to start " + QFile::encodeName(m_dir.filePath("formsmith-window")) +
                              ": No such file or directory\n");
    const ProcessResult compiled = runDesigner({"--compile", "shop.fss"}, m_dir.path(), copy);
    EXPECT_EQ(compiled.status, 1);
    EXPECT_EQ(compiled.err, "Unable to open " + QFile::encodeName(m_dir.filePath("Formsmith.dat")) + "\n");
    const ProcessResult version = runDesigner({"--version"}, m_dir.path(), copy);
    EXPECT_EQ(version.out, "formsmith 1.50\n");
}

using CompileCommandWindowTest = DesignerAppTest;

TEST_F(CompileCommandWindowTest, GivesTheBytesOfCompileInTheWindow) {
    // Defaults left out, names missing, keys in capitals, an unknown key: the
    // designer's reading fills in the same values both ways.
    writeBytes(path("Formsmith.dat"), "template");
    writeBytes(path("odd.fss"),
               "CONTROL=FORM\r\nCaption=Odd\r\nbogus=1\r\ncontrol=script\r\nname=AVeryLongScriptNameOverTwenty\r\n"
               "line=Exit\r\ncontrol=label\r\npage=-1\r\nLEFT=13\r\ncontrol=label\r\npage=-1\r\n"
               "name=label2\r\ncontrol=label\r\npage=-1\r\ncontrol=radiogroup\r\npage=-1\r\n"
               "control=spinedit\r\npage=-1\r\nminvalue=1\r\nmaxvalue=5\r\nvalue=9\r\n"
               "control=checkbox\r\npage=-1\r\nchecked=true\r\n");
    // Components of two pages interleave in tab order: A1 B1 A2 for A1 A2 B1.
    writeBytes(path("pages.fss"),
               "control=form\r\npage=A\r\npage=B\r\ncontrol=edit\r\npage=0\r\nname=A1\r\n"
               "control=edit\r\npage=0\r\nname=A2\r\ncontrol=button\r\npage=1\r\nname=B1\r\n");
    auto compileBothWays = [&](const QString& name) {
        SCOPED_TRACE(name.toStdString());
        window().openProjectFile(path(name + ".fss"));
        SeenBox seen;
        m_answers.then(clickOk(seen));
        window().compile();
        EXPECT_EQ(seen.text, path(name + ".exe") + " has been created.");
        std::ostringstream out;
        std::ostringstream err;
        const CommandLine command = designer::parseCommandLine(
            {"formsmith", "--compile", path(name + ".fss").toStdString(), path(name + "-cli.exe").toStdString()});
        EXPECT_EQ(designer::runConsoleMode(command, path("Formsmith.dat").toStdString(), out, err), 0) << err.str();
        EXPECT_EQ(readBytes(path(name + "-cli.exe")), readBytes(path(name + ".exe")));
        return readBytes(path(name + ".exe"));
    };
    const QByteArray paged = compileBothWays("pages");
    EXPECT_LT(paged.indexOf("name=B1\r\n"), paged.indexOf("name=A2\r\n"));
    const QByteArray fromWindow = compileBothWays("odd");
    // The generated names skip the one read from the file, without regard to case.
    EXPECT_TRUE(fromWindow.contains("name=Label1\r\n"));
    EXPECT_TRUE(fromWindow.contains("name=label2\r\n"));
    EXPECT_TRUE(fromWindow.contains("name=Label3\r\n"));
    EXPECT_TRUE(fromWindow.contains("name=AVeryLongScriptNameO\r\n"));
}

}  // namespace
}  // namespace formsmith::test
