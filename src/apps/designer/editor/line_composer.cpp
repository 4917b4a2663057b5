// The script editor's line composer: inserting a command through its
// dialog or prompt, and editing a line through the same dialog preset from it.
#include "apps/designer/editor/line_composer.h"

#include <map>

#include <QFileDialog>
#include <QPointer>

#include "apps/designer/dialogs/input_box.h"
#include "apps/designer/dialogs/run_script_dialog.h"
#include "apps/designer/editor/dialog_families.h"
#include "apps/designer/editor/parameter_dialog.h"
#include "core/script/script_vocabulary.h"

namespace formsmith {

namespace {

// Converts with an explicit length, so a view need not end in a terminator.
QString qstr(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QStringList qlist(const std::vector<std::string>& items) {
    QStringList list;
    for (const std::string& item : items) list << QString::fromStdString(item);
    return list;
}

std::vector<std::string> stdLines(const QStringList& lines) {
    std::vector<std::string> result;
    result.reserve(static_cast<std::size_t>(lines.size()));
    for (const QString& line : lines) result.push_back(line.toStdString());
    return result;
}

// Looks for the same three characters isStorableLine refuses, so a composed line cannot be refused
// later for a break.
bool breaksLine(const QString& text) { return text.contains(QChar('\0')) || text.contains('\r') || text.contains('\n'); }

// The line `command(parameters)`, when it reads back with the same parameters.
std::optional<QString> lineOf(const QString& command, const QStringList& parameters) {
    // Returns nullopt without a message when any parameter holds a break. Each caller decides
    // whether to report it.
    std::vector<std::string> written;
    for (const QString& p : parameters) {
        if (breaksLine(p)) return std::nullopt;
        written.push_back(p.toStdString());
    }
    // A parameter set that would read back differently is dropped rather than written. Only then
    // is the line put into its canonical form.
    if (!readsBackTheSame(command.toStdString(), written)) return std::nullopt;
    return QString::fromStdString(canonicalLine(command.toStdString(), written));
}

// Insert and edit share these captions and prompts, so both show the same prompt for a family.
constexpr const char* kLabelCaption = "Label";
constexpr const char* kLabelPrompt = "Enter a goto label name:";
constexpr const char* kRemarkCaption = "Remark";
constexpr const char* kRemarkPrompt = "Enter a remark:";
constexpr const char* kFileCaption = "ReportToFile";
constexpr const char* kFilePrompt = "Default filename:";

}  // namespace

// Each dialog is built on first use and kept for reuse. The QPointers turn null if Qt deletes a
// dialog along with its parent.
struct LineComposer::Dialogs {
    std::map<DialogFamily, QPointer<ParameterDialog>> parameters;
    QPointer<designer::RunScriptDialog> runScript;
    QPointer<QFileDialog> keyFile;
};

LineComposer::LineComposer(QWidget* parent) : m_parent(parent), m_dialogs(std::make_unique<Dialogs>()) {}

// For a dialog already gone, data() is null, and deleting a null pointer does nothing.
LineComposer::~LineComposer() {
    for (auto& [family, dialog] : m_dialogs->parameters) delete dialog.data();
    delete m_dialogs->runScript.data();
    delete m_dialogs->keyFile.data();
}

void LineComposer::refuse(const QString& text) { showEditorMessage(m_parent, QMessageBox::Critical, text); }

// Fetches or builds this family's dialog, sets its names, fills its choice lists, presets the
// fields and runs it modally. The answer is then passed through lineOf.
std::optional<QString> LineComposer::fromDialog(const CommandRow& row, const QString& command,
                                                const QStringList& presets, const LineContext& context) {
    const DialogRow& spec = dialogRow(row.dialog);
    // The first lookup for a family creates a null entry, which is then filled once with the
    // dialog.
    QPointer<ParameterDialog>& dialog = m_dialogs->parameters[row.dialog];
    if (dialog.isNull()) dialog = new ParameterDialog(spec, m_parent);
    // A row with no fixed caption takes the command's name and its dialog help instead.
    if (spec.caption == nullptr) {
        // The help is found only for the name exactly as the catalogue spells it.
        dialog->setCommand(command, qstr(dialogHelpFor(command.toStdString())));
    }
    dialog->setCommandName(command);
    const ProjectModel empty;
    // With no project, the property and list-box lists are built from a default-constructed model.
    const ProjectModel& project = context.project != nullptr ? *context.project : empty;
    // Lists are refilled on every call, and only for the lists this family's fields actually use,
    // since labels and components change between uses.
    for (int i = 0; i < spec.fieldCount; ++i) {
        switch (spec.fields[static_cast<std::size_t>(i)].list) {
        case ChoiceList::Labels:
            dialog->setChoices(ChoiceList::Labels, qlist(labelNames(stdLines(context.workingLines))));
            break;
        case ChoiceList::GetProperties:
            dialog->setChoices(ChoiceList::GetProperties, qlist(componentPropertyList(project, PropertyAccess::Read)));
            break;
        case ChoiceList::SetProperties:
            dialog->setChoices(ChoiceList::SetProperties, qlist(componentPropertyList(project, PropertyAccess::Set)));
            break;
        case ChoiceList::ListBoxes:
            dialog->setChoices(ChoiceList::ListBoxes, qlist(listBoxNames(project)));
            break;
        default:
            break;
        }
    }
    dialog->preset(presets);
    // Watching the dialog detects its deletion during exec(); in that case nothing is read from
    // it.
    QPointer<ParameterDialog> watched = dialog;
    if (dialog->exec() != QDialog::Accepted || watched.isNull()) return std::nullopt;
    // If the chosen parameters would not read back the same, this returns nullopt and shows no
    // message.
    return lineOf(command, dialog->parameters());
}

std::optional<QString> LineComposer::fromScriptName(const QString& command, const QString& preset,
                                                    const LineContext& context) {
    if (m_dialogs->runScript.isNull()) m_dialogs->runScript = new designer::RunScriptDialog(m_parent);
    designer::RunScriptDialog* dialog = m_dialogs->runScript;
    QStringList names;
    if (context.project != nullptr)
        for (const ScriptRecord& script : context.project->scripts) names << QString::fromStdString(script.name);
    dialog->setScriptNames(names);
    // The script the line names: the one spelled exactly so, else one that
    // differs only in letter case, else the name as written.
    QString shown = preset;
    // For example, with names {"Total"}, a preset "total" shows "Total", while a preset "Sum"
    // shows "Sum" as written.
    if (!names.contains(preset)) {
        for (const QString& name : names) {
            if (name.compare(preset, Qt::CaseInsensitive) == 0) {
                shown = name;
                break;
            }
        }
    }
    dialog->setText(shown);
    QPointer<designer::RunScriptDialog> watched = dialog;
    if (dialog->exec() != QDialog::Accepted || watched.isNull()) return std::nullopt;
    const QString name = dialog->result();
    // An accepted dialog with an empty name still gives no line.
    if (name.isEmpty()) return std::nullopt;
    std::optional<QString> line = lineOf(command, {name});
    if (!line) refuse(QString("The script name %1 cannot be written into the line").arg(name));
    return line;
}

std::optional<QString> LineComposer::fromKeyFile(const QString& command, const QString& proposedFile) {
    // The file dialog is built once, drawn by Qt rather than the platform, and accepts only an
    // existing file.
    if (m_dialogs->keyFile.isNull()) {
        auto* dialog = new QFileDialog(m_parent, "Select public key file", QString(),
                                       "Public key files (*.fsk);;All files (*)");
        dialog->setObjectName("OpenDialog1");
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setDefaultSuffix("fsk");
        m_dialogs->keyFile = dialog;
    }
    QFileDialog* dialog = m_dialogs->keyFile;
    // The filter is selected again on every use, and the proposed file each time.
    dialog->selectNameFilter("Public key files (*.fsk)");
    dialog->selectFile(proposedFile);
    QPointer<QFileDialog> watched = dialog;
    if (dialog->exec() != QDialog::Accepted || watched.isNull() || dialog->selectedFiles().isEmpty()) return std::nullopt;
    // The chosen file's key goes straight into the line without going through lineOf. A read
    // failure shows the reader's own message.
    const PublicKeyRead read = readPublicKey(dialog->selectedFiles().front().toStdString());
    if (!read.key) {
        refuse(QString::fromStdString(read.message));
        return std::nullopt;
    }
    return command + '(' + QString::fromStdString(*read.key) + ')';
}

Composed LineComposer::insert(const CommandRow& row, const LineContext& context) {
    const QString name = qstr(row.name);
    const DialogRow& spec = dialogRow(row.dialog);
    // Every case returns false as the second member; edit below uses true.
    switch (spec.via) {
    case DialogVia::Nothing:
        return {name, false};
    case DialogVia::ParameterDialog: {
        QStringList presets;
        // A new line's fields start from each field's fresh preset, in tab order.
        for (int i = 0; i < spec.fieldCount; ++i) presets << spec.fields[static_cast<std::size_t>(i)].fresh;
        return {fromDialog(row, name, presets, context), false};
    }
    case DialogVia::ScriptName:
        return {fromScriptName(name, QString(), context), false};
    case DialogVia::LabelPrompt: {
        const std::optional<QString> answer = designer::askText(m_parent, kLabelCaption, kLabelPrompt, QString());
        // Cancel and an empty answer both end without a line and without a message.
        if (!answer || answer->isEmpty()) return {};
        // Passes -1 as the last argument, where edit passes context.editedLine.
        const LabelVerdict verdict = checkLabelName(answer->toStdString(), stdLines(context.workingLines), -1);
        if (verdict != LabelVerdict::Accepted) {
            // A name already in use is reported as information; every other verdict is reported as
            // an error.
            showEditorMessage(m_parent,
                              verdict == LabelVerdict::AlreadyUsed ? QMessageBox::Information : QMessageBox::Critical,
                              QString::fromStdString(labelVerdictText(verdict, answer->toStdString())));
            return {};
        }
        return {name + '(' + *answer + ')', false};
    }
    case DialogVia::RemarkPrompt: {
        const std::optional<QString> answer = designer::askText(m_parent, kRemarkCaption, kRemarkPrompt, QString());
        // Only Cancel stops here, so an empty remark still makes a line.
        if (!answer) return {};
        if (breaksLine(*answer)) {
            refuse("A remark cannot hold a line break");
            return {};
        }
        return {QString::fromStdString(remarkLine(answer->toStdString())), false};
    }
    case DialogVia::FileNamePrompt: {
        const std::optional<QString> answer = designer::askText(m_parent, kFileCaption, kFilePrompt, QString());
        if (!answer) return {};
        // On insertion the file name is always put between double quotes.
        std::optional<QString> line = lineOf(name, {'"' + *answer + '"'});
        if (!line) refuse(QString("The file name %1 cannot be written into the line").arg(*answer));
        return {line, false};
    }
    case DialogVia::PublicKeyFile:
        return {fromKeyFile(name, QString()), false};
    }
    return {};
}

// Splits the line, finds its command and reopens that family's dialog or prompt preset from the
// line's parameters.
Composed LineComposer::edit(const QString& line, const LineContext& context) {
    if (line.isEmpty()) return {};
    const SplitLine split = splitScriptLine(line.toStdString());
    const QString command = QString::fromStdString(split.command);
    const CommandRow* row = findCommandByName(split.command);
    const bool remark = row != nullptr && row->keyword == ";";
    // The parentheses test comes first, so an unknown command without parentheses gets "No
    // editable parameters" rather than "unrecognized". Only a remark passes without parentheses.
    if (!remark && !split.hasParentheses) {
        showEditorMessage(m_parent, QMessageBox::Information, "No editable parameters for this command");
        return {};
    }
    if (row == nullptr) {
        refuse(command + " is unrecognized command");
        return {};
    }
    const QString p1 = QString::fromStdString(split.parameter(1));
    const DialogRow& spec = dialogRow(row->dialog);
    // Starts with no line, so every cancel or refusal below leaves it empty.
    Composed composed{std::nullopt, true};
    switch (spec.via) {
    case DialogVia::Nothing:
        break;
    case DialogVia::ParameterDialog: {
        QStringList presets;
        // The presets are the parameters numbered from 1, one for each field in the row.
        for (int k = 1; k <= spec.fieldCount; ++k) presets << QString::fromStdString(split.parameter(k));
        composed.line = fromDialog(*row, command, presets, context);
        break;
    }
    case DialogVia::ScriptName:
        composed.line = fromScriptName(command, p1, context);
        break;
    case DialogVia::LabelPrompt: {
        const std::optional<QString> answer = designer::askText(m_parent, kLabelCaption, kLabelPrompt, p1);
        // Cancel keeps the name the line has; nothing to check.
        if (!answer) break;
        const LabelVerdict verdict =
            checkLabelName(answer->toStdString(), stdLines(context.workingLines), context.editedLine);
        if (verdict != LabelVerdict::Accepted) {
            showEditorMessage(m_parent,
                              verdict == LabelVerdict::AlreadyUsed ? QMessageBox::Information : QMessageBox::Critical,
                              QString::fromStdString(labelVerdictText(verdict, answer->toStdString())));
            break;
        }
        composed.line = command + '(' + *answer + ')';
        break;
    }
    case DialogVia::RemarkPrompt: {
        const std::optional<QString> answer = designer::askText(m_parent, kRemarkCaption, kRemarkPrompt, p1);
        if (!answer) break;
        if (breaksLine(*answer)) {
            refuse("A remark cannot hold a line break");
            break;
        }
        composed.line = QString::fromStdString(remarkLine(answer->toStdString()));
        break;
    }
    case DialogVia::FileNamePrompt: {
        // A name written as a variable or bare word is shown as written and
        // kept so when it comes back unchanged.
        const bool quoted = p1.size() >= 2 && p1.front() == '"' && p1.back() == '"';
        const QString shown = quoted ? p1.mid(1, p1.size() - 2) : p1;
        const std::optional<QString> answer = designer::askText(m_parent, kFileCaption, kFilePrompt, shown);
        if (!answer) break;
        const QString parameter = !quoted && *answer == p1 ? p1 : '"' + *answer + '"';
        composed.line = lineOf(command, {parameter});
        if (!composed.line) refuse(QString("The file name %1 cannot be written into the line").arg(*answer));
        break;
    }
    case DialogVia::PublicKeyFile:
        // The file proposed in the dialog is derived from the line's first parameter.
        composed.line = fromKeyFile(command, QString::fromStdString(proposedKeyFileName(split.parameter(1))));
        break;
    }
    return composed;
}

}  // namespace formsmith
