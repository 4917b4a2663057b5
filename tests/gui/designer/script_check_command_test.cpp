// `formsmith --compile` and `--check` with the script check, on the real
// program: the warnings on standard error, the exit status, --strict, and
// the compiled bytes, which the warnings never change.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <sstream>

#include "apps/designer/app/command_line.h"
#include "apps/designer/app/designer_project.h"
#include "apps/designer/app/script_warnings.h"
#include "core/payload/payload.h"
#include "core/project/project_reader.h"
#include "tests/gui/designer/app_test_support.h"
#include "tests/gui/designer/designer_process.h"

namespace formsmith::test {
namespace {

using designer::CommandLine;

// Tests the script check on the command line: how `--check` and `--strict` parse, the cap on
// printed warnings, the usage text, and full runs of the built program. The first three tests call
// `parseCommandLine`, `printScriptWarnings` and `usageText` in process. The last one runs the
// program through `runDesigner` in a temporary directory. It checks the exit status, standard
// output and standard error, and compares each written file with `expectedProgram`. That function
// builds the bytes from the project alone, so a compile that warns must write the same program as
// one that does not.
const QString kDesigner = QStringLiteral(FORMSMITH_BIN_DIR "/formsmith");
// `expectedProgram` uses this file's bytes as the head of every compiled program.
const QString kRealTemplate = QStringLiteral(FORMSMITH_BIN_DIR "/Formsmith.dat");

TEST(ScriptCheckCommandLine, CheckAndStrictAreParsed) {
    struct Case {
        std::vector<std::string> args;
        CommandLine::Mode mode;
        bool strict;
        std::string project;
        std::string target;
    };
    // `--strict` may come before the mode, between the mode and the project, or after the project.
    // The Wrong cases are `--check` with no project, `--check` with a target, and `--strict` with
    // no mode. They keep `strict` as parsed but leave project and target empty.
    const Case cases[] = {
        {{"formsmith", "--check", "a.fss"}, CommandLine::Mode::Check, false, "a.fss", ""},
        {{"formsmith", "--check", "--strict", "a.fss"}, CommandLine::Mode::Check, true, "a.fss", ""},
        {{"formsmith", "--check", "a.fss", "--strict"}, CommandLine::Mode::Check, true, "a.fss", ""},
        {{"formsmith", "--compile", "--strict", "a.fss", "b"}, CommandLine::Mode::Compile, true, "a.fss", "b"},
        {{"formsmith", "--strict", "--compile", "a.fss"}, CommandLine::Mode::Compile, true, "a.fss", ""},
        {{"formsmith", "--compile", "a.fss"}, CommandLine::Mode::Compile, false, "a.fss", ""},
        {{"formsmith", "--check"}, CommandLine::Mode::Wrong, false, "", ""},
        {{"formsmith", "--check", "a.fss", "b"}, CommandLine::Mode::Wrong, false, "", ""},
        {{"formsmith", "--strict"}, CommandLine::Mode::Wrong, true, "", ""},
        {{"formsmith", "--strict", "a.fss"}, CommandLine::Mode::Wrong, true, "", ""},
    };
    for (const Case& c : cases) {
        std::string trace;
        // Joins the arguments so that a failing case names its own argument list.
        for (const std::string& arg : c.args) trace += arg + " ";
        SCOPED_TRACE(trace);
        const CommandLine parsed = designer::parseCommandLine(c.args);
        EXPECT_EQ(parsed.mode, c.mode);
        EXPECT_EQ(parsed.strict, c.strict);
        EXPECT_EQ(parsed.projectPath, c.project);
        EXPECT_EQ(parsed.targetPath, c.target);
    }
}

// A project with thousands of findings prints as many as a person reads (100
// a script, 1,000 in all) and the count of the rest; all of them count for
// --strict.
TEST(ScriptCheckCommandLine, WarningsAreCappedAndTheRestCounted) {
    // Worked numbers: 2 scripts of 150 lines give 300 findings, 100 printed from each script, so
    // 200 lines and "and 100 more". 12 scripts of 100 lines give 1,200 findings; the per-script
    // cap allows all of them, the total cap stops at 1,000, and 200 are left. One script of 100
    // lines reaches the cap exactly and has no summary line.
    const struct {
        int scripts;
        int lines;
        std::size_t printed;
        const char* rest;  // the last line, or "" when all are printed
    } cases[] = {{2, 150, 200, "and 100 more"}, {1, 100, 100, ""}, {12, 100, 1000, "and 200 more"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scripts * c.lines);
        std::string text = "control=form\r\ncaption=Shop\r\n";
        for (int s = 0; s < c.scripts; ++s) {
            text += "control=script\r\nname=S" + std::to_string(s) + "\r\n";
            // No script defines a label named `L<i>`, so each line gives exactly one finding, and
            // the total is scripts times lines.
            for (int i = 0; i < c.lines; ++i) text += "line=GoTo(L" + std::to_string(i) + ")\r\n";
        }
        std::ostringstream err;
        // The return value is the full count, printed or not, because `--strict` fails on any
        // finding.
        EXPECT_EQ(designer::printScriptWarnings(text, err), static_cast<std::size_t>(c.scripts * c.lines));
        std::vector<std::string> lines;
        std::istringstream read(err.str());
        for (std::string line; std::getline(read, line);) lines.push_back(line);
        const std::size_t warnings = static_cast<std::size_t>(
            std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("warning: ", 0) == 0; }));
        EXPECT_EQ(warnings, c.printed);
        // Standard error holds nothing but warning lines and at most one summary line.
        EXPECT_EQ(lines.size(), c.printed + (*c.rest ? 1 : 0));
        if (*c.rest) {
            EXPECT_EQ(lines.back(), c.rest);
        }
    }
}

TEST(ScriptCheckCommandLine, HelpNamesCheckAndStrict) {
    const std::string usage = designer::usageText();
    EXPECT_NE(usage.find("formsmith --compile [--strict] [--portable | --web] PROJECT.fss [TARGET]\n"), std::string::npos);
    EXPECT_NE(usage.find("formsmith --check [--strict] PROJECT.fss\n"), std::string::npos);
    EXPECT_NE(usage.find("  --strict "), std::string::npos);
}

// A project with one mistake of each place: the form's start script, a
// component's event, and script lines.
const QByteArray kFlawedProject =
    "control=form\r\ncaption=Shop\r\nstartevent=Begin\r\npage=P\r\n"
    "control=script\r\nname=Total\r\n"
    "line=Increment(v01,5)\r\n"
    "line=GetComponent(v02,Edit1.TEXT)\r\n"
    "line=GoTo(Done)\r\n"
    "line=ReportAddLine(v09)\r\n"
    "control=edit\r\npage=0\r\nname=Edit1\r\nevent=total\r\n";

// The warnings come in a fixed order: the form, then components, then script lines in line order.
// Line numbers count from 1 within the script.
const QByteArray kFlawedWarnings =
    "warning: form: start script: no script is named \"Begin\" (letter case counts)\n"
    "warning: component \"Edit1\": event: no script is named \"total\" (letter case counts)\n"
    "warning: script \"Total\", line 1: Increment: 5 reads as 0; write \"5\" or a variable\n"
    "warning: script \"Total\", line 2: GetComponent: edit \"Edit1\" has no property \"TEXT\" to read\n"
    "warning: script \"Total\", line 3: GoTo: the script has no label \"Done\"\n"
    "warning: script \"Total\", line 4: ReportAddLine: v09 is read, but no line of any script writes it\n";

// The bytes a compile of `project` gives, warnings or not.
QByteArray expectedProgram(const QByteArray& project) {
    // The project must read without error, or the expected bytes mean nothing.
    const designer::DesignerRead read = designer::readDesignerProject(project.toStdString());
    EXPECT_EQ(read.error, "");
    const std::string text = designer::designerProjectText(read);
    // A compiled program is the template bytes, then the project text, then a trailer that records
    // the text's length as 32 bits.
    return readBytes(kRealTemplate) + QByteArray::fromStdString(text) +
           QByteArray::fromStdString(payloadTrailer(static_cast<std::uint32_t>(text.size())));
}

TEST(ScriptCheckCommand, WarningsStatusAndWrittenProgram) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeBytes(dir.filePath("shop.fss"), kFlawedProject);
    QFile example(QStringLiteral(FORMSMITH_EXAMPLES "/order-form.fss"));
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    const QByteArray exampleProject = example.readAll();
    writeBytes(dir.filePath("order-form.fss"), exampleProject);
    writeBytes(dir.filePath("broken.fss"), "control=form\r\nwidth=wide\r\n");

    struct Case {
        const char* name;
        QStringList args;
        int status;
        QByteArray out;
        QByteArray err;
        QString written;  // the program the run writes, or empty
        QByteArray project;
    };
    // A strict compile that finds warnings exits with 1 and writes nothing. A check never writes a
    // program. A read error or a missing file prints its message and exits with 1, with no
    // warnings.
    const Case cases[] = {
        {"compile warns and writes the same program",
         {"--compile", "shop.fss", "warned"},
         0,
         "warned has been created.\n",
         kFlawedWarnings,
         "warned",
         kFlawedProject},
        {"strict compile writes nothing",
         {"--compile", "--strict", "shop.fss", "strict"},
         1,
         "",
         kFlawedWarnings,
         "",
         {}},
        {"check prints the warnings", {"--check", "shop.fss"}, 0, "", kFlawedWarnings, "", {}},
        {"strict check fails on them", {"--check", "--strict", "shop.fss"}, 1, "", kFlawedWarnings, "", {}},
        {"example form compiles silently",
         {"--compile", "--strict", "order-form.fss", "example"},
         0,
         "example has been created.\n",
         "",
         "example",
         exampleProject},
        {"example form checks silently", {"--check", "--strict", "order-form.fss"}, 0, "", "", "", {}},
        {"check of a project with a read error",
         {"--check", "broken.fss"},
         1,
         "",
         "broken.fss:2: " + QByteArray::fromStdString(invalidIntegerMessage("wide")) + "\n",
         "",
         {}},
        {"check of a missing project",
         {"--check", "gone.fss"},
         1,
         "",
         "Unable to open gone.fss: No such file or directory\n",
         "",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // `runDesigner` runs in `dir.path()`, so relative project and target names resolve in the
        // temporary directory.
        const ProcessResult result = runDesigner(c.args, dir.path());
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
        // Written bytes are compared with a compile built from the project source, which shows
        // that the warnings leave the program unchanged.
        if (!c.written.isEmpty()) {
            EXPECT_EQ(readBytes(dir.filePath(c.written)), expectedProgram(c.project));
        }
    }
    // Nothing else was written: no "strict", no "shop.exe" from the checks.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries, QDir::Name),
              QStringList({"broken.fss", "example", "order-form.fss", "shop.fss", "warned"}));
}

}  // namespace
}  // namespace formsmith::test
