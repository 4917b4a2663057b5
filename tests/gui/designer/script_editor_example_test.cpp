// The example order form's scripts rebuilt in the script editor through its
// prompts and dialogs alone, as a merchant who never saw the line syntax
// would: each script made with New, each line composed by choosing its
// command and answering the command's dialog. The scripts stored equal the
// example's, line for line.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "apps/designer/dialogs/run_script_dialog.h"
#include "apps/designer/document/design_document.h"
#include "apps/designer/editor/dialog_families.h"
#include "apps/designer/editor/parameter_dialog.h"
#include "apps/designer/editor/script_editor_window.h"
#include "core/project/project_reader.h"
#include "core/script/command_table.h"
#include "core/script/script_line.h"
#include "tests/support/gui/modal_answerer.h"

namespace formsmith {
namespace {

using test::ModalAnswerer;

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Drops the first and last characters of any string at least two long without checking what they
// are, so a quoted parameter loses its quotes; a string of zero or one character passes through
// unchanged.
QString unquoted(const std::string& p) { return qs(p.size() >= 2 ? p.substr(1, p.size() - 2) : p); }

// The key file a merchant would pick: the key's line as the designer's key
// files write it.
QString writeKeyFile(const QTemporaryDir& dir, const std::string& key) {
    // The entry name is picked by the key text's length alone; any length not listed falls back to
    // the plain "PublicKey=" entry.
    const char* entry = key.size() == 64    ? "PublicKeyX25519="
                        : key.size() == 192 ? "PublicKey768="
                        : key.size() == 256 ? "PublicKey1024="
                        : key.size() == 384 ? "PublicKey1536="
                                            : "PublicKey=";
    // Every key line writes the same file name in the same directory, so each key file replaces
    // the one written for the previous key line before its own dialog is answered.
    const QString path = dir.filePath("merchant.fsk");
    QFile file(path);
    // EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in functions
    // returning void, and this one returns the path.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // One section header and one entry, each ended by CR LF.
    file.write(QByteArray("[Keys]\r\n") + entry + QByteArray::fromStdString(key) + "\r\n");
    return path;
}

// What the merchant does in the dialog or prompt that composes `line`.
ModalAnswerer::Answer answerFor(const std::string& line, const DialogRow& spec, const QString& keyFile) {
    // The line is parsed here, and the lambda copies the parse result, the dialog row and the key
    // path, so the answer still holds them when the dialog opens later inside the editor's click.
    const ParsedLine parsed = parseScriptLine(line);
    return [=](QWidget* modal) {
        SCOPED_TRACE(line);
        switch (spec.via) {
        case DialogVia::ParameterDialog: {
            auto* dialog = qobject_cast<ParameterDialog*>(modal);
            ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
            // Field i takes parameter i + 1 because parameters are numbered from 1, as
            // parameter(1) is the first elsewhere in this file.
            for (int i = 0; i < spec.fieldCount; ++i) {
                QComboBox* box = dialog->field(i);
                const std::string& p = parsed.parameter(i + 1);
                const FieldSpec& field = spec.fields[static_cast<std::size_t>(i)];
                // A quoted value is typed rather than chosen: select-all and Backspace clear the
                // editable box, then the text goes in without its quotes, so "5" in quotes is
                // typed as 5. The stored line must still equal the example's, so the dialog has to
                // put the quotes back.
                if (field.kind == FieldKind::Value && !p.empty() && p.front() == '"') {
                    box->lineEdit()->selectAll();
                    QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
                    QTest::keyClicks(box->lineEdit(), unquoted(p));
                } else if (!p.empty()) {
                    const int index = box->findText(qs(p), Qt::MatchFixedString | Qt::MatchCaseSensitive);
                    ASSERT_GE(index, 0) << "field " << i << " offers no " << p;
                    box->setCurrentIndex(index);
                    // setCurrentIndex does not emit activated, which Qt sends only for user
                    // choices, so it is emitted by hand to make the dialog react as to a click.
                    emit box->activated(index);
                }
            }
            dialog->accept();
            return;
        }
        case DialogVia::ScriptName: {
            auto* dialog = qobject_cast<designer::RunScriptDialog*>(modal);
            ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
            dialog->setText(qs(parsed.parameter(1)));
            dialog->accept();
            return;
        }
        case DialogVia::LabelPrompt:
        case DialogVia::RemarkPrompt:
        case DialogVia::FileNamePrompt: {
            auto* box = qobject_cast<QInputDialog*>(modal);
            ASSERT_NE(box, nullptr) << modal->metaObject()->className();
            QString answer = qs(parsed.parameter(1));
            // A remark's answer is everything after the line's first two characters, not a parsed
            // parameter.
            if (spec.via == DialogVia::RemarkPrompt) answer = qs(line.substr(2));
            // A file name is asked for without its enclosing characters, which the editor has to
            // add back for the stored line to match.
            if (spec.via == DialogVia::FileNamePrompt) answer = unquoted(parsed.parameter(1));
            box->setTextValue(answer);
            box->accept();
            return;
        }
        case DialogVia::PublicKeyFile: {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
            dialog->selectFile(keyFile);
            static_cast<QDialog*>(dialog)->accept();  // the Open button
            return;
        }
        case DialogVia::Nothing:
            // compose queues no answer for commands whose row says Nothing, so this only runs if
            // answerFor is given such a row; the modal is closed so the event loop does not hang
            // on it.
            ADD_FAILURE() << "a dialog for a command without parameters";
            modal->close();
            return;
        }
    };
}

// The lines of the project text's script blocks, in order.
std::vector<std::string> scriptBlocks(const std::string& text) {
    // Lines are split on LF only, so any CR stays at a line's end; both texts compared go through
    // the same split, so that does not matter.
    std::vector<std::string> blocks;
    bool inScript = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        // Each line starting "control=" opens a new section, and the lines are kept only while the
        // latest one starts "control=script"; the opening line is kept with its block, and lines
        // before the first control= line are dropped.
        if (line.rfind("control=", 0) == 0) inScript = line.rfind("control=script", 0) == 0;
        if (inScript) blocks.push_back(line);
        start = end + 1;
    }
    return blocks;
}

TEST(ScriptEditorExample, RebuildsEveryScriptThroughTheDialogsAlone) {
    QFile source(QStringLiteral(FORMSMITH_EXAMPLES "/order-form.fss"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const ReadResult example = readProjectText(source.readAll().toStdString(), ReadOptions{ReaderMode::Designer});
    ASSERT_TRUE(example.ok()) << example.error;
    // An example without scripts would pass with nothing rebuilt.
    ASSERT_FALSE(example.model.scripts.empty());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // The project keeps everything of the example but its scripts, so only the scripts are rebuilt
    // and the final text can differ only there.
    ProjectModel bare = example.model;
    bare.scripts.clear();
    DesignDocument document;
    document.reset(bare);
    ScriptEditorWindow editor(&document);
    editor.prepare();
    editor.show();
    auto* commands = editor.findChild<QListWidget*>("ListBox1");
    auto* lines = editor.findChild<QListWidget*>("ListBox2");
    auto* insert = editor.findChild<QToolButton*>("InsertBtn");

    const auto compose = [&](const std::string& line, int row) {
        SCOPED_TRACE(line);
        const ParsedLine parsed = parseScriptLine(line);
        const CommandRow* command = findCommand(parsed.command);
        ASSERT_NE(command, nullptr);
        const DialogRow& spec = dialogRow(command->dialog);
        QString keyFile;
        if (spec.via == DialogVia::PublicKeyFile) keyFile = writeKeyFile(dir, parsed.parameter(1));
        ModalAnswerer answers;
        // The answer is queued before the click because the dialog opens modally inside
        // insert->click() and blocks until it is answered.
        if (spec.via != DialogVia::Nothing) answers.then(answerFor(line, spec, keyFile));
        // The merchant clicks the line to insert above, then the command.
        QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, lines->visualItemRect(lines->item(row)).center());
        // The command's row is its index in the command table, taken as a pointer difference,
        // because the list shows the table in its own order.
        const int index = static_cast<int>(command - commandTable().data());
        // The item is scrolled into view first, since a click at a rectangle outside the viewport
        // would miss it.
        commands->scrollToItem(commands->item(index));
        QTest::mouseClick(commands->viewport(), Qt::LeftButton, {},
                          commands->visualItemRect(commands->item(index)).center());
        insert->click();
        // No answers left means the command's dialog did open; an empty unexpected list means no
        // other modal opened.
        EXPECT_EQ(answers.remaining(), 0);
        EXPECT_TRUE(answers.unexpected().isEmpty()) << answers.unexpected().join("; ").toStdString();
    };

    for (const ScriptRecord& script : example.model.scripts) {
        SCOPED_TRACE(script.name);
        {
            ModalAnswerer named;
            named.then([&](QWidget* modal) {
                auto* box = qobject_cast<QInputDialog*>(modal);
                ASSERT_NE(box, nullptr);
                box->setTextValue(qs(script.name));
                box->accept();
            });
            editor.newScript();
            ASSERT_EQ(named.remaining(), 0);
        }
        // currentScript gives the new script's index in the document's model, used below to read
        // back its stored lines.
        const int current = editor.currentScript();
        ASSERT_GE(current, 0);
        // Labels first, so every jump finds its label in the dialog's list;
        // then every other line above the line that follows it.
        for (const std::string& line : script.lines)
            if (parseScriptLine(line).command == "label") compose(line, lines->count() - 1);
        for (std::size_t i = 0; i < script.lines.size(); ++i)
            if (parseScriptLine(script.lines[i]).command != "label") compose(script.lines[i], static_cast<int>(i));
        EXPECT_EQ(document.model().scripts[static_cast<std::size_t>(current)].lines, script.lines);
    }
    // The counts are asserted first so the pairwise loop below never reads past the rebuilt
    // scripts.
    ASSERT_EQ(document.model().scripts.size(), example.model.scripts.size());
    for (std::size_t i = 0; i < example.model.scripts.size(); ++i) {
        SCOPED_TRACE(example.model.scripts[i].name);
        // Whole records are compared, so names must match as well as lines.
        EXPECT_EQ(document.model().scripts[i], example.model.scripts[i]);
    }
    // The saved text's script blocks are the example's.
    DesignDocument original;
    // A second document holds the untouched example to produce the reference text.
    original.reset(example.model);
    EXPECT_EQ(scriptBlocks(document.projectText()), scriptBlocks(original.projectText()));
}

}  // namespace
}  // namespace formsmith
