// Compiling a web page: `formsmith --compile --web` (arguments, default
// target, the page's bytes, the same refusals as the program compile, an
// unchanged target on failure) and Project/Compile web page... in the
// designer window.
#include "tests/gui/designer/app_test_support.h"

#include <QFileInfo>

#include <sstream>

#include "apps/designer/app/command_line.h"
#include "apps/designer/app/designer_project.h"
#include "apps/designer/app/web_compile.h"

namespace formsmith::test {
namespace {

const QByteArray kTemplate("<html><script type=\"text/plain\">@@FORMSMITH_PROJECT@@</script></html>");

QByteArray pageFor(const std::string& projectText) {
    QByteArray page = kTemplate;
    return page.replace("@@FORMSMITH_PROJECT@@", QByteArray::fromStdString(projectText).toBase64());
}

TEST(WebCommandLine, WebGoesWithCompileOnlyAndNotWithPortable) {
    const auto parse = [](std::vector<std::string> args) { return designer::parseCommandLine(args); };
    const designer::CommandLine web = parse({"formsmith", "--compile", "--web", "shop.fss", "shop.html"});
    EXPECT_EQ(web.mode, designer::CommandLine::Mode::Compile);
    EXPECT_TRUE(web.web);
    EXPECT_EQ(web.projectPath, "shop.fss");
    EXPECT_EQ(web.targetPath, "shop.html");
    EXPECT_TRUE(parse({"formsmith", "--compile", "shop.fss", "--web"}).web);
    const designer::CommandLine both = parse({"formsmith", "--compile", "--web", "--portable", "shop.fss"});
    EXPECT_EQ(both.mode, designer::CommandLine::Mode::Wrong);
    EXPECT_EQ(both.problem, "--portable and --web do not go together");
    EXPECT_EQ(parse({"formsmith", "--web"}).mode, designer::CommandLine::Mode::Wrong);
    EXPECT_EQ(designer::webTargetPathFor("a/shop.fss"), "a/shop.html");
    EXPECT_EQ(designer::webTargetPathFor("a.b/shop"), "a.b/shop.html");
}

class WebCompileCommandTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    std::string path(const char* name) const { return (m_dir.path() + "/" + name).toStdString(); }
    int compile(std::vector<std::string> args) {
        m_out.str({});
        m_err.str({});
        return designer::runConsoleMode(designer::parseCommandLine(args), path("Formsmith.dat"), m_out, m_err);
    }
    QTemporaryDir m_dir;
    std::ostringstream m_out;
    std::ostringstream m_err;
};

TEST_F(WebCompileCommandTest, WritesThePageBesideTheProjectFromTheWebTemplate) {
    writeBytes(QString::fromStdString(path("Formsmith-web.html")), kTemplate);
    const std::string project = "control=form\r\ncaption=Shop \xC3\xBC\r\n";
    writeBytes(QString::fromStdString(path("shop.fss")), QByteArray::fromStdString(project));
    EXPECT_EQ(compile({"formsmith", "--compile", "--web", path("shop.fss")}), 0) << m_err.str();
    EXPECT_EQ(m_out.str(), path("shop.html") + " has been created.\n");
    // The page carries the project as the window would compile it after Open.
    const std::string compiled = designer::designerProjectText(designer::readDesignerProject(project));
    EXPECT_NE(compiled.find("caption=Shop \xC3\xBC"), std::string::npos);
    EXPECT_EQ(readBytes(QString::fromStdString(path("shop.html"))), pageFor(compiled));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path("shop.exe"))));
}

TEST_F(WebCompileCommandTest, RefusalsLeaveTheTargetAsItWas) {
    writeBytes(QString::fromStdString(path("shop.fss")), "control=form\r\n");
    writeBytes(QString::fromStdString(path("old.html")), "old page");
    struct Case {
        const char* what;
        QByteArray templateBytes;  // empty: no template
        std::string target;
        std::string message;
    };
    const Case cases[] = {
        {"no template",
         {},
         path("old.html"),
         "Unable to open " + path("Formsmith-web.html") + ": No such file or directory"},
        {"template without its marker", "<html></html>", path("old.html"),
         "Unable to read " + path("Formsmith-web.html") + ": it is not a web page template"},
        {"target is the project", kTemplate, path("shop.fss"),
         "Unable to create " + path("shop.fss") + ": it is the project file"},
        {"target is the template", kTemplate, path("Formsmith-web.html"),
         "Unable to create " + path("Formsmith-web.html") + ": it is the template"},
        {"target is a folder", kTemplate, m_dir.path().toStdString(),
         "Unable to create " + m_dir.path().toStdString() + ": it is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(QString::fromStdString(path("Formsmith-web.html")));
        if (!c.templateBytes.isEmpty()) writeBytes(QString::fromStdString(path("Formsmith-web.html")), c.templateBytes);
        EXPECT_EQ(compile({"formsmith", "--compile", "--web", path("shop.fss"), c.target}), 1);
        EXPECT_EQ(m_err.str(), c.message + "\n");
        EXPECT_EQ(readBytes(QString::fromStdString(path("old.html"))), "old page");
    }
}

TEST_F(WebCompileCommandTest, StrictWarningsAndReadErrorsWriteNoPage) {
    writeBytes(QString::fromStdString(path("Formsmith-web.html")), kTemplate);
    writeBytes(QString::fromStdString(path("bad.fss")), "control=form\r\nwidth=abc\r\n");
    EXPECT_EQ(compile({"formsmith", "--compile", "--web", path("bad.fss")}), 1);
    EXPECT_EQ(m_err.str(), path("bad.fss") + ":2: 'abc' is not a valid integer value\n");
    writeBytes(QString::fromStdString(path("warn.fss")),
               "control=form\r\ncontrol=script\r\nname=S\r\nline=NoSuchCommand(v01)\r\n");
    EXPECT_EQ(compile({"formsmith", "--compile", "--web", "--strict", path("warn.fss")}), 1);
    EXPECT_NE(m_err.str(), "");
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path("bad.html"))));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path("warn.html"))));
}

using CompileWebWindowTest = DesignerAppTest;

TEST_F(CompileWebWindowTest, EnabledExactlyWhileAProjectIsOpen) {
    expectEnabledExactlyWhileAProjectIsOpen("Compilewebpage1", "Compile &web page...");
}

TEST_F(CompileWebWindowTest, WritesTheProjectIntoTheWebTemplate) {
    openShop();
    writeBytes(path("Formsmith-web.html"), kTemplate);
    SeenFileDialog dialog;
    SeenBox box;
    m_answers.then(chooseFile(path("order.html"), &dialog));
    m_answers.then(clickOk(box));
    action("Compilewebpage1")->trigger();
    EXPECT_EQ(dialog.objectName, "CompileWebDialog1");
    EXPECT_EQ(dialog.acceptMode, QFileDialog::AcceptSave);
    EXPECT_EQ(dialog.proposedName, "shop.html");
    EXPECT_EQ(box.text, path("order.html") + " has been created.");
    EXPECT_EQ(box.icon, QMessageBox::Information);
    EXPECT_EQ(readBytes(path("order.html")), pageFor(document().projectText()));
}

TEST_F(CompileWebWindowTest, CancelWritesNothingAndAMissingTemplateSaysWhich) {
    openShop();
    m_answers.then(cancelDialog());
    action("Compilewebpage1")->trigger();
    EXPECT_FALSE(QFileInfo::exists(path("shop.html")));

    SeenBox box;
    m_answers.then(chooseFile(path("shop.html")));
    m_answers.then(clickOk(box));
    action("Compilewebpage1")->trigger();
    EXPECT_TRUE(box.text.startsWith("Unable to open " + path("Formsmith-web.html") + ": No such file or directory"))
        << box.text.toStdString();
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_FALSE(QFileInfo::exists(path("shop.html")));
}

}  // namespace
}  // namespace formsmith::test
