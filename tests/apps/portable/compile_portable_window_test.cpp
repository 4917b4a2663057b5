// Project/Compile portable... in the designer window: the item's enabling,
// the target dialog, the bytes written onto the portable template, a
// cancelled dialog and a missing portable template.
#include "tests/gui/designer/app_test_support.h"

#include <QFileInfo>

#include "core/payload/payload.h"

namespace formsmith::test {
namespace {

// The length is given explicitly so the embedded NUL and the 14 bytes after it are kept: 8 + 1 +
// 14 = 23 bytes. This shows the template is copied as raw bytes, not as a C string.
const QByteArray kPortable("launcher\0bundle trailer", 23);

using CompilePortableWindowTest = DesignerAppTest;

// The shared helper checks both the action's object name and its menu text, with the item enabled
// only while a project is open.
TEST_F(CompilePortableWindowTest, EnabledExactlyWhileAProjectIsOpen) {
    expectEnabledExactlyWhileAProjectIsOpen("Compileportable1", "Compile &portable...");
}

TEST_F(CompilePortableWindowTest, WritesThePayloadOntoThePortableTemplate) {
    openShop();
    writeBytes(path("Formsmith-portable.dat"), kPortable);
    SeenFileDialog dialog;
    SeenBox box;
    // Answers are consumed in the order queued: first the save dialog picks dist-order, then the
    // information box is dismissed.
    m_answers.then(chooseFile(path("dist-order"), &dialog));
    m_answers.then(clickOk(box));
    action("Compileportable1")->trigger();
    EXPECT_EQ(dialog.objectName, "CompilePortableDialog1");
    EXPECT_EQ(dialog.acceptMode, QFileDialog::AcceptSave);
    EXPECT_EQ(dialog.proposedName, "shop.exe");
    EXPECT_EQ(QDir(dialog.directory).canonicalPath(), QDir(m_dir.path()).canonicalPath());
    EXPECT_EQ(box.text, path("dist-order") + " has been created.");
    EXPECT_EQ(box.icon, QMessageBox::Information);
    const std::string text = document().projectText();
    // The expected output is the template bytes, then the project text, then a trailer built from
    // the text's length cast to 32 bits.
    EXPECT_EQ(readBytes(path("dist-order")),
              kPortable + QByteArray::fromStdString(text + payloadTrailer(static_cast<std::uint32_t>(text.size()))));
    EXPECT_TRUE(QFileInfo(path("dist-order")).isExecutable());
    EXPECT_FALSE(QFileInfo::exists(path("shop.exe"))) << "the plain compile's target is left alone";
}

TEST_F(CompilePortableWindowTest, CancelWritesNothingAndAMissingTemplateSaysWhich) {
    openShop();
    writeBytes(path("Formsmith-portable.dat"), kPortable);
    // The cancelled dialog must stop the action before any output file is made.
    m_answers.then(cancelDialog());
    action("Compileportable1")->trigger();
    EXPECT_FALSE(QFileInfo::exists(path("shop.exe")));

    // With the template gone, the second trigger must fail while opening the template, not while
    // writing the chosen target.
    QFile::remove(path("Formsmith-portable.dat"));
    SeenBox box;
    m_answers.then(chooseFile(path("shop.exe")));
    m_answers.then(clickOk(box));
    action("Compileportable1")->trigger();
    // The message carries the template's full path and the system error text.
    EXPECT_EQ(box.text, "Unable to open " + path("Formsmith-portable.dat") + ": No such file or directory");
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_FALSE(QFileInfo::exists(path("shop.exe")));
}

}  // namespace
}  // namespace formsmith::test
