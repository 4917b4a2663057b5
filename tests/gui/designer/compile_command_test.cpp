// `formsmith --compile`: target paths, argument handling, every outcome's
// message and exit status, a real run without any display, and the same
// bytes as Compile in the window.
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <sstream>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "apps/designer/app/command_line.h"
#include "core/project/project_reader.h"
#include "tests/gui/designer/app_test_support.h"
#include "tests/gui/designer/designer_process.h"

namespace formsmith::test {
namespace {

using designer::CommandLine;

// FORMSMITH_BIN_DIR is pasted in by string-literal concatenation, so this is the built entry
// point's absolute path.
const QString kDesigner = QStringLiteral(FORMSMITH_BIN_DIR "/formsmith");

// The bytes of a literal that holds NUL bytes, without its closing NUL.
template <std::size_t N>
QByteArray bytesOf(const char (&text)[N]) {
    // N counts the literal's closing NUL, so N - 1 bytes are kept. Building from a plain const
    // char* would stop at the first inner NUL.
    return QByteArray(text, static_cast<qsizetype>(N - 1));
}
// The template built beside the program; the real-process tests expect compiled output to start
// with these bytes.
const QString kRealTemplate = QStringLiteral(FORMSMITH_BIN_DIR "/Formsmith.dat");

// Only an extension in the last path part is replaced. The dot in "m.d" is ignored, "shop.v2.fss"
// keeps ".v2", and a whole name ".fss" counts as an extension.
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

// Window mode carries no paths, even when a project or Qt options such as -platform follow.
// Compile takes one or two names. No name, three names, or any empty name gives Wrong.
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
        // An empty name is wrong, never the default.
        {{"formsmith", "--compile", "a.fss", ""}, CommandLine::Mode::Wrong, "", ""},
        {{"formsmith", "--compile", ""}, CommandLine::Mode::Wrong, "", ""},
        {{"formsmith", "--compile", "", "b"}, CommandLine::Mode::Wrong, "", ""},
        {{"formsmith", "--frobnicate"}, CommandLine::Mode::Wrong, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const CommandLine parsed = designer::parseCommandLine(c.args);
        EXPECT_EQ(parsed.mode, c.mode);
        // The paths of a Wrong result are left unchecked: only the mode is expected for those
        // cases.
        if (c.mode == CommandLine::Mode::Wrong) continue;
        EXPECT_EQ(parsed.projectPath, c.project);
        EXPECT_EQ(parsed.targetPath, c.target);
    }
}

// Each test gets a fresh temporary folder. run() drives the console mode in this process, with
// output captured in the two string streams.
class CompileCommandTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    std::string path(const char* name) const { return m_dir.filePath(name).toStdString(); }

    // The program name is put in front because the parsed lists in these tests always start with
    // it. Both streams are emptied first, so in a loop each call's output stands alone. The
    // template path is passed in, not looked up beside a binary.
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

// The cases share one folder and run in order. A failing run must write nothing, and a successful
// one must leave an executable file. The final listing shows that only "order" and "shop.exe" were
// added.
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
         "Unable to open " + path("none.dat") + ": No such file or directory\n",
         ""},
        {"target folder missing",
         {"--compile", path("shop.fss"), path("gone/t2")},
         path("Formsmith.dat"),
         1,
         "",
         "Unable to create " + path("gone/t2") + ": No such file or directory\n",
         ""},
        {"read error",
         {"--compile", path("broken.fss"), path("t3")},
         path("Formsmith.dat"),
         1,
         "",
         path("broken.fss") + ":2: " + invalidIntegerMessage("wide") + "\n",
         ""},
        {"project missing",
         {"--compile", path("nothing.fss"), path("t4")},
         path("Formsmith.dat"),
         1,
         "",
         "Unable to open " + path("nothing.fss") + ": No such file or directory\n",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each outcome has one exit status: 0 when created, 1 for any failure. A message goes to
        // exactly one of the two streams.
        EXPECT_EQ(run(c.args, c.templatePath), c.status);
        EXPECT_EQ(m_out.str(), c.out);
        EXPECT_EQ(m_err.str(), c.err);
        if (!c.written.empty()) {
            EXPECT_TRUE(QFileInfo(QString::fromStdString(c.written)).isExecutable());
        }
    }
    // Targets of failed runs must not exist afterwards. t2 would sit in a folder that does not
    // exist.
    for (const char* notWritten : {"t1", "t3", "t4"}) EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(notWritten)));
    // QDir's default sort is by name ignoring case, which is why "broken.fss" comes before
    // "Formsmith.dat".
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList({"broken.fss", "Formsmith.dat", "order", "shop.exe", "shop.fss"}));
}

// A target is refused when it resolves to the project or the template file, even under another
// name. The message says which file it is. Afterwards every file, including the symbolic link
// itself, is as it was.
TEST_F(CompileCommandTest, TargetThatIsTheProjectOrTheTemplateIsRefused) {
    const QByteArray project = "control=form\r\ncaption=Mine\r\n";
    writeBytes(QString::fromStdString(path("Formsmith.dat")), "template");
    writeBytes(QString::fromStdString(path("self.fss")), project);
    // A project whose own name ends in ".exe" is its own default target.
    writeBytes(QString::fromStdString(path("shop.exe")), project);
    // A hard link is a second name for the same file, so comparing path strings alone would not
    // catch it.
    ASSERT_EQ(::link(path("self.fss").c_str(), path("linked.exe").c_str()), 0);
    ASSERT_EQ(::symlink(path("self.fss").c_str(), path("pointer.exe").c_str()), 0);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string target;
        const char* what;
    };
    const Case cases[] = {
        {"same path", {"--compile", path("self.fss"), path("self.fss")}, path("self.fss"), "the project file"},
        {"default target", {"--compile", path("shop.exe")}, path("shop.exe"), "the project file"},
        {"another name of the same file",
         {"--compile", path("self.fss"), path("linked.exe")},
         path("linked.exe"),
         "the project file"},
        {"a symbolic link to it",
         {"--compile", path("self.fss"), path("pointer.exe")},
         path("pointer.exe"),
         "the project file"},
        {"the template", {"--compile", path("self.fss"), path("Formsmith.dat")}, path("Formsmith.dat"), "the template"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every refusal exits with status 1 and writes nothing to standard output.
        EXPECT_EQ(run(c.args, path("Formsmith.dat")), 1);
        EXPECT_EQ(m_out.str(), "");
        EXPECT_EQ(m_err.str(), "Unable to create " + c.target + ": it is " + c.what + "\n");
    }
    // The project's bytes are untouched, also where the project itself was the default target.
    EXPECT_EQ(readBytes(QString::fromStdString(path("self.fss"))), project);
    EXPECT_EQ(readBytes(QString::fromStdString(path("shop.exe"))), project);
    EXPECT_TRUE(QFileInfo(QString::fromStdString(path("pointer.exe"))).isSymLink()) << "the link itself stays";
    EXPECT_EQ(readBytes(QString::fromStdString(path("Formsmith.dat"))), "template");
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList({"Formsmith.dat", "linked.exe", "pointer.exe", "self.fss", "shop.exe"}));
}

// Input that does not read as a project is refused before any target is made, and the input file
// is left byte for byte as it was.
TEST_F(CompileCommandTest, FilesThatAreNoProjectAreRefusedAndNothingIsWritten) {
    writeBytes(QString::fromStdString(path("Formsmith.dat")), "template");
    QByteArray random;
    // The bytes come from a fixed formula, so every run feeds the same 4096 bytes, all below 251.
    for (int i = 0; i < 4096; ++i) random += static_cast<char>((i * 131 + 7) % 251);
    const std::pair<const char*, QByteArray> notProjects[] = {
        {"empty", ""},
        {"plain text", "Dear merchant,\nplease send two gnomes.\n"},
        {"an order", "-----Begin Encrypted Block-----\r\nkey=0A1B\r\n-----End Encrypted Block-----\r\n"},
        {"random bytes", random},
        {"UTF-16", bytesOf("\xFF\xFE"
                           "c\0o\0n\0t\0r\0o\0l\0=\0f\0o\0r\0m\0\r\0\n\0")},
    };
    for (const auto& [name, bytes] : notProjects) {
        SCOPED_TRACE(name);
        writeBytes(QString::fromStdString(path("input.fss")), bytes);
        EXPECT_EQ(run({"--compile", path("input.fss"), path("out.exe")}, path("Formsmith.dat")), 1);
        EXPECT_EQ(m_err.str(), path("input.fss") + " is not a project file.\n");
        EXPECT_EQ(m_out.str(), "");
        EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("out.exe")));
        EXPECT_EQ(readBytes(QString::fromStdString(path("input.fss"))), bytes);
    }

    // Neither a folder, a FIFO, a device nor a file over 64 MiB is read.
    QDir(m_dir.path()).mkdir("folder.fss");
    ASSERT_EQ(::mkfifo(path("fifo.fss").c_str(), 0600), 0);
    // Making a device node usually needs privileges. A failure here only drops that case from the
    // list below; it does not fail the test.
    const bool device = ::mknod(path("zero.fss").c_str(), S_IFCHR | 0666, ::makedev(1, 5)) == 0;
    {
        QFile huge(m_dir.filePath("huge.fss"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        huge.write("control=form\r\n");
        // 64 << 20 is 67108864 bytes, which is 64 MiB, and the extra byte puts the file just over
        // the limit.
        ASSERT_TRUE(huge.resize((qint64{64} << 20) + 1));  // sparse: takes no room on disk
    }
    {
        QFile exact(m_dir.filePath("exact.fss"));
        ASSERT_TRUE(exact.open(QIODevice::WriteOnly));
        exact.write("control=form\r\ncaption=Big\r\n");
        // Exactly 64 MiB: the caption line followed by zero bytes up to the limit.
        ASSERT_TRUE(exact.resize(qint64{64} << 20));
    }
    // /dev/zero is always tried directly, so a device is covered even when mknod failed.
    std::vector<std::pair<std::string, std::string>> refused = {
        {path("folder.fss"), path("folder.fss") + " is not a regular file"},
        {path("fifo.fss"), path("fifo.fss") + " is not a regular file"},
        {"/dev/zero", "/dev/zero is not a regular file"},
        {path("huge.fss"), path("huge.fss") + " is too large to be a project"},
    };
    if (device) refused.push_back({path("zero.fss"), path("zero.fss") + " is not a regular file"});
    for (const auto& [project, message] : refused) {
        SCOPED_TRACE(project);
        EXPECT_EQ(run({"--compile", project, path("out.exe")}, path("Formsmith.dat")), 1);
        EXPECT_EQ(m_err.str(), message + "\n");
        EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("out.exe")));
    }
    // Exactly 64 MiB is still a project.
    EXPECT_EQ(run({"--compile", path("exact.fss"), path("out.exe")}, path("Formsmith.dat")), 0) << m_err.str();
    EXPECT_TRUE(readBytes(m_dir.filePath("out.exe")).contains("caption=Big\r\n"));
}

TEST_F(CompileCommandTest, ReadErrorsNameTheFileAndLine) {
    writeBytes(QString::fromStdString(path("Formsmith.dat")), "template");
    const std::pair<QByteArray, std::string> cases[] = {
        {"control=form\r\ncaption=Shop\r\n\r\nheight=1\r\nwidth=abc\r\n", ":5: 'abc' is not a valid integer value"},
        {"control=form\r\npage=A\r\ncontrol=label\r\npage=1\r\n", ":4: List index out of bounds (1)"},
    };
    for (const auto& [text, place] : cases) {
        SCOPED_TRACE(place);
        writeBytes(QString::fromStdString(path("shop.fss")), text);
        EXPECT_EQ(run({"--compile", path("shop.fss")}, path("Formsmith.dat")), 1);
        EXPECT_EQ(m_err.str(), path("shop.fss") + place + "\n");
        // A failed read leaves no default target behind.
        EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("shop.exe")));
    }
}

// A component with page=-1 is moved to page 0. The run still succeeds; stderr counts the moved
// components and names the line of the page entry.
TEST_F(CompileCommandTest, ComponentOutsideThePagesGoesOnTheFirstPageAndIsNamed) {
    writeBytes(QString::fromStdString(path("Formsmith.dat")), "T");
    writeBytes(QString::fromStdString(path("shop.fss")),
               "control=form\r\npage=A\r\ncontrol=label\r\npage=-1\r\nname=Stray\r\n");
    EXPECT_EQ(run({"--compile", path("shop.fss")}, path("Formsmith.dat")), 0);
    EXPECT_EQ(m_err.str(), path("shop.fss") + ": 1 component outside the pages was put on the first page (line 4).\n");
    EXPECT_TRUE(readBytes(m_dir.filePath("shop.exe")).contains("control=label\r\npage=0\r\nname=Stray\r\n"));
}

// The UTF-8 byte order mark is dropped from the output, while the NUL inside the caption value is
// copied unchanged.
TEST_F(CompileCommandTest, ByteOrderMarkAndNulBytesAreRead) {
    writeBytes(QString::fromStdString(path("Formsmith.dat")), "T");
    writeBytes(QString::fromStdString(path("shop.fss")),
               bytesOf("\xEF\xBB\xBF"
                       "control=form\r\ncaption=Te\0st\r\ntabwidth=90\r\npage=First\r\n"));
    EXPECT_EQ(run({"--compile", path("shop.fss")}, path("Formsmith.dat")), 0) << m_err.str();
    const QByteArray compiled = readBytes(m_dir.filePath("shop.exe"));
    EXPECT_TRUE(compiled.contains(bytesOf("caption=Te\0st\r\n"))) << compiled.toStdString();
    EXPECT_TRUE(compiled.contains("tabwidth=90\r\n"));
    EXPECT_TRUE(compiled.contains("page=First\r\n"));
    EXPECT_FALSE(compiled.contains("\xEF\xBB\xBF"));
}

// Wrong arguments exit with 2, apart from the 1 of a failed compile. The reason comes first,
// followed by the usage text.
TEST_F(CompileCommandTest, WrongArgumentsPrintTheUsageWithStatusTwo) {
    EXPECT_EQ(run({"--compile"}, path("Formsmith.dat")), 2);
    EXPECT_EQ(m_out.str(), "");
    EXPECT_TRUE(m_err.str().starts_with("formsmith: --compile needs a project file")) << m_err.str();
    EXPECT_NE(m_err.str().find("Usage: formsmith"), std::string::npos);
}

// The real program, run in the folder with a relative project path, finds the template beside
// itself. Its output is the template bytes followed by data that ends in "EOF".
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

TEST_F(CompileCommandTest, RealDesignerRefusesHostileProjectsAtOnce) {
    // A FIFO with no writer would block a plain open, a folder made the
    // stream library throw, a device would be read without end.
    QDir(m_dir.path()).mkdir("folder.fss");
    ASSERT_EQ(::mkfifo(m_dir.filePath("fifo.fss").toLocal8Bit().constData(), 0600), 0);
    const std::pair<QString, QByteArray> cases[] = {
        {"folder.fss", "folder.fss is not a regular file\n"},
        {"fifo.fss", "fifo.fss is not a regular file\n"},
        {"/dev/zero", "/dev/zero is not a regular file\n"},
        {"/dev/urandom", "/dev/urandom is not a regular file\n"},
    };
    for (const auto& [project, message] : cases) {
        SCOPED_TRACE(project.toStdString());
        // Each of these inputs must give status 1 and its message promptly, with no target
        // created.
        const ProcessResult result = runDesigner({"--compile", project, "out.exe"}, m_dir.path());
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, message);
        EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("out.exe")));
    }
}

// The signal sent to the running compile, and whether an older target exists before it starts.
struct KillCase {
    const char* name;
    int signal;
    bool targetExists;
};

// Lets gtest show a case by its name in failure output.
void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class KilledCompileTest : public CompileCommandTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KilledCompileTest, LeavesNoFileAndTheOldTargetAsItWas) {
    // The designer copied beside a template that is a FIFO: the compile
    // copies whatever the test feeds it, so it is surely half-way when the
    // test has fed it more than the pipe holds.
    const KillCase& c = GetParam();
    // Should the compile end early, writing to its FIFO must fail, not end the test program.
    ::signal(SIGPIPE, SIG_IGN);
    // The copy is placed in the test folder so that the template it finds beside itself is the
    // FIFO made below.
    const QString designer = m_dir.filePath("formsmith");
    ASSERT_TRUE(QFile::copy(kDesigner, designer));
    const QByteArray fifo = QFile::encodeName(m_dir.filePath("Formsmith.dat"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    writeBytes(m_dir.filePath("shop.fss"), "control=form\r\ncaption=Shop\r\n");
    if (c.targetExists) writeBytes(m_dir.filePath("shop.exe"), "an older program");

    QProcess compile;
    compile.setWorkingDirectory(m_dir.path());
    compile.start(designer, {"--compile", "shop.fss"});
    ASSERT_TRUE(compile.waitForStarted());
    int feed = -1;
    // Opening a FIFO's writing end without blocking succeeds once the reader has it open.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Without O_NONBLOCK this open would wait for a reader. With it, the open fails until
            // the designer has opened the FIFO, so qWaitFor retries for up to 20 seconds.
            // O_CLOEXEC keeps the descriptor out of any child started later.
            feed = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            return feed >= 0;
        },
        20000));
    // Clearing O_NONBLOCK makes each write wait for the designer to read, instead of failing when
    // the pipe is full.
    ASSERT_EQ(::fcntl(feed, F_SETFL, 0), 0);  // blocking from here on
    const std::string block(1 << 16, 'T');
    // 32 blocks of 64 KiB are 2 MiB. Each write must go through whole, so once the loop ends the
    // designer has read all but what the pipe still holds.
    for (int i = 0; i < 32; ++i) ASSERT_EQ(::write(feed, block.data(), block.size()), ssize_t{1 << 16});

    // The signal arrives while the template is still being copied; the FIFO stays open, so the
    // designer cannot yet have reached its end.
    ASSERT_EQ(::kill(static_cast<pid_t>(compile.processId()), c.signal), 0);
    ASSERT_TRUE(compile.waitForFinished(20000));
    ::close(feed);
    // Even for TERM and HUP, the process must end by the signal rather than by a normal exit.
    EXPECT_EQ(compile.exitStatus(), QProcess::CrashExit);
    const QStringList expected = c.targetExists ? QStringList{"formsmith", "Formsmith.dat", "shop.exe", "shop.fss"}
                                                : QStringList{"formsmith", "Formsmith.dat", "shop.fss"};
    // Hidden and system entries are listed too, so any partial or temporary file left behind would
    // show up here.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System),
              expected);
    if (c.targetExists) {
        // A killed compile must leave an existing target with its old bytes.
        EXPECT_EQ(readBytes(m_dir.filePath("shop.exe")), "an older program");
    }
}

// Five cases; the lambda names each instance after its case, so it shows as, for example,
// EverySignal/KilledCompileTest.Term.
INSTANTIATE_TEST_SUITE_P(EverySignal, KilledCompileTest,
                         ::testing::Values(KillCase{"Term", SIGTERM, false}, KillCase{"Hup", SIGHUP, false},
                                           KillCase{"Kill", SIGKILL, false}, KillCase{"TermReplacing", SIGTERM, true},
                                           KillCase{"KillReplacing", SIGKILL, true}),
                         [](const ::testing::TestParamInfo<KillCase>& param) { return std::string(param.param.name); });

// Help and version go to standard output with status 0. A missing project is reported with the
// path exactly as given.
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
    EXPECT_EQ(broken.err, "Unable to open missing.fss: No such file or directory\n");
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
        // Both window starts fail with status 1 and only the hint on stderr. The same conditions
        // let --compile succeed below.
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

// ldd prints the shared libraries the program loads. libc.so must appear to show that ldd really
// listed them; no libQt entry means the console entry point links no Qt.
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
    // The error first names the window program beside the command, then the one under
    // lib/formsmith in the folder above.
    const ProcessResult window = runDesigner({"shop.fss"}, m_dir.path(), copy);
    EXPECT_EQ(window.status, 1);
    // The second place is looked for relative to the folder above the command's own folder.
    const QString parent = QFileInfo(m_dir.path()).path();
    EXPECT_EQ(window.err, "formsmith: unable to start " + QFile::encodeName(m_dir.filePath("formsmith-window")) +
                              ": No such file or directory (also looked for " +
                              QFile::encodeName(parent + "/lib/formsmith/formsmith-window") + ")\n");
    const ProcessResult compiled = runDesigner({"--compile", "shop.fss"}, m_dir.path(), copy);
    EXPECT_EQ(compiled.status, 1);
    // The template is looked for in the same two places, in the same order.
    EXPECT_EQ(compiled.err, "Unable to open " + QFile::encodeName(m_dir.filePath("Formsmith.dat")) +
                                ": No such file or directory (also looked for " +
                                QFile::encodeName(parent + "/lib/formsmith/Formsmith.dat") + ")\n");
    // The version needs neither the template nor the window program.
    const ProcessResult version = runDesigner({"--version"}, m_dir.path(), copy);
    EXPECT_EQ(version.out, "formsmith 1.50\n");
}

TEST_F(CompileCommandTest, InstalledDesignerFindsItsFilesInTheLibraryFolder) {
    // The installed layout: the command in bin/, its own files in lib/formsmith/.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("bin"));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("lib/formsmith"));
    const QString command = m_dir.filePath("bin/formsmith");
    ASSERT_TRUE(QFile::copy(kDesigner, command));
    ASSERT_TRUE(QFile::copy(kRealTemplate, m_dir.filePath("lib/formsmith/Formsmith.dat")));
    writeBytes(m_dir.filePath("shop.fss"), "control=form\r\ncaption=Shop\r\n");
    // With no template in bin/, the one in lib/formsmith is used.
    const ProcessResult compiled = runDesigner({"--compile", "shop.fss"}, m_dir.path(), command);
    EXPECT_EQ(compiled.status, 0) << compiled.err.toStdString();
    EXPECT_TRUE(readBytes(m_dir.filePath("shop.exe")).startsWith(readBytes(kRealTemplate)));

    // A template beside the command is preferred: a build tree or a copy kept together.
    writeBytes(m_dir.filePath("bin/Formsmith.dat"), "beside");
    const ProcessResult beside = runDesigner({"--compile", "shop.fss", "beside.exe"}, m_dir.path(), command);
    EXPECT_EQ(beside.status, 0) << beside.err.toStdString();
    // The output starting with "beside" shows the template in bin/ won over the one in
    // lib/formsmith.
    EXPECT_TRUE(readBytes(m_dir.filePath("beside.exe")).startsWith("beside"));

    // The window program is looked for in the same places.
    const ProcessResult window = runDesigner({"shop.fss"}, m_dir.path(), command);
    // Both paths named here are derived from the command in bin/.
    EXPECT_EQ(window.err, "formsmith: unable to start " + QFile::encodeName(m_dir.filePath("bin/formsmith-window")) +
                              ": No such file or directory (also looked for " +
                              QFile::encodeName(m_dir.filePath("lib/formsmith/formsmith-window")) + ")\n");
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
    // The project is compiled once through the window, with the message box answered OK, then once
    // through the console mode into "-cli.exe". Both must give identical bytes; the window's
    // output is returned.
    auto compileBothWays = [&](const QString& name) {
        SCOPED_TRACE(name.toStdString());
        window().openProjectFile(path(name + ".fss"));
        SeenBox seen;
        // The answer is queued before compile(), because the box appears while compile() is
        // running.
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
    // B1 of the second page must come before A2 of the first, the interleaved tab order.
    EXPECT_LT(paged.indexOf("name=B1\r\n"), paged.indexOf("name=A2\r\n"));
    const QByteArray fromWindow = compileBothWays("odd");
    // The generated names skip the one read from the file, without regard to case.
    EXPECT_TRUE(fromWindow.contains("name=Label1\r\n"));
    EXPECT_TRUE(fromWindow.contains("name=label2\r\n"));
    EXPECT_TRUE(fromWindow.contains("name=Label3\r\n"));
    EXPECT_TRUE(fromWindow.contains("name=AVeryLongScriptNameO\r\n"));
}

// 300 edits against a limit of 256 components leave 44 out. 120 scripts against a limit of 100
// leave 20 out. The one "rocket" block is unknown.
TEST_F(CompileCommandWindowTest, BlocksLeftOutAreNamedAndTheBytesStayThoseOfTheWindow) {
    writeBytes(path("Formsmith.dat"), "template");
    QByteArray text = "control=form\r\ncaption=Many\r\n";
    for (int i = 1; i <= 120; ++i) text += "control=script\r\nname=S" + QByteArray::number(i) + "\r\nline=Exit\r\n";
    for (int i = 1; i <= 300; ++i) text += "control=edit\r\npage=-1\r\nname=E" + QByteArray::number(i) + "\r\n";
    text += "control=rocket\r\npage=-1\r\n";
    writeBytes(path("many.fss"), text);
    const std::vector<std::string> lines = {"44 components were left out (a project holds at most 256).",
                                            "20 scripts were left out (a project holds at most 100).",
                                            "1 block of an unknown kind was left out."};

    SeenBox opened;
    m_answers.then(clickOk(opened));
    window().openProjectFile(path("many.fss"));
    // Opening shows one warning box that lists all three lines, and marks the document modified.
    EXPECT_EQ(opened.icon, QMessageBox::Warning);
    EXPECT_EQ(opened.text.toStdString(), lines[0] + "\n" + lines[1] + "\n" + lines[2]);
    EXPECT_TRUE(document().isModified()) << "the next save drops them";
    EXPECT_EQ(document().model().components.size(), 256u);
    SeenBox compiled;
    m_answers.then(clickOk(compiled));
    window().compile();
    EXPECT_EQ(compiled.text, path("many.exe") + " has been created.");

    std::ostringstream out;
    std::ostringstream err;
    const std::string project = path("many.fss").toStdString();
    const CommandLine command =
        designer::parseCommandLine({"formsmith", "--compile", project, path("many-cli.exe").toStdString()});
    EXPECT_EQ(designer::runConsoleMode(command, path("Formsmith.dat").toStdString(), out, err), 0);
    // The console writes each line to stderr with the project path in front, and still exits with
    // 0.
    EXPECT_EQ(err.str(),
              project + ": " + lines[0] + "\n" + project + ": " + lines[1] + "\n" + project + ": " + lines[2] + "\n");
    EXPECT_EQ(out.str(), path("many-cli.exe").toStdString() + " has been created.\n");
    // Blocks left out do not change the output: the console's bytes match the window's.
    EXPECT_EQ(readBytes(path("many-cli.exe")), readBytes(path("many.exe")));
}

}  // namespace
}  // namespace formsmith::test
