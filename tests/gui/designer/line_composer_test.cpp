// The script editor's line composer on the real parameter dialogs, prompts,
// key-file dialog and message boxes: every insertion gives its canonical
// line, every edited line comes back unchanged on Ok, and the checks and
// mends show their exact messages.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>
#include <set>

#include "apps/designer/editor/line_composer.h"
#include "apps/designer/editor/parameter_dialog.h"
#include "core/project/project_reader.h"
#include "core/script/script_vocabulary.h"
#include "tests/support/gui/modal_answerer.h"

namespace formsmith::test {
namespace {

using Answer = ModalAnswerer::Answer;

// kKey1024 is 256 copies of 'C'. It is the PublicKey1024 entry of the insert test's key file, and
// that test expects it back verbatim as the ReportEncryptStart parameter.
const std::string kKey1024(256, 'C');
// kKey512 is 128 characters: an eight-character prefix and 120 zeros. The edit test names its key
// file after that prefix and expects the file dialog to preset exactly that file name.
const std::string kKey512 = "1EDF08E9" + std::string(120, '0');

// A missing combo box is recorded as a non-fatal failure naming the field, and the null pointer is
// handed back to the caller as it is.
QComboBox* combo(QWidget* dialog, const char* name) {
    auto* box = dialog->findChild<QComboBox*>(name);
    EXPECT_NE(box, nullptr) << name;
    return box;
}

// The entry must match an existing item's text exactly. ASSERT in a void helper ends only this
// helper, so the calling test goes on after a missing entry.
void choose(QWidget* dialog, const char* name, const QString& entry) {
    QComboBox* box = combo(dialog, name);
    const int index = box->findText(entry);
    ASSERT_GE(index, 0) << name << " has no " << entry.toStdString();
    box->setCurrentIndex(index);
}

// The line edit is cleared and then typed into key by key, so the dialog gets real key events as
// from a user rather than a set text. Only an editable combo has a line edit, hence the check.
void typeInto(QWidget* dialog, const char* name, const QString& text) {
    QComboBox* box = combo(dialog, name);
    ASSERT_TRUE(box->isEditable()) << name;
    box->lineEdit()->selectAll();
    box->lineEdit()->del();
    QTest::keyClicks(box->lineEdit(), text);
}

// The Ok button is found by object name and clicked with the mouse, so the dialog's own accept
// handling, with its checks and messages, runs just as for a user.
void clickOkOf(QWidget* dialog) {
    auto* ok = dialog->findChild<QPushButton*>("OkButton");
    ASSERT_NE(ok, nullptr) << dialog->objectName().toStdString();
    QTest::mouseClick(ok, Qt::LeftButton);
}

// A parameter dialog: `fill` sets its fields, then Ok.
Answer dialogAnswer(const char* objectName, std::function<void(QWidget*)> fill = {}) {
    // objectName is captured as a pointer, so it must outlive the answer; the string literals
    // passed in do. fill runs before Ok, so untouched fields keep their fresh presets.
    return [objectName, fill](QWidget* modal) {
        EXPECT_EQ(modal->objectName(), objectName);
        if (fill) fill(modal);
        clickOkOf(modal);
    };
}

// The one-line prompt: checks its caption, prompt and preset text, answers.
Answer promptAnswer(const QString& caption, const QString& prompt, const QString& preset,
                    std::optional<QString> answer) {
    // Everything is captured by value, so the answer stays valid after the caller returns. A
    // nullopt answer rejects like Cancel; otherwise the text is set and the dialog accepted
    // without a click.
    return [=](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), caption);
        EXPECT_EQ(dialog->labelText(), prompt);
        EXPECT_EQ(dialog->textValue(), preset);
        if (!answer) {
            dialog->reject();
            return;
        }
        dialog->setTextValue(*answer);
        dialog->accept();
    };
}

// The dialog that a message box of its Ok returned to: still open, then cancelled.
Answer reopened(bool& stillOpen) {
    // stillOpen is captured by reference, so the caller's bool must live until the answer runs. It
    // records whether the modal is a visible ParameterDialog, then rejects it so the composer
    // returns without a line.
    return [&stillOpen](QWidget* modal) {
        stillOpen = modal->isVisible() && qobject_cast<ParameterDialog*>(modal) != nullptr;
        qobject_cast<QDialog*>(modal)->reject();
    };
}

// Each test gets a fresh project, context, parent window, answerer and composer. Answers are
// queued on m_answers before each blocking insert or edit call, and every modal that opens is
// served the next one.
class LineComposerTest : public ::testing::Test {
protected:
    // The project text gives a form, two scripts (Totals, whose one line is Exit, and Check) and
    // four page-0 components: Label1, Edit1 and the list boxes List1 and AList. These fill the
    // dialogs' script, property and list box choices.
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        const ReadResult read = readProjectText(
            "control=form\npage=P\n"
            "control=script\nname=Totals\nline=Exit\ncontrol=script\nname=Check\n"
            "control=label\npage=0\nname=Label1\ncontrol=edit\npage=0\nname=Edit1\n"
            "control=listbox\npage=0\nname=List1\ncontrol=listbox\npage=0\nname=AList\n");
        // On a parse failure the reader's error text is printed, and the test stops before using
        // an empty model.
        ASSERT_TRUE(read.ok()) << read.error;
        m_project = read.model;
        // The context keeps a pointer to m_project, so a later reassignment of m_project, as in
        // the example-script test, is seen through it without resetting the context.
        m_context.project = &m_project;
        // These working lines supply the goto labels Again and Done. The label tests also rely on
        // Again sitting at index 0 and Done at index 2.
        m_context.workingLines = {"Label(Again)", "Assign(v01,\"0\")", "Label(Done)"};
        // The parent is shown so that the composer's dialogs open over a visible window.
        m_parent.show();
    }
    // Every queued answer must have been used, and anything the answerer recorded as unexpected is
    // joined into the failure message.
    void TearDown() override {
        EXPECT_EQ(m_answers.remaining(), 0) << "answers left over";
        EXPECT_TRUE(m_answers.unexpected().isEmpty()) << m_answers.unexpected().join("; ").toStdString();
    }
    // The file is opened without the Text flag, so "\r\n" endings are written byte for byte. The
    // path lies inside the temporary folder, which goes away with the fixture.
    QString keyFile(const QString& name, const std::string& text) {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
        return path;
    }
    // An unknown command name is reported as a failure that names it.
    const CommandRow& row(const char* name) {
        const CommandRow* found = findCommandByName(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    QTemporaryDir m_folder;
    ProjectModel m_project;
    LineContext m_context;
    QWidget m_parent;
    ModalAnswerer m_answers;
    // Members are built in declaration order, so m_parent exists before the composer takes its
    // address. The composer is also destroyed first.
    LineComposer m_composer{&m_parent};
};

// answers is a factory that takes the fixture. Each case builds its answers only when the loop
// reaches it, and a case may return none for commands that open nothing.
struct InsertCase {
    const char* command;
    std::function<std::vector<Answer>(LineComposerTest&)> answers;
    QString line;
};

// The key file has Version, PrivateKey and PublicKey1024 entries. The expected line carries the
// PublicKey1024 value, so only that entry may become the parameter.
TEST_F(LineComposerTest, EveryCommandInsertsItsCanonicalLine) {
    const QString keyPath = keyFile("key.fsk", "Version=FS12\r\nPrivateKey=00\r\nPublicKey1024=" + kKey1024 + "\r\n");
    // ok wraps one dialogAnswer into a factory. With no fill, the dialog is accepted on its fresh
    // presets: ValVar2Form, for example, gives v00 and an empty value, so Append(v00,"").
    auto ok = [](const char* form, std::function<void(QWidget*)> fill = {}) {
        return [=](LineComposerTest&) { return std::vector<Answer>{dialogAnswer(form, fill)}; };
    };
    // Commands with no dialog get no answers. The remaining() check after insert then confirms
    // that no modal used an answer meant for a later case.
    auto none = [](LineComposerTest&) { return std::vector<Answer>{}; };
    const InsertCase cases[] = {
        {"Append", ok("ValVar2Form"), "Append(v00,\"\")"},
        {"Assign", ok("ValVar2Form", [](QWidget* d) { choose(d, "ComboBox1", "v03"); typeInto(d, "ComboBox2", "12"); }),
         "Assign(v03,\"12\")"},
        {"Copy",
         ok("ValVar3Form", [](QWidget* d) { typeInto(d, "ComboBox2", "1"); choose(d, "ComboBox3", "v05"); }),
         "Copy(v00,\"1\",v05)"},
        {"CreditCardChecksum", ok("Var1Form", [](QWidget* d) { choose(d, "ComboBox1", "v07"); }),
         "CreditCardChecksum(v07)"},
        {"Decrement", ok("ValVar2Form", [](QWidget* d) { choose(d, "ComboBox2", "v04"); }), "Decrement(v00,v04)"},
        {"DefaultEmailProgram",
         ok("DEMForm", [](QWidget* d) { typeInto(d, "cb1", "shop@example.com"); choose(d, "cb3", "v10"); }),
         "DefaultEmailProgram(\"shop@example.com\",\"\",v10)"},
        {"Delete", ok("ValVar3Form"), "Delete(v00,\"\",\"\")"},
        {"Divide", ok("ValVar2Form"), "Divide(v00,\"\")"},
        {"Exit", none, "Exit"},
        {"GetComponent", ok("GetCompForm", [](QWidget* d) { choose(d, "ComboBox2", "Edit1.text"); }),
         "GetComponent(v00,Edit1.text)"},
        {"GoTo", ok("GotoForm", [](QWidget* d) { choose(d, "ComboBox1", "Done"); }), "GoTo(Done)"},
        {"GoToIf",
         ok("GoToIfForm",
            [](QWidget* d) {
                // ComboBox3 is left untouched, so its preset "number" appears in the line. The
                // typed 100 is quoted because it matches no entry:
                // GoToIf(v02,>=,number,"100",Done).
                choose(d, "ComboBox1", "v02");
                choose(d, "ComboBox2", ">=");
                typeInto(d, "ComboBox4", "100");
                choose(d, "ComboBox5", "Done");
            }),
         "GoToIf(v02,>=,number,\"100\",Done)"},
        {"Increment", ok("ValVar2Form"), "Increment(v00,\"\")"},
        {"Label",
         [](LineComposerTest&) {
             // Again2 is accepted because it differs from Again and Done, the labels already in
             // the working lines.
             return std::vector<Answer>{promptAnswer("Label", "Enter a goto label name:", "", QString("Again2"))};
         },
         "Label(Again2)"},
        {"Length", ok("Var1Form"), "Length(v00)"},
        {"Log", ok("Var1Form"), "Log(v00)"},
        {"Lowercase", ok("Var1Form"), "Lowercase(v00)"},
        {"Ln", ok("Var1Form"), "Ln(v00)"},
        {"Message", ok("ValVar1Form", [](QWidget* d) { typeInto(d, "ComboBox1", "Thank you, come again (soon)"); }),
         "Message(\"Thank you, come again (soon)\")"},
        {"MessageOkCancel", ok("ValVar1Form"), "MessageOkCancel(\"\")"},
        {"Modulo", ok("ValVar2Form"), "Modulo(v00,\"\")"},
        {"Multiply", ok("ValVar2Form"), "Multiply(v00,\"\")"},
        {"PadLeft", ok("ValVar2Form"), "PadLeft(v00,\"\")"},
        {"PadRight", ok("ValVar2Form"), "PadRight(v00,\"\")"},
        {"PageNumber", ok("Var1Form"), "PageNumber(v00)"},
        {"Position", ok("ValVar2Form"), "Position(v00,\"\")"},
        {"Power", ok("ValVar2Form"), "Power(v00,\"\")"},
        {"Prefix", ok("ValVar2Form"), "Prefix(v00,\"\")"},
        {"Remark",
         [](LineComposerTest&) {
             // The remark line is "; " followed by the prompt's text.
             return std::vector<Answer>{promptAnswer("Remark", "Enter a remark:", "", QString("Compute totals"))};
         },
         "; Compute totals"},
        {"ReportAddLine", ok("ValVar1Form", [](QWidget* d) { typeInto(d, "ComboBox1", "say \"hi\" now"); }),
         "ReportAddLine(\"say \"hi\" now\")"},
        {"ReportAddList", ok("LBoxForm"), "ReportAddList(List1)"},
        {"ReportClear", none, "ReportClear"},
        {"ReportEncryptStart",
         [keyPath](LineComposerTest&) { return std::vector<Answer>{chooseFile(keyPath)}; },
         QString::fromStdString("ReportEncryptStart(" + kKey1024 + ")")},
        {"ReportEncryptStop", none, "ReportEncryptStop"},
        {"ReportToClipboard", none, "ReportToClipboard"},
        {"ReportToEmail", ok("EMForm", [](QWidget* d) { choose(d, "CB6", "v10"); }),
         "ReportToEmail(\"\",\"\",\"mail\",\"\",\"\",v10)"},
        {"ReportToFile",
         [](LineComposerTest&) {
             // The typed file name comes back wrapped in double quotes as the single parameter.
             return std::vector<Answer>{promptAnswer("ReportToFile", "Default filename:", "", QString("order.txt"))};
         },
         "ReportToFile(\"order.txt\")"},
        {"ReportToListBox", ok("LBoxForm", [](QWidget* d) { choose(d, "ComboBox1", "AList"); }),
         "ReportToListBox(AList)"},
        {"ReportToPrinter", none, "ReportToPrinter"},
        {"Round", ok("ValVar2Form", [](QWidget* d) { typeInto(d, "ComboBox2", "2"); }), "Round(v00,\"2\")"},
        {"RunScript",
         ok("RunScriptForm", [](QWidget* d) { combo(d, "ComboBox1")->setEditText("Totals"); }), "RunScript(Totals)"},
        {"SetComponent",
         ok("SetCompForm", [](QWidget* d) { choose(d, "ComboBox1", "Label1.caption"); choose(d, "ComboBox2", "v03"); }),
         "SetComponent(Label1.caption,v03)"},
        {"SystemClock", ok("SysClockForm", [](QWidget* d) { choose(d, "ComboBox1", "v09"); }),
         "SystemClock(v09,Year)"},
        {"Truncate", ok("ValVar2Form"), "Truncate(v00,\"\")"},
        {"Uppercase", ok("Var1Form"), "Uppercase(v00)"},
    };
    // covered counts cases, and the check after the loop compares that count with the command
    // table's size.
    int covered = 0;
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(c.command);
        // Answers are queued before insert because insert blocks inside each modal's event loop
        // until the modal closes.
        for (Answer& answer : c.answers(*this)) m_answers.then(answer);
        const Composed composed = m_composer.insert(row(c.command), m_context);
        ASSERT_TRUE(composed.line.has_value());
        EXPECT_EQ(*composed.line, c.line);
        // An inserted line never asks for the project to be marked modified. Edits do, as the
        // later tests show.
        EXPECT_FALSE(composed.markModified);
        EXPECT_EQ(m_answers.remaining(), 0);
        ++covered;
    }
    // Adding a command to the table without adding a case here fails this check.
    EXPECT_EQ(covered, static_cast<int>(commandTable().size())) << "a case for every command";
}

// Each command in the list opens a dialog, prompt or file dialog that cancelDialog dismisses, and
// no line may come back.
TEST_F(LineComposerTest, CancelOrAnEmptyAnswerInsertsNothing) {
    const char* commands[] = {"Assign", "GetComponent", "GoToIf", "ReportToEmail", "Label", "Remark", "ReportToFile",
                              "ReportEncryptStart", "RunScript", "ReportAddList"};
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        m_answers.then(cancelDialog());
        const Composed composed = m_composer.insert(row(command), m_context);
        EXPECT_FALSE(composed.line.has_value());
        EXPECT_FALSE(composed.markModified);
    }
    // An empty label name inserts nothing, with no message queued.
    m_answers.then(promptAnswer("Label", "Enter a goto label name:", "", QString()));
    EXPECT_FALSE(m_composer.insert(row("Label"), m_context).line.has_value());
    // Accepting RunScriptForm on its fresh preset, with no script name, inserts nothing.
    m_answers.then(dialogAnswer("RunScriptForm"));
    EXPECT_FALSE(m_composer.insert(row("RunScript"), m_context).line.has_value());
    // Unlike the label and script name, an empty remark still inserts the bare "; " line.
    m_answers.then(promptAnswer("Remark", "Enter a remark:", "", QString()));
    EXPECT_EQ(m_composer.insert(row("Remark"), m_context).line, QString("; "));
}

TEST_F(LineComposerTest, EveryEditedLineComesBackUnchangedOnOk) {
    // The file is named after kKey512's prefix and holds only a plain PublicKey entry. Both matter
    // to the file dialog's preset name and to the key read back.
    const QString keyPath = keyFile("1EDF08E9.fsk", "PublicKey=" + kKey512 + "\r\n");
    const std::string keyLine = "ReportEncryptStart(" + kKey512 + ")";
    const QString lines[] = {
        "Assign(v01,\"abc\")", "Append(v01,v02)", "Copy(v05,\"1\",\"3\")", "CreditCardChecksum(v03)",
        "Message(\"a,b\")", "Message(\"a)b\")", "DefaultEmailProgram(\"a\",v01,\"b\")",
        "GetComponent(v00,Edit1.text)", "SetComponent(Label1.caption,v03)", "GoTo(Again)",
        "GoToIf(v00,<,number,\"10\",Again)", "GoToIf(v00,<>,string,v01,Done)", "SystemClock(v09,Minute)",
        "ReportToEmail(\"\",\"\",\"mail\",\"\",\"\",v10)", "ReportAddList(AList)", "ReportToListBox(List1)",
        "RunScript(Totals)", "; Compute totals", "ReportToFile(\"order.txt\")", QString::fromStdString(keyLine),
        // Hand-written parameters the dialogs cannot offer stay as written.
        "Assign(v01,5)", "Increment(v01,x)", "ReportToFile(v05)", "SystemClock(v01,Century)", "Assign(w1,v02)",
        "RunScript(Gone)", "GoToIf(v00,=>,number,\"1\",Again)",
    };
    // The dialog family comes from the command that splitScriptLine finds, so each line gets the
    // kind of answer its dialog needs.
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        const CommandRow* found = findCommandByName(splitScriptLine(line.toStdString()).command);
        ASSERT_NE(found, nullptr);
        switch (found->dialog) {
        case DialogFamily::RemarkPrompt:
            // The prompt is preset with the remark text without its "; " prefix, and answering the
            // same text must rebuild the line.
            m_answers.then(promptAnswer("Remark", "Enter a remark:", "Compute totals", QString("Compute totals")));
            break;
        case DialogFamily::FileNamePrompt: {
            // A quoted file name is shown without quotes, and a variable is shown bare. Answering
            // exactly what is shown must give back the original line, quoted or not.
            const QString shown = line.contains('"') ? "order.txt" : "v05";
            m_answers.then(promptAnswer("ReportToFile", "Default filename:", shown, shown));
            break;
        }
        case DialogFamily::PublicKeyFile: {
            auto seen = std::make_shared<SeenFileDialog>();
            m_answers.then([seen, keyPath](QWidget* modal) {
                // The file dialog must preset the key file's name and carry the caption shown,
                // before the key file is chosen.
                auto* name = modal->findChild<QLineEdit*>("fileNameEdit");
                ASSERT_NE(name, nullptr);
                EXPECT_EQ(name->text(), "1EDF08E9.fsk");
                EXPECT_EQ(modal->windowTitle(), "Select public key file");
                chooseFile(keyPath)(modal);
            });
            break;
        }
        default:
            // Every other family is accepted with Ok and no field touched, so the line must
            // rebuild from the presets alone.
            m_answers.then([](QWidget* modal) { clickOkOf(modal); });
            break;
        }
        // Every edit accepted with Ok asks for the project to be marked modified, even when the
        // line is unchanged. The hand-written lines prove that values no dialog entry offers are
        // kept as written.
        const Composed composed = m_composer.edit(line, m_context);
        EXPECT_EQ(composed.line, line);
        EXPECT_TRUE(composed.markModified);
    }
}

TEST_F(LineComposerTest, EditingPresetsTheFieldsFromTheLine) {
    m_answers.then([](QWidget* d) {
        // The caption keeps the line's own spelling ASSIGN. The help label is empty for that
        // spelling, while the next edit, spelled Assign, shows the help text.
        EXPECT_EQ(d->windowTitle(), "ASSIGN");
        EXPECT_EQ(d->findChild<QLabel*>("HelpLabel")->text(), "");
        EXPECT_EQ(combo(d, "ComboBox1")->currentText(), "v01");
        EXPECT_EQ(combo(d, "ComboBox2")->currentText(), "v02");
        clickOkOf(d);
    });
    // The variable V01 is shown and written back as v01, and the command keeps the line's
    // capitals.
    EXPECT_EQ(m_composer.edit("ASSIGN(V01,v02)", m_context).line, QString("ASSIGN(v01,v02)"));

    m_answers.then([](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), "Assign");
        EXPECT_EQ(d->findChild<QLabel*>("HelpLabel")->text(), "Assign value/variable to destination variable");
        EXPECT_EQ(combo(d, "ComboBox2")->currentText(), "abc");
        // "abc" matches no entry, so it sits in the edit text with no current index, and the value
        // is then replaced by choosing v02.
        EXPECT_EQ(combo(d, "ComboBox2")->currentIndex(), -1);
        choose(d, "ComboBox2", "v02");
        clickOkOf(d);
    });
    EXPECT_EQ(m_composer.edit("Assign(v01,\"abc\")", m_context).line, QString("Assign(v01,v02)"));

    // The labels offered are the working lines' own, inserted ones included.
    m_answers.then([](QWidget* d) {
        QStringList offered;
        for (int i = 0; i < combo(d, "ComboBox5")->count(); ++i) offered << combo(d, "ComboBox5")->itemText(i);
        EXPECT_EQ(offered, (QStringList{"Again", "Done"}));
        // STRING in the line is preset as the entry string, and DONE as the label Done, which is
        // how they are written back. Focus starts on Ok for this dialog.
        EXPECT_EQ(combo(d, "ComboBox3")->currentText(), "string");
        EXPECT_EQ(d->focusWidget(), d->findChild<QPushButton*>("OkButton"));
        clickOkOf(d);
    });
    EXPECT_EQ(m_composer.edit("gotoif(v01,>,STRING,\"x\",DONE)", m_context).line,
              QString("gotoif(v01,>,string,\"x\",Done)"));
}

TEST_F(LineComposerTest, MessagesForLinesThatCannotBeEdited) {
    struct Case {
        QString line;
        QMessageBox::Icon icon;
        QString text;
    };
    // Only a line with parentheses is checked against the command table. Foo(v00) is unrecognized,
    // while a bare Foo, like bare Exit or Assign, just has no editable parameters.
    const Case cases[] = {
        {"Exit", QMessageBox::Information, "No editable parameters for this command"},
        {"Assign", QMessageBox::Information, "No editable parameters for this command"},
        {"Foo(v00)", QMessageBox::Critical, "Foo is unrecognized command"},
        {"Foo", QMessageBox::Information, "No editable parameters for this command"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        // SeenBox is fresh per case, so count shows that exactly one message box opened for that
        // line.
        SeenBox seen;
        m_answers.then(clickOk(seen));
        const Composed composed = m_composer.edit(c.line, m_context);
        EXPECT_FALSE(composed.line.has_value());
        EXPECT_FALSE(composed.markModified);
        EXPECT_EQ(seen.count, 1);
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.text, c.text);
    }
    // The end line, and Exit() which has parentheses: nothing to show, the
    // line stays and the project is marked modified.
    EXPECT_EQ(m_composer.edit("", m_context).line, std::nullopt);
    const Composed exitLine = m_composer.edit("Exit()", m_context);
    EXPECT_FALSE(exitLine.line.has_value());
    EXPECT_TRUE(exitLine.markModified);
}

TEST_F(LineComposerTest, LabelNamesAreCheckedWithTheirMessages) {
    struct Case {
        QString answer;
        QMessageBox::Icon icon;
        QString text;
    };
    // The first answer is 21 characters, one over the limit. The third clashes with the label
    // Again regardless of case, and that clash is shown as Information rather than Critical.
    const Case cases[] = {
        {"abcdefghijklmnopqrstu", QMessageBox::Critical, "Labels must be from 1 to 20 characters"},
        {"two words", QMessageBox::Critical, "Only letters and numbers allowed in labels"},
        {"again", QMessageBox::Information, "Label \"again\" already used in this script."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        SeenBox seen;
        // The answers run in queue order: first the prompt, then the message box that its refused
        // answer brings up.
        m_answers.then(promptAnswer("Label", "Enter a goto label name:", "", c.answer)).then(clickOk(seen));
        EXPECT_FALSE(m_composer.insert(row("Label"), m_context).line.has_value());
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.text, c.text);
    }
    // A trailing blank after the label line does not let a duplicate in.
    m_context.workingLines << "Label(Trail) ";
    SeenBox seen;
    // TRAIL clashes with Label(Trail) despite the case difference and the line's trailing blank.
    m_answers.then(promptAnswer("Label", "Enter a goto label name:", "", QString("TRAIL"))).then(clickOk(seen));
    EXPECT_FALSE(m_composer.insert(row("Label"), m_context).line.has_value());
    EXPECT_EQ(seen.text, "Label \"TRAIL\" already used in this script.");

    // Renaming: the edited line does not clash with itself, another does;
    // Cancel keeps the line without a word.
    m_context.editedLine = 0;
    m_answers.then(promptAnswer("Label", "Enter a goto label name:", "Again", QString("AGAIN")));
    EXPECT_EQ(m_composer.edit("Label(Again)", m_context).line, QString("Label(AGAIN)"));
    SeenBox clash;
    m_answers.then(promptAnswer("Label", "Enter a goto label name:", "Again", QString("Done"))).then(clickOk(clash));
    const Composed refused = m_composer.edit("Label(Again)", m_context);
    EXPECT_FALSE(refused.line.has_value());
    EXPECT_TRUE(refused.markModified);
    EXPECT_EQ(clash.text, "Label \"Done\" already used in this script.");
    // Cancelling the prompt shows no message box, yet markModified is still set.
    m_answers.then(promptAnswer("Label", "Enter a goto label name:", "Again", std::nullopt));
    const Composed cancelled = m_composer.edit("Label(Again)", m_context);
    EXPECT_FALSE(cancelled.line.has_value());
    EXPECT_TRUE(cancelled.markModified);
}

TEST_F(LineComposerTest, RequiredChoicesKeepTheDialogOpen) {
    struct Case {
        const char* command;
        const char* form;
        QString text;  // empty: no message
    };
    // With no components and no working lines, the property and label choice lists are empty, so a
    // required choice cannot be made.
    m_project.components.clear();
    m_context.workingLines.clear();
    const Case cases[] = {
        {"GetComponent", "GetCompForm", "No component property selected"},
        {"SetComponent", "SetCompForm", "No component property selected"},
        {"GoTo", "GotoForm", "No label selected"},
        {"GoToIf", "GoToIfForm", "No label selected"},
        {"ReportAddList", "LBoxForm", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        SeenBox seen;
        bool stillOpen = false;
        // c is captured by reference and read later inside the timer, which runs within this same
        // iteration. form is copied.
        m_answers.then([&, form = c.form](QWidget* d) {
            EXPECT_EQ(d->objectName(), form);
            // accept is queued, so it runs from the dialog's own event loop after this answer
            // returns, while the message box and reopened answers wait their turn.
            QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
            // For ReportAddList no message box opens. A 50 ms timer, tied to d so it cannot fire
            // after d is gone, records that the dialog stayed open and then rejects it.
            if (c.text.isEmpty()) QTimer::singleShot(50, d, [&, d] { stillOpen = d->isVisible(); qobject_cast<QDialog*>(d)->reject(); });
        });
        // Message cases queue Ok for the box, then reopened, which sees the same dialog still
        // showing and rejects it.
        if (!c.text.isEmpty()) m_answers.then(clickOk(seen)).then(reopened(stillOpen));
        EXPECT_FALSE(m_composer.insert(row(c.command), m_context).line.has_value());
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(seen.count, c.text.isEmpty() ? 0 : 1);
        EXPECT_EQ(seen.text, c.text);
    }
}

TEST_F(LineComposerTest, ValuesWhoseQuotesWouldSplitTheLineAreRefused) {
    // Each value mixes double quotes so that, written inside the quoted parameter, it would close
    // the quote early. The first value would even make the line seem to gain a parameter.
    const QString values[] = {"a\",\"b", "a\"b", "\"x"};
    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        SeenBox seen;
        bool stillOpen = false;
        // The sequence is: type the value, queue accept, answer the Critical box with Ok, then
        // find the dialog reopened and cancel it.
        m_answers
            .then([&](QWidget* d) {
                typeInto(d, "ComboBox2", value);
                QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
            })
            .then(clickOk(seen))
            .then(reopened(stillOpen));
        EXPECT_FALSE(m_composer.insert(row("Assign"), m_context).line.has_value());
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(seen.icon, QMessageBox::Critical);
        EXPECT_EQ(seen.text, "The value " + value + " cannot be written into the line: its double quotes would end it early");
    }
    SeenBox seen;
    // The file name prompt refuses the same kind of value. The prompt is not reopened, so only the
    // box is answered.
    m_answers.then(promptAnswer("ReportToFile", "Default filename:", "", QString("a\",\"b"))).then(clickOk(seen));
    EXPECT_FALSE(m_composer.insert(row("ReportToFile"), m_context).line.has_value());
    EXPECT_EQ(seen.text, "The file name a\",\"b cannot be written into the line");
}

TEST_F(LineComposerTest, TypedMailFieldsShowTheirQuotesOnOk) {
    QString shownServer;
    m_answers.then([&](QWidget* d) {
        typeInto(d, "CB1", "Shop");
        clickOkOf(d);
        // CB3 is read after Ok, which hides the dialog but leaves its widgets alive. The server
        // field now shows its default with the quotes it is written with.
        shownServer = combo(d, "CB3")->currentText();
    });
    // The typed name is quoted and the server keeps its default "mail". CB6 was left unchosen, so
    // the last parameter is an empty quoted value.
    EXPECT_EQ(m_composer.insert(row("ReportToEmail"), m_context).line,
              QString("ReportToEmail(\"Shop\",\"\",\"mail\",\"\",\"\",\"\")"));
    EXPECT_EQ(shownServer, "\"mail\"");
}

TEST_F(LineComposerTest, KeyFilesThatHoldNoValidKeyGiveAnErrorAndNoLine) {
    // bad holds a key of 127 'A' characters followed by ')', which is refused as not valid. none
    // has no public key entry at all.
    const QString bad = keyFile("bad.fsk", "PublicKey=" + std::string(127, 'A') + ")\r\n");
    const QString none = keyFile("none.fsk", "Version=FS12\r\n");
    // This file has two key entries and no final line ending. The expected line carries the first
    // entry's 64 characters, not kKey512.
    const QString first = keyFile("two.fsk", "PublicKeyX25519=" + std::string(64, 'a') + "\r\nPublicKey=" + kKey512);
    const std::pair<QString, QString> cases[] = {
        {bad, "The public key in " + bad + " is not valid"},
        {none, none + " holds no public key"},
    };
    for (const auto& [path, text] : cases) {
        SCOPED_TRACE(path.toStdString());
        SeenBox seen;
        // Each failing file is chosen, then the Critical box answered. The expected text names the
        // chosen path.
        m_answers.then(chooseFile(path)).then(clickOk(seen));
        EXPECT_FALSE(m_composer.insert(row("ReportEncryptStart"), m_context).line.has_value());
        EXPECT_EQ(seen.icon, QMessageBox::Critical);
        EXPECT_EQ(seen.text, text);
    }
    SeenFileDialog seen;
    // Passing &seen records the file dialog's settings, which are checked after the insert.
    m_answers.then(chooseFile(first, &seen));
    EXPECT_EQ(m_composer.insert(row("ReportEncryptStart"), m_context).line,
              QString::fromStdString("ReportEncryptStart(" + std::string(64, 'a') + ")"));
    EXPECT_EQ(seen.objectName, "OpenDialog1");
    EXPECT_EQ(seen.nameFilters, (QStringList{"Public key files (*.fsk)", "All files (*)"}));
    EXPECT_EQ(seen.defaultSuffix, "fsk");
    EXPECT_EQ(seen.fileMode, QFileDialog::ExistingFile);
}

TEST_F(LineComposerTest, FocusWhenShown) {
    // Dialogs that start with a choice list, such as the property and label pickers, focus Ok. The
    // others focus their first field.
    const std::pair<const char*, const char*> cases[] = {
        {"Length", "ComboBox1"},      {"Message", "ComboBox1"}, {"Assign", "ComboBox1"}, {"Copy", "ComboBox1"},
        {"GetComponent", "OkButton"}, {"SetComponent", "OkButton"}, {"GoToIf", "OkButton"}, {"SystemClock", "ComboBox1"},
        {"ReportToEmail", "CB1"},     {"DefaultEmailProgram", "cb1"},
    };
    for (const auto& [command, focused] : cases) {
        SCOPED_TRACE(command);
        QString seen;
        m_answers.then([&seen](QWidget* d) {
            // With no focus widget, seen stays empty and fails against the expected name.
            seen = d->focusWidget() != nullptr ? d->focusWidget()->objectName() : QString();
            // A combo box's own line edit stands for it.
            if (d->focusWidget() != nullptr && qobject_cast<QComboBox*>(d->focusWidget()->parentWidget()))
                seen = d->focusWidget()->parentWidget()->objectName();
            // The dialog is rejected right after focus is read, so no line results.
            qobject_cast<QDialog*>(d)->reject();
        });
        m_composer.insert(row(command), m_context);
        EXPECT_EQ(seen, focused);
    }
}

TEST_F(LineComposerTest, RunScriptShowsTheScriptItNames) {
    // A second script, totals, differs from Totals only in case. The first two cases show that an
    // exact spelling is preferred.
    m_project.scripts.push_back({"totals", {}});
    const std::pair<const char*, const char*> cases[] = {
        {"RunScript(totals)", "totals"}, {"RunScript(Totals)", "Totals"}, {"RunScript(CHECK)", "Check"},
        {"RunScript(Gone)", "Gone"},
    };
    // CHECK is shown in the project's spelling, Check, and the unknown Gone as written. Each
    // dialog is rejected, which keeps the line yet still asks for the modified mark.
    for (const auto& [line, shown] : cases) {
        SCOPED_TRACE(line);
        QString seen;
        m_answers.then([&seen](QWidget* d) {
            seen = combo(d, "ComboBox1")->currentText();
            qobject_cast<QDialog*>(d)->reject();
        });
        const Composed composed = m_composer.edit(line, m_context);
        EXPECT_EQ(seen, shown);
        EXPECT_FALSE(composed.line.has_value());
        EXPECT_TRUE(composed.markModified);
    }
}

TEST_F(LineComposerTest, ScriptNamesAndKeysThatCannotGoIntoALineAreRefused) {
    SeenBox seen;
    // setEditText puts a name containing ')' straight into the edit text. The composer must refuse
    // it with a message naming the text.
    m_answers.then(dialogAnswer("RunScriptForm", [](QWidget* d) { combo(d, "ComboBox1")->setEditText("a)b"); }))
        .then(clickOk(seen));
    EXPECT_FALSE(m_composer.insert(row("RunScript"), m_context).line.has_value());
    EXPECT_EQ(seen.text, "The script name a)b cannot be written into the line");

    // Editing a key line with a file that holds no key keeps the line.
    const QString none = keyFile("none.fsk", "Version=FS12\r\n");
    SeenBox error;
    m_answers.then(chooseFile(none)).then(clickOk(error));
    const Composed composed = m_composer.edit(QString::fromStdString("ReportEncryptStart(" + kKey512 + ")"), m_context);
    EXPECT_FALSE(composed.line.has_value());
    EXPECT_TRUE(composed.markModified);
    EXPECT_EQ(error.text, none + " holds no public key");
}

// Every line of the example order form, opened in its dialog and accepted
// unchanged, comes back exactly as the example writes it.
TEST_F(LineComposerTest, TheExampleScriptsComeBackUnchangedThroughTheirDialogs) {
    // FORMSMITH_EXAMPLES must name the examples folder when this test is built.
    QFile example(QString(FORMSMITH_EXAMPLES) + "/order-form.fss");
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    const ReadResult read = readProjectText(example.readAll().toStdString());
    ASSERT_TRUE(read.ok()) << read.error;
    m_project = read.model;
    int edited = 0;
    for (const ScriptRecord& script : m_project.scripts) {
        // Each script's lines become the working lines, so labels are offered, and checked for
        // clashes, per script.
        m_context.workingLines.clear();
        for (const std::string& line : script.lines) m_context.workingLines << QString::fromStdString(line);
        for (int i = 0; i < m_context.workingLines.size(); ++i) {
            const QString line = m_context.workingLines[i];
            SCOPED_TRACE(script.name + ": " + line.toStdString());
            const SplitLine split = splitScriptLine(line.toStdString());
            const CommandRow* command = findCommandByName(split.command);
            ASSERT_NE(command, nullptr);
            // editedLine marks the line being edited, so a Label line accepted unchanged does not
            // clash with itself.
            m_context.editedLine = i;
            SeenBox box;
            // Lines with no parentheses expect the no-parameters box. Remarks start with ";" and
            // have none, yet they open the prompt, so they are excluded here.
            if (command->keyword != ";" && !split.hasParentheses) {
                m_answers.then(clickOk(box));
            } else if (command->dialog == DialogFamily::PublicKeyFile) {
                // A fresh key file holds the line's own parameter as a PublicKey1536 entry, so
                // choosing it must rebuild the same line.
                m_answers.then(chooseFile(keyFile("merchant.fsk", "PublicKey1536=" + split.parameter(1) + "\r\n")));
            } else {
                m_answers.then([](QWidget* modal) {
                    if (auto* prompt = qobject_cast<QInputDialog*>(modal)) {
                        // Prompts are accepted on their preset text, and every other dialog is
                        // accepted with Ok and no field changed.
                        prompt->accept();
                        return;
                    }
                    clickOkOf(modal);
                });
            }
            const Composed composed = m_composer.edit(line, m_context);
            // A line that showed the no-parameters box is skipped, after its exact text is
            // checked, and is not counted.
            if (box.count > 0) {
                EXPECT_EQ(box.text, "No editable parameters for this command");
                continue;
            }
            EXPECT_EQ(composed.line, line);
            ++edited;
        }
    }
    // Over 200 lines must have gone through a dialog.
    EXPECT_GT(edited, 200);
}

TEST_F(LineComposerTest, RemarksKeepTheirWholeText) {
    const QString longText(400, 'r');
    m_answers.then(promptAnswer("Remark", "Enter a remark:", "abc", QString("abc")));
    // ";abc" is preset as abc and written back with the single space after the semicolon: "; abc".
    EXPECT_EQ(m_composer.edit(";abc", m_context).line, QString("; abc"));
    m_answers.then(promptAnswer("Remark", "Enter a remark:", longText, longText));
    // A 400-character remark must pass through the prompt and the line whole, with no cut to a
    // length limit.
    EXPECT_EQ(m_composer.edit("; " + longText, m_context).line, "; " + longText);
}


}  // namespace
}  // namespace formsmith::test
