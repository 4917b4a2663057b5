// The Properties window: the object list, the editors built by walking the
// property-editor table for the shown kind, and the form's settings.
#include "apps/designer/app/properties_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <limits>

#include "apps/designer/app/kind_rows.h"
#include "apps/designer/dialogs/dialog_parts.h"
#include "apps/designer/dialogs/dialog_set.h"
#include "apps/designer/dialogs/property_dialogs.h"
#include "apps/designer/document/design_document.h"
#include "apps/designer/document/edit_rules.h"
#include "apps/designer/surface/design_window.h"
#include "core/project/component_kinds.h"
#include "core/project/project_writer.h"
#include "formkit/form_size.h"
#include "formkit/platform_qt.h"

namespace formsmith::designer {

namespace {

using qtplatform::qstr;
using qtplatform::stdstr;

// Uses the view's explicit length, so a view that does not end in a null character is read
// correctly.
QString fromView(std::string_view view) { return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size())); }

// Looks the kind up in kDesignerKinds; a kind that is not listed gives an empty hint, and its list
// entry then ends in "()".
QString kindName(ComponentKind kind) {
    const auto row = std::find_if(kDesignerKinds.begin(), kDesignerKinds.end(),
                                  [kind](const DesignerKindRow& r) { return r.kind == kind; });
    return row == kDesignerKinds.end() ? QString() : QString(row->hint);
}

// The component's name, two spaces, then its kind's hint in parentheses.
QString objectEntry(const ComponentRecord& record) {
    return QStringLiteral("%1  (%2)").arg(qstr(record.name), kindName(record.kind));
}

QString labelFor(const PropertyEditorRow& row, ComponentKind kind) {
    // A memo's lines are its text, as its menu calls them; the other kinds'
    // lines are their items.
    if (row.key == ComponentKey::Line && kind == ComponentKind::Memo) return QStringLiteral("Text");
    return fromView(row.label);
}

// A key's word as a choice reads: "left" is shown "Left".
QString wordChoice(std::string_view word) {
    QString shown = fromView(word);
    // An empty word stays empty instead of indexing a first character it does not have.
    if (!shown.isEmpty()) shown[0] = shown[0].toUpper();
    return shown;
}

// A count of 1 gives "1 line...", while 0 gives "0 lines..." and 3 gives "3 lines...".
QString linesSummary(std::size_t count) {
    return count == 1 ? QStringLiteral("1 line...") : QStringLiteral("%1 lines...").arg(count);
}

// A square of `size` pixels on each side filled with the colour, used as the colour button's icon.
QIcon swatch(const QColor& colour, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

}  // namespace

// Without a DialogSet the window makes its own, parented to itself. m_dialogs reads
// m_ownDialogs.get(), so m_ownDialogs must stay declared before m_dialogs for the member
// initialisers to see it built.
PropertiesWindow::PropertiesWindow(DesignDocument* document, DesignWindow* designWindow, QWidget* parent,
                                   DialogSet* dialogs)
    : QWidget(parent, Qt::Tool),
      m_document(document),
      m_designWindow(designWindow),
      m_edits(document),
      m_formEdits(document),
      m_objects(new QComboBox),
      m_scroll(new QScrollArea),
      m_ownDialogs(dialogs ? nullptr : std::make_unique<DialogSet>(this)),
      m_dialogs(dialogs ? dialogs : m_ownDialogs.get()) {
    setObjectName(QStringLiteral("PropertiesWindow"));
    setWindowTitle(QStringLiteral("Properties"));
    // Shown beside the design window, it leaves the keyboard where the
    // merchant works.
    setAttribute(Qt::WA_ShowWithoutActivating);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    auto* objectLabel = new QLabel(QStringLiteral("Object:"));
    objectLabel->setBuddy(m_objects);
    m_objects->setObjectName(QStringLiteral("ObjectList"));
    m_objects->setAccessibleName(QStringLiteral("Object"));
    // The list is at least 18 characters wide and drops down up to 20 entries before it scrolls.
    m_objects->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_objects->setMinimumContentsLength(18);
    m_objects->setMaxVisibleItems(20);
    column->addWidget(objectLabel);
    column->addWidget(m_objects);
    m_scroll->setObjectName(QStringLiteral("PropertyScroller"));
    // The panel is stretched to the scroller's width, and the horizontal bar is off; sizeHint
    // leaves room for the vertical bar instead.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(m_scroll, 1);

    // activated comes only from the merchant's choice, not from setCurrentIndex, so the list's own
    // updates here never loop back into a selection.
    connect(m_objects, &QComboBox::activated, this, &PropertiesWindow::objectChosen);
    connect(document, &DesignDocument::selectionChanged, this, &PropertiesWindow::showTarget);
    // Entry 0 is the form, so only entries from 1 up are renamed. The panel's values are reread
    // only when the changed component is the one shown.
    connect(document, &DesignDocument::componentChanged, this, [this](int index) {
        if (index >= 1 && index < m_objects->count())
            m_objects->setItemText(index, objectEntry(m_document->component(index)));
        if (index == m_shown) refreshValues();
    });
    // Entries after an inserted or removed one change their index; what is
    // shown follows its component.
    connect(document, &DesignDocument::componentInserted, this, [this](int index) {
        // For example, with component 3 shown, an insert at 2 or at 3 moves it to 4, and the shown
        // index follows it. The list's entries themselves are refilled on componentsChanged.
        if (m_shown >= index) ++m_shown;
    });
    // When the shown component goes, -1 makes flushPending commit nothing to it, and the next
    // showTarget rebuilds instead of refreshing.
    connect(document, &DesignDocument::componentRemoved, this, [this](int index) {
        if (m_shown == index)
            m_shown = -1;
        else if (m_shown > index)
            --m_shown;
    });
    // After a change to the component set, the whole list is refilled and the panel is shown again
    // for the current selection.
    connect(document, &DesignDocument::componentsChanged, this, [this] {
        fillObjectList();
        showTarget(m_document->selected());
    });
    connect(document, &DesignDocument::formChanged, this, [this] {
        // Form values are reread only while the form's panel (index 0) is shown.
        if (m_shown == 0) refreshValues();
    });
    // Every editor is shown again, so each script choice relists the project's script names.
    connect(document, &DesignDocument::scriptsChanged, this, &PropertiesWindow::refreshValues);
    // What was typed for the replaced project belongs to no entry of the new one.
    connect(document, &DesignDocument::modelReset, this, [this] { m_shown = -1; });

    // The first fill and panel, for whatever the document has selected at construction.
    fillObjectList();
    showTarget(m_document->selected());
}

// The count for each kind starts at 1 for the tab-order row. The width is label plus 24 average
// characters for the field, the scroll bar, margins and spacing; the height is the object label
// line, the object list, every row and four spacings.
QSize PropertiesWindow::sizeHint() const {
    // The rows of the kind with the most properties (the tab order is one
    // more), or of the form, and the widest label among them.
    int rows = static_cast<int>(formEditorRows().size());
    const QFontMetrics metrics(font());
    int labelWidth = 0;
    for (const FormEditorRow& row : formEditorRows())
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(fromView(row.label) + ':'));
    for (const ComponentKindInfo& kind : componentKinds()) {
        int count = 1;
        for (const PropertyEditorRow& row : propertyEditorRows()) {
            if ((row.kinds & kindBit(kind.kind)) == 0) continue;
            ++count;
            labelWidth = std::max(labelWidth, metrics.horizontalAdvance(labelFor(row, kind.kind) + ':'));
        }
        rows = std::max(rows, count);
    }
    // These widgets are built only to measure: a row is as tall as the tallest of a line edit, a
    // combo box and a button, plus at least 6 pixels of spacing.
    const QLineEdit field;
    const QComboBox choice;
    const QPushButton button;
    const int spacing = std::max(6, style()->layoutSpacing(QSizePolicy::LineEdit, QSizePolicy::LineEdit, Qt::Vertical));
    const int rowHeight =
        std::max({field.sizeHint().height(), choice.sizeHint().height(), button.sizeHint().height()}) + spacing;
    const QMargins margins = layout()->contentsMargins();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int width = margins.left() + labelWidth + 2 * spacing + 24 * metrics.averageCharWidth() + scrollBar +
                      margins.right() + 2 * spacing;
    const int height = margins.top() + metrics.lineSpacing() + m_objects->sizeHint().height() + rows * rowHeight +
                       4 * spacing + margins.bottom();
    return {width, height};
}

void PropertiesWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // closedByUser is sent only when the close was not refused.
    if (event->isAccepted()) emit closedByUser();
}

// Valid only while m_shown names a component (1 to componentCount); only component editors call
// it, never the form's.
const ComponentRecord& PropertiesWindow::shownRecord() const { return m_document->component(m_shown); }

// --- the object list --------------------------------------------------------

void PropertiesWindow::fillObjectList() {
    // The blocker keeps the list's signals quiet while it is cleared and refilled.
    const QSignalBlocker blocker(m_objects);
    m_objects->clear();
    m_objects->addItem(QStringLiteral("Form"));
    // Entry i is component i, after the form at 0. The current entry is clamped, so a selection of
    // -1 shows "Form".
    for (int i = 1; i <= m_document->componentCount(); ++i) m_objects->addItem(objectEntry(m_document->component(i)));
    m_objects->setCurrentIndex(std::clamp(m_document->selected(), 0, m_document->componentCount()));
}

void PropertiesWindow::objectChosen(int row) {
    // Through the document, so the design window shows the handles too, also
    // on a component that lies under another.
    m_document->setSelected(row);
    // Choosing the one already selected changes no selection; the list
    // still shows it.
    showTarget(m_document->selected());
}

// --- building the panel -------------------------------------------------------

void PropertiesWindow::showTarget(int index) {
    // While flushPending walks m_editors, a rebuild here would clear that vector under the loop; a
    // commit's selection signal therefore does nothing until the flush ends.
    if (m_flushing) return;
    // Any index out of range shows the form.
    if (index < 0 || index > m_document->componentCount()) index = 0;
    {
        const QSignalBlocker blocker(m_objects);
        m_objects->setCurrentIndex(index);
    }
    // The same index can hold a component of another kind after a removal renumbers them, and that
    // kind needs other rows; the form (0) always counts as the same kind.
    const bool sameKind = index == 0 || m_document->component(index).kind == m_shownKind;
    // Same entry, same kind, panel built: only values are reread, so text being typed stays where
    // it is.
    if (index == m_shown && sameKind && m_panel != nullptr) {
        refreshValues();
        return;
    }
    // Pending typing is committed before m_shown changes, so it reaches the component it was typed
    // for.
    flushPending();
    m_shown = index;
    // For the form, m_shownKind keeps the last component's kind; the form's panel does not use it.
    if (index > 0) m_shownKind = m_document->component(index).kind;
    rebuildPanel();
}

void PropertiesWindow::flushPending() {
    // With nothing shown, or after a reset or removal, there is nothing to commit to.
    if (m_shown < 0) return;
    m_flushing = true;
    // A flush refreshes the panel, never rebuilds it, so the list stays valid.
    for (const Editor& editor : m_editors) editor.flush();
    m_flushing = false;
}

void PropertiesWindow::rebuildPanel() {
    // Each editor callback captured the generation it was built in and checks it with current()
    // before acting, so this increment stops the old panel's callbacks, including queued ones.
    ++m_generation;
    m_editors.clear();
    // The old panel may be the sender of the signal that got here.
    if (QWidget* old = m_scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    m_panel = new QWidget;
    m_panel->setObjectName(QStringLiteral("PropertyEditors"));
    m_form = new QFormLayout(m_panel);
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    // The form gets the form rows; a component gets every row whose kind mask has its kind's bit,
    // in the table's order.
    if (m_shown == 0) {
        addFormEditors();
    } else {
        for (const PropertyEditorRow& row : propertyEditorRows()) {
            if ((row.kinds & kindBit(m_shownKind)) == 0) continue;
            // The tab order is no key of the text (it is the order of the
            // blocks) but belongs with the component: before its bounds.
            if (row.key == ComponentKey::Left) addTabOrderEditor();
            addComponentEditor(row, m_shownKind);
        }
    }
    m_scroll->setWidget(m_panel);
    // Rows are built empty; this fills them with the project's values.
    refreshValues();
}

void PropertiesWindow::refreshValues() {
    // m_shown can be -1 after a reset or removal, or past the end when components went before
    // componentsChanged arrived; nothing is read then.
    if (m_shown < 0 || m_shown > m_document->componentCount()) return;
    for (const Editor& editor : m_editors) editor.show();
}

void PropertiesWindow::addRow(const QString& label, QWidget* editor) {
    // The tag gets a colon and is the editor's buddy, so its mnemonic focuses the editor; the
    // accessible name is the label without the colon.
    auto* tag = new QLabel(label + QLatin1Char(':'));
    tag->setBuddy(editor);
    editor->setAccessibleName(label);
    m_form->addRow(tag, editor);
}

QLineEdit* PropertiesWindow::addLineEdit(const QString& label, const QString& name, std::function<QString()> value,
                                         std::function<void(const QString&)> commit) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    addRow(label, edit);
    // The generation this row was built in, checked by every callback below.
    const int generation = m_generation;
    auto flush = [this, edit, generation, commit] {
        // Only text the merchant changed is a command; Enter and leaving the
        // field both end the typing, so the second of them finds nothing.
        if (!current(generation) || !edit->isModified()) return;
        // Cleared before committing, so the refreshValues afterwards is allowed to replace the
        // text with what the project holds.
        edit->setModified(false);
        commit(edit->text());
        // A refused or converted value shows what the project holds now.
        if (current(generation)) refreshValues();
    };
    connect(edit, &QLineEdit::editingFinished, this, flush);
    auto show = [edit, value] {
        // Text being typed stays: a drag or an undo elsewhere does not take it.
        if (edit->isModified()) return;
        const QString shown = value();
        if (edit->text() == shown) return;
        edit->setText(shown);
        // Moving the cursor to the start keeps the beginning of a long value in view, except in a
        // field the merchant is working in.
        if (!edit->hasFocus()) edit->setCursorPosition(0);
    };
    // show and flush are kept together; rows are flushed and shown in the order they were added.
    m_editors.push_back({show, flush});
    return edit;
}

QComboBox* PropertiesWindow::addScriptChoice(const QString& label, const QString& name, std::function<QString()> value,
                                             std::function<void(const QString&)> commit) {
    auto* box = new QComboBox;
    box->setObjectName(name);
    // Editable with NoInsert: a typed name is never added to the items, which hold only the
    // project's script names.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // Script names count letter case; completing a typed name to another
    // spelling would change what the merchant wrote.
    box->setCompleter(nullptr);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(12);
    addRow(label, box);
    QLineEdit* edit = box->lineEdit();
    const int generation = m_generation;
    // Clears the modified flag, commits the box's text and rereads the values, as the line edit's
    // flush does.
    auto take = [this, box, generation, commit] {
        box->lineEdit()->setModified(false);
        commit(box->currentText());
        if (current(generation)) refreshValues();
    };
    auto flush = [this, edit, generation, take] {
        if (current(generation) && edit->isModified()) take();
    };
    connect(edit, &QLineEdit::editingFinished, this, flush);
    connect(box, &QComboBox::activated, this, [this, box, generation, value, take] {
        // Choosing the name the project already holds commits nothing.
        if (current(generation) && box->currentText() != value()) take();
    });
    auto show = [this, box, value] {
        QLineEdit* field = box->lineEdit();
        // While the merchant is typing, the typed text is shown again and the modified flag is
        // kept through the relisting.
        const bool typing = field->isModified();
        const QString shown = typing ? field->text() : value();
        QStringList names = scriptNames(m_document->model());
        sortForChoice(names);
        QStringList listed;
        for (int i = 0; i < box->count(); ++i) listed << box->itemText(i);
        const QSignalBlocker blocker(box);
        // The items are replaced only when the names differ, so refreshing with unchanged scripts
        // leaves them alone.
        if (listed != names) {
            box->clear();
            box->addItems(names);
        }
        // findText gives -1 for a name that is not listed, such as an empty one or a name no
        // script has; the index is then cleared and setEditText puts the text back.
        box->setCurrentIndex(box->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive));
        if (box->currentText() != shown) box->setEditText(shown);
        // Setting the edit text clears the line edit's modified flag; this restores what it was
        // before.
        field->setModified(typing);
    };
    m_editors.push_back({show, flush});
    return box;
}

void PropertiesWindow::addComponentEditor(const PropertyEditorRow& row, ComponentKind kind) {
    // The key's row holds pointers to the record's field (text, integer, flag, lines or words),
    // through which each editor reads its value.
    const ComponentKeyRow& key = componentKeyRow(row.key);
    const QString label = labelFor(row, kind);
    // Object names are "property_" followed by the key's name.
    const QString name = QStringLiteral("property_") + fromView(key.name);
    const int generation = m_generation;
    const ComponentKey which = row.key;
    switch (row.family) {
    // Text and number fields both commit the typed text through commitTyped, which checks and
    // converts it.
    case EditorFamily::Text:
        addLineEdit(
            label, name, [this, field = key.text] { return qstr(shownRecord().*field); },
            [this, which](const QString& typed) { commitTyped(which, typed); });
        break;
    case EditorFamily::Integer:
        addLineEdit(
            label, name, [this, field = key.integer] { return QString::number(shownRecord().*field); },
            [this, which](const QString& typed) { commitTyped(which, typed); });
        break;
    case EditorFamily::Flag: {
        auto* box = new QCheckBox;
        box->setObjectName(name);
        addRow(label, box);
        // clicked comes only from the merchant, not from setChecked, and commits at once, so the
        // flag row has nothing to flush.
        connect(box, &QCheckBox::clicked, this, [this, which, generation](bool on) {
            if (current(generation)) m_edits.setFlag(m_shown, which, on);
        });
        m_editors.push_back({[this, box, field = key.flag] { box->setChecked(shownRecord().*field); }, [] {}});
        break;
    }
    case EditorFamily::WordChoice: {
        auto* box = new QComboBox;
        box->setObjectName(name);
        // The items follow the word list's order, so an item's index is the word's index that get
        // returns and setWord takes.
        for (std::string_view word : key.words->words) box->addItem(wordChoice(word));
        addRow(label, box);
        const WordList* words = key.words;
        connect(box, &QComboBox::activated, this, [this, which, generation, words](int chosen) {
            // Choosing the word the component already has makes no edit.
            if (current(generation) && chosen != words->get(shownRecord())) m_edits.setWord(m_shown, which, chosen);
        });
        m_editors.push_back({[this, box, words] {
                                 const QSignalBlocker blocker(box);
                                 box->setCurrentIndex(words->get(shownRecord()));
                             },
                             [] {}});
        break;
    }
    case EditorFamily::Lines:
        // The button shows how many lines the field holds; a click opens the lines dialog.
        addDialogButton(label, name, &chooseLines, [this, field = key.lines](QPushButton* button) {
            button->setText(linesSummary((shownRecord().*field).size()));
        });
        break;
    case EditorFamily::Colour:
        // The button shows the colour value's text and a swatch as high as its font's line.
        addDialogButton(label, name, &chooseColour, [this, field = key.integer](QPushButton* button) {
            const std::int32_t colour = shownRecord().*field;
            button->setText(qstr(formatColorValue(colour)));
            button->setIcon(swatch(qtplatform::colorFromValue(colour, palette()), button->fontMetrics().height()));
        });
        break;
    case EditorFamily::Typeface:
        addDialogButton(label, name, &chooseTypeface,
                        [this, field = key.text](QPushButton* button) { button->setText(qstr(shownRecord().*field)); });
        break;
    case EditorFamily::Script:
        addScriptChoice(
            label, name, [this, field = key.text] { return qstr(shownRecord().*field); },
            [this](const QString& chosen) { m_edits.setEventScript(m_shown, chosen); });
        break;
    }
}

// `choose` opens its dialog with this window as parent and edits the component shown when the
// button is clicked.
void PropertiesWindow::addDialogButton(const QString& label, const QString& name,
                                       void (*choose)(DialogSet&, QWidget*, ComponentEdits&, int),
                                       std::function<void(QPushButton*)> show) {
    auto* button = new QPushButton;
    button->setObjectName(name);
    addRow(label, button);
    const int generation = m_generation;
    connect(button, &QPushButton::clicked, this, [this, generation, choose] {
        // m_shown is read at the click, not when the button was built.
        if (current(generation)) choose(*m_dialogs, this, m_edits, m_shown);
    });
    m_editors.push_back({[button, show] { show(button); }, [] {}});
}

void PropertiesWindow::addTabOrderEditor() {
    // The row shows the component's place in the document's tab order and commits typed text
    // through setTabOrder.
    addLineEdit(
        QStringLiteral("Tab order"), QStringLiteral("property_taborder"),
        [this] { return QString::number(m_document->tabPosition(m_shown)); },
        [this](const QString& typed) { m_edits.setTabOrder(m_shown, typed); });
}

// Form rows by family: text is the caption, scripts are the form's scripts, integers go to
// commitFormInteger, and a word choice is the decimal separator; any other family gets no row.
void PropertiesWindow::addFormEditors() {
    for (const FormEditorRow& row : formEditorRows()) {
        const FormKeyRow& key = formKeyRow(row.key);
        const QString label = fromView(row.label);
        const QString name = QStringLiteral("form_") + fromView(key.name);
        const FormKey which = row.key;
        switch (row.family) {
        case EditorFamily::Text:
            addLineEdit(
                label, name, [this, field = key.text] { return qstr(m_document->model().form.*field); },
                [this](const QString& typed) { m_formEdits.setCaption(typed); });
            break;
        case EditorFamily::Script:
            addScriptChoice(
                label, name, [this, field = key.text] { return qstr(m_document->model().form.*field); },
                [this, which](const QString& chosen) { m_formEdits.setScript(which, chosen); });
            break;
        case EditorFamily::Integer: {
            QLineEdit* edit = addLineEdit(
                label, name, [this, field = key.integer] { return QString::number(m_document->model().form.*field); },
                [this, which](const QString& typed) { commitFormInteger(which, typed); });
            // This second editor comes after the line edit's, so each show enables or disables the
            // field once its value is set.
            if (which == FormKey::TabWidth) {
                // The tabs' width means something only once there are tabs;
                // the Project menu refuses it before that too.
                m_editors.push_back({[this, edit] {
                                         const bool pages = !m_document->model().pages.empty();
                                         edit->setEnabled(pages);
                                         edit->setToolTip(pages ? QString()
                                                                : QStringLiteral("Project does not contain any pages"));
                                     },
                                     [] {}});
            }
            break;
        }
        case EditorFamily::WordChoice: {
            auto* box = new QComboBox;
            box->setObjectName(name);
            // The items follow kDecimalChoices, so an item's index is the decimal code setDecimal
            // takes.
            for (std::string_view choice : kDecimalChoices) box->addItem(fromView(choice));
            addRow(label, box);
            const int generation = m_generation;
            connect(box, &QComboBox::activated, this, [this, generation](int chosen) {
                if (current(generation)) m_formEdits.setDecimal(chosen);
            });
            m_editors.push_back({[this, box] {
                                     const QSignalBlocker blocker(box);
                                     // An unset separator shows as code 0; a code outside the
                                     // choices shows no item.
                                     const int code = m_document->model().form.decimal.value_or(0);
                                     box->setCurrentIndex(code >= 0 && code < box->count() ? code : -1);
                                 },
                                 [] {}});
            break;
        }
        default:
            break;
        }
    }
}

// --- the commands ---------------------------------------------------------------

void PropertiesWindow::commitTyped(ComponentKey key, const QString& typed) {
    // A refused name shows the menu's message; the field then shows the
    // name the component kept. A number that is none changes nothing and
    // the field shows the value again.
    if (const QString refused = m_edits.setTyped(m_shown, key, typed, containerSize()); !refused.isEmpty())
        qtplatform::showMessageBox(qtplatform::BoxKind::Error, refused, this);
}

// Without a design window or a container for the component's page, the size is the largest int, so
// no container bounds the typed value.
QSize PropertiesWindow::containerSize() const {
    const QWidget* container = m_designWindow ? m_designWindow->containerFor(shownRecord().page) : nullptr;
    return container ? container->size() : QSize(std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
}

void PropertiesWindow::commitFormInteger(FormKey key, const QString& typed) {
    // The tab width is handled apart because its edit returns a refusal message that must be
    // shown.
    if (key == FormKey::TabWidth) {
        // The Project menu's checks and messages; a refused width changes nothing.
        if (const QString refused = m_formEdits.setTabWidth(typed); !refused.isEmpty())
            qtplatform::showMessageBox(qtplatform::BoxKind::Error, refused, this);
        return;
    }
    // The form's size, held to what the screen shows, as the window's frame is.
    m_formEdits.setSizeField(key, typed, availableFormArea(m_designWindow));
}

}  // namespace formsmith::designer
