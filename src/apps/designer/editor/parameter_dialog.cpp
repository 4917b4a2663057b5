// A parameter dialog: its fields from the family's row, presets in,
// parameters out, and the checks of Ok.
#include "apps/designer/editor/parameter_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "apps/designer/dialogs/dialog_parts.h"
#include "core/script/command_table.h"
#include "core/script/script_vocabulary.h"
#include "formkit/message_box.h"

namespace formsmith {

// The box's object name follows the icon: Critical gives "ErrorBox", and any other icon, Warning
// or Question included, gives "InformationBox". The title is always the application's name.
void showEditorMessage(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    qtplatform::execMessageBox({.icon = icon,
                                .title = QApplication::applicationName(),
                                .text = text,
                                .objectName = icon == QMessageBox::Critical ? "ErrorBox" : "InformationBox"},
                               parent);
}

namespace {

// Built from the view's pointer and length, so the view need not end in a NUL and every byte
// within its size is converted.
QString qstr(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The entries of every variable and value field: one hundred names padded to two digits, in order.
// For example, i = 7 gives "v07" and i = 42 gives "v42".
QStringList variableEntries() {
    QStringList entries;
    for (int i = 0; i < 100; ++i) entries << QString("v%1").arg(i, 2, 10, QChar('0'));
    return entries;
}

// Only these three lists take their words from the script vocabulary, in the vocabulary's own
// order. Any other list yields nothing here, because its entries come in through setChoices.
QStringList fixedEntries(ChoiceList list) {
    QStringList entries;
    switch (list) {
    case ChoiceList::Tests:
        for (const ComparisonChoice& each : comparisonTests()) entries << qstr(each.word);
        break;
    case ChoiceList::Types:
        for (const ComparisonTypeChoice& each : comparisonTypes()) entries << qstr(each.word);
        break;
    case ChoiceList::ClockSettings:
        for (const ClockSetting& each : clockSettings()) entries << qstr(each.word);
        break;
    default:
        break;
    }
    return entries;
}

// Only labels and the two property lists are sorted before they are stored; every other computed
// list keeps the order it was given in.
bool isSortedList(ChoiceList list) {
    return list == ChoiceList::Labels || list == ChoiceList::GetProperties || list == ChoiceList::SetProperties;
}

// At least two characters are required, so a lone '"' is not taken as both the opening and the
// closing quote. `""` counts as quoted, with empty inner text.
bool isQuoted(const QString& p) { return p.size() >= 2 && p.front() == '"' && p.back() == '"'; }

}  // namespace

// One field: its combo box and, for a value field, whether the text shown
// was chosen from the list or typed.
class ParameterField : public QObject {
public:
    // Only a value field tracks whether its text was chosen or typed. A user edit (textEdited)
    // makes it typed. A pick from the popup, or any index change outside presetting, makes it
    // chosen. The m_presetting guard keeps index changes made in code from flipping the flag.
    ParameterField(const FieldSpec& spec, QComboBox* box) : m_spec(spec), m_box(box) {
        if (spec.kind == FieldKind::Value) {
            connect(m_box->lineEdit(), &QLineEdit::textEdited, this, [this] { m_chosen = false; });
            connect(m_box, &QComboBox::activated, this, [this] { m_chosen = true; });
            connect(m_box, &QComboBox::currentIndexChanged, this, [this] {
                if (!m_presetting) m_chosen = true;
            });
        }
    }

    const FieldSpec& spec() const { return m_spec; }
    QComboBox* box() const { return m_box; }
    // A variable or choice field never counts as typed, so the quote and line-break checks of Ok
    // pass over it.
    bool typed() const { return m_spec.kind == FieldKind::Value && !chosen(); }
    QString typedText() const { return m_box->lineEdit()->text(); }
    void setTypedText(const QString& text) {
        // textEdited is raised only by user edits, not by setText. The guard keeps any index
        // change caused by setting the text in code from marking the field chosen.
        m_presetting = true;
        m_box->lineEdit()->setText(text);
        m_presetting = false;
    }

    // Refills the entries and chooses the one `parameter` names.
    void preset(const QStringList& entries, const QString& parameter, bool required) {
        // The guard is set before clear and addItems because both can move the current index. For
        // a value field, "\"abc\"" shows abc as typed with no entry chosen. "V07" misses the exact
        // lookup and then matches "v07" at index 7 regardless of letter case. An unlisted "total"
        // in a non-required field becomes an entry of its own and is chosen. In the required field
        // it leaves no choice, and Ok then refuses.
        m_presetting = true;
        m_box->clear();
        m_box->addItems(entries);
        int index = -1;
        QString typedText;
        if (m_spec.kind == FieldKind::Value && isQuoted(parameter)) {
            // Only the outer pair of quotes is stripped; the characters between them are kept
            // exactly.
            typedText = parameter.mid(1, parameter.size() - 2);
        } else if (!parameter.isEmpty()) {
            index = static_cast<int>(entries.indexOf(parameter));
            if (index < 0) {
                // The search stops at the first match, so among entries that differ only in letter
                // case, the earliest wins.
                for (qsizetype i = 0; i < entries.size() && index < 0; ++i)
                    if (entries[i].compare(parameter, Qt::CaseInsensitive) == 0) index = static_cast<int>(i);
            }
            // A hand-written parameter the list does not hold stays as written.
            if (index < 0 && !required) {
                m_box->addItem(parameter);
                index = m_box->count() - 1;
            }
        } else if (m_spec.list == ChoiceList::ListBoxes && !entries.isEmpty()) {
            // An empty parameter chooses the first entry only in a list-box field that has
            // entries; any other field is left with no choice.
            index = 0;
        }
        m_box->setCurrentIndex(index);
        // The edit text is shown only when no entry is current. It is the quoted parameter's inner
        // text, or empty otherwise.
        if (index < 0 && m_box->isEditable()) m_box->setEditText(typedText);
        m_chosen = index >= 0;
        m_presetting = false;
    }

    // What the field puts into the line.
    QString contribution() const {
        // A variable or choice field gives its current entry, or an empty string when nothing is
        // chosen. A chosen value gives the entry itself, for example v07. A typed value is wrapped
        // in quotes with nothing escaped: typed ab gives "ab".
        if (m_spec.kind != FieldKind::Value) return m_box->currentIndex() >= 0 ? m_box->currentText() : QString();
        if (chosen()) return m_box->itemText(m_box->currentIndex());
        return '"' + typedText() + '"';
    }

    // Both the flag and a current index are needed, so a field whose box has no current entry is
    // never chosen, whatever the flag says.
    bool chosen() const { return m_chosen && m_box->currentIndex() >= 0; }

private:
    // A reference into the dialog's row, so that row must outlive the field.
    const FieldSpec& m_spec;
    QComboBox* m_box;
    bool m_chosen = false;
    bool m_presetting = false;
};

// The row is kept by reference and must outlive the dialog. Each of the row's fieldCount specs
// gets one combo box, editable only for value fields.
ParameterDialog::ParameterDialog(const DialogRow& row, QWidget* parent) : QDialog(parent), m_row(row) {
    setObjectName(row.objectName);
    if (row.caption != nullptr) setWindowTitle(row.caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    QDialogButtonBox* buttons = designer::okCancelButtons(this);
    if (row.heading != nullptr) {
        auto* heading = new QLabel(row.heading);
        heading->setObjectName("Heading");
        heading->setAlignment(Qt::AlignCenter);
        layout->addWidget(heading);
    }
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    const int fieldWidth = fontMetrics().averageCharWidth() * 24;
    for (int i = 0; i < row.fieldCount; ++i) {
        const FieldSpec& spec = row.fields[static_cast<std::size_t>(i)];
        auto* box = new QComboBox;
        box->setObjectName(spec.objectName);
        box->setEditable(spec.kind == FieldKind::Value);
        if (box->isEditable()) {
            // NoInsert keeps Enter from adding the typed text as a new entry. Removing the
            // completer keeps typed text from being completed to a list entry.
            box->setInsertPolicy(QComboBox::NoInsert);
            box->setCompleter(nullptr);
        }
        box->setMinimumWidth(fieldWidth);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(12);
        // The caption without its trailing colon, for example "Variable:" becomes "Variable".
        // Accept also uses it to name the field in the line-break message.
        QString name = QString(spec.caption);
        if (name.endsWith(':')) name.chop(1);
        box->setAccessibleName(name);
        auto* label = new QLabel(spec.caption);
        label->setBuddy(box);
        form->addRow(label, box);
        // Parented to the dialog, the field is deleted with it; m_fields only holds plain
        // pointers.
        m_fields.push_back(new ParameterField(spec, box));
        m_fields.back()->setParent(this);
    }
    layout->addLayout(form);
    const char* fixed = row.explanation;
    // A label exists when the row has fixed text or takes per-command help. In the second case it
    // starts empty until setCommand fills it.
    if (fixed != nullptr || row.helpLabel) {
        m_help = new QLabel(fixed != nullptr ? QString(fixed) : QString());
        m_help->setObjectName("HelpLabel");
        m_help->setAlignment(Qt::AlignCenter);
        m_help->setWordWrap(true);
        m_help->setStyleSheet("color: maroon;");
        // The fixed width with word wrap makes long help wrap instead of widening the fixed-size
        // dialog.
        m_help->setFixedWidth(fontMetrics().averageCharWidth() * 48);
        layout->addWidget(m_help);
    }
    layout->addWidget(buttons);
    if (row.buttonsFirst && !m_fields.empty()) {
        // The buttons stay at the foot but take the focus first.
        auto* ok = findChild<QPushButton*>("OkButton");
        // The buttons are looked up by object name. The tab order becomes Ok, then Cancel, then
        // the first field, then each following field in turn.
        auto* cancel = findChild<QPushButton*>("CancelButton");
        setTabOrder(ok, cancel);
        setTabOrder(cancel, m_fields.front()->box());
        for (std::size_t i = 1; i < m_fields.size(); ++i) setTabOrder(m_fields[i - 1]->box(), m_fields[i]->box());
    }
    designer::keepCaptionVisible(this);
}

ParameterDialog::~ParameterDialog() = default;

// The title is always replaced. The help text changes only for a row that takes help and has a
// label; otherwise it is ignored.
void ParameterDialog::setCommand(const QString& caption, const QString& help) {
    setWindowTitle(caption);
    if (m_row.helpLabel && m_help != nullptr) m_help->setText(help);
}

// Each list keeps one stored set of entries, replaced on each call. Entries take effect only at
// the next preset.
void ParameterDialog::setChoices(ChoiceList list, const QStringList& entries) {
    QStringList sorted = entries;
    if (isSortedList(list)) designer::sortForChoice(sorted);
    m_choices[static_cast<int>(list)] = sorted;
}

void ParameterDialog::preset(const QStringList& parameters) {
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        ParameterField* field = m_fields[i];
        const FieldSpec& spec = field->spec();
        // Value and variable fields offer v00 to v99. The three vocabulary lists are fixed. Any
        // other list uses what setChoices stored, which is empty if it was never set.
        const QStringList entries =
            spec.kind != FieldKind::Choice ? variableEntries()
            : (spec.list == ChoiceList::Tests || spec.list == ChoiceList::Types || spec.list == ChoiceList::ClockSettings)
                ? fixedEntries(spec.list)
                : m_choices[static_cast<int>(spec.list)];
        // Fields beyond the given parameters are preset from an empty string.
        const QString parameter = static_cast<qsizetype>(i) < parameters.size() ? parameters[static_cast<qsizetype>(i)] : QString();
        field->preset(entries, parameter, static_cast<int>(i) == m_row.requiredField);
    }
}

// One entry per field, in field order, with empty strings kept for fields that have no choice.
QStringList ParameterDialog::fieldParameters() const {
    QStringList result;
    for (const ParameterField* field : m_fields) result << field->contribution();
    return result;
}

// at() throws std::out_of_range for an index outside the fields.
QComboBox* ParameterDialog::field(int index) const { return m_fields.at(static_cast<std::size_t>(index))->box(); }

void ParameterDialog::accept() {
    // Returning without QDialog::accept keeps the dialog open. A row without a required message
    // refuses silently.
    if (m_row.requiredField >= 0 && field(m_row.requiredField)->currentIndex() < 0) {
        if (m_row.requiredMessage != nullptr) showEditorMessage(this, QMessageBox::Critical, m_row.requiredMessage);
        return;
    }
    // A typed value is written between double quotes with nothing escaped:
    // one whose quotes would end it early, or a line break, is refused.
    std::vector<std::string> written;
    // The parameters are taken once, before any on-screen quoting, so quoting the fields below
    // cannot double the quotes in the result.
    const QStringList current = fieldParameters();
    for (const QString& p : current) written.push_back(p.toStdString());
    const bool readsBack = readsBackTheSame(m_commandName.toStdString(), written);
    for (const ParameterField* field : m_fields) {
        if (!field->typed()) continue;
        const QString text = field->typedText();
        const bool breaksLine = text.contains(QChar('\0')) || text.contains('\r') || text.contains('\n');
        // A NUL, CR or LF is refused in any case. A double quote is refused only when the
        // parameters would not read back the same under the command's name.
        if (breaksLine || (!readsBack && text.contains('"'))) {
            showEditorMessage(this, QMessageBox::Critical,
                              breaksLine ? QString("The value of \"%1\" cannot hold a line break").arg(field->box()->accessibleName())
                                         : QString("The value %1 cannot be written into the line: its double quotes "
                                                   "would end it early")
                                               .arg(text));
            // Only the first offending field is reported, and the focus goes to it.
            field->box()->setFocus();
            return;
        }
    }
    // The merchant sees the quotes appear in the fields typed into.
    if (m_row.quoteTypedOnOk) {
        // Only the shown text changes; m_result still comes from the parameters taken before this.
        for (ParameterField* field : m_fields)
            if (field->typed()) field->setTypedText('"' + field->typedText() + '"');
    }
    // m_result is set only on a successful Ok, so after Cancel parameters() stays empty.
    m_result = current;
    QDialog::accept();
}

void ParameterDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows from the window system are ignored, so the result is not cleared and the
    // focus does not move. Each show made in code clears the previous answer first.
    if (event->spontaneous()) return;
    m_result.clear();
    if (m_row.family == DialogFamily::SystemClock) move(402, 403);
    if (m_row.focus == FocusOn::OkButton) {
        if (auto* ok = findChild<QPushButton*>("OkButton")) ok->setFocus();
    } else if (!m_fields.empty()) {
        // With no fields and no request for the Ok button, the focus is left where Qt puts it.
        m_fields.front()->box()->setFocus();
    }
}

}  // namespace formsmith
