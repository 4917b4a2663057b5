// The script editor's window: its layout, menus, script list and the line
// list that follows the document.
#include "apps/designer/editor/script_editor_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

#include "apps/designer/document/design_document.h"
#include "apps/designer/document/script_edits.h"
#include "apps/designer/editor/line_composer.h"
#include "apps/designer/editor/script_editor_help.h"
#include "core/script/command_table.h"
#include "core/script/script_check_cache.h"
#include "formkit/message_box.h"
#include "formkit/platform_qt.h"

namespace formsmith {

namespace {

// Takes an explicit length, so the view does not need to end in a null character.
QString text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Draws a line with a gutter before it that holds the warning mark of a
// flagged line (one whose UserRole holds its findings).
class LineMarkDelegate : public QStyledItemDelegate {
public:
    // `gutter` is both the side in pixels of the square mark and the width of the strip kept free
    // before the text.
    LineMarkDelegate(QIcon mark, int gutter, QObject* parent)
        : QStyledItemDelegate(parent), m_mark(std::move(mark)), m_gutter(gutter) {}

    // Every row's text is shifted right by the gutter plus 2, marked or not. The mark is drawn
    // only when UserRole holds a non-empty string, centred vertically: with a 20 pixel row and a
    // 16 pixel gutter it starts 2 pixels below the row's top.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem text(option);
        text.rect.setLeft(option.rect.left() + m_gutter + 2);
        QStyledItemDelegate::paint(painter, text, index);
        if (index.data(Qt::UserRole).toString().isEmpty()) return;
        const QRect place(option.rect.left() + 1, option.rect.top() + (option.rect.height() - m_gutter) / 2, m_gutter,
                          m_gutter);
        m_mark.paint(painter, place);
    }

    // Widened by the gutter plus 2 and made at least as tall as the gutter, so the mark is never
    // clipped in a short row.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QSize size = QStyledItemDelegate::sizeHint(option, index);
        return {size.width() + m_gutter + 2, std::max(size.height(), m_gutter)};
    }

private:
    QIcon m_mark;
    int m_gutter;
};

// Names the action's object and sets a shortcut only when `keys` is given; by default the item has
// none.
QAction* addItem(QMenu* menu, const QString& caption, const char* name, const QKeySequence& keys = {}) {
    auto* action = menu->addAction(caption);
    action->setObjectName(name);
    if (!keys.isEmpty()) action->setShortcut(keys);
    return action;
}

}  // namespace

ScriptEditorWindow::ScriptEditorWindow(DesignDocument* document, QWidget* parent)
    : QDialog(parent), m_document(document), m_composer(std::make_unique<LineComposer>(this)) {
    setObjectName("ScriptEdForm");
    setWindowTitle("Script Editor");
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    // Gives the window a base size before the contents are built; the final size is set below,
    // once the font and the screen are known.
    resize(696, 480);
    // buildLists must come first: buildMenus puts the menu bar into the layout that buildLists
    // creates.
    buildLists();
    buildMenus();
    // 696 by 480 at the standard font; larger fonts get a window to match,
    // within the screen.
    const double scale = std::max(1.0, fontMetrics().height() / 16.0);
    QSize start(static_cast<int>(696 * scale), static_cast<int>(480 * scale));
    if (const QScreen* shown = screen()) start = start.boundedTo(shown->availableGeometry().size());
    // Bounded by the screen first and then expanded to the layout's size hint, so the layout's
    // needs win over the screen's bounds.
    resize(start.expandedTo(sizeHint()));
    // Closed, the window has nothing to follow: each showing starts afresh.
    auto follow = [this] {
        if (m_open) followDocument();
    };
    // Both signals go through `follow`, so nothing is refreshed while the window is closed.
    connect(m_document, &DesignDocument::scriptsChanged, this, follow);
    connect(m_document, &DesignDocument::modelReset, this, follow);
}

ScriptEditorWindow::~ScriptEditorWindow() = default;

void ScriptEditorWindow::buildLists() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* strip = new QHBoxLayout;
    auto* commandCaption = new QLabel("Command list");
    commandCaption->setObjectName("Panel4");
    strip->addWidget(commandCaption);
    strip->addStretch(1);
    auto* scriptCaption = new QLabel("Script:");
    strip->addWidget(scriptCaption);
    m_selector = new QComboBox;
    m_selector->setObjectName("ComboBox1");
    m_selector->setEditable(false);
    m_selector->setAccessibleName("Script");
    m_selector->setMinimumContentsLength(20);
    m_selector->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    scriptCaption->setBuddy(m_selector);
    strip->addWidget(m_selector, 2);
    layout->addLayout(strip);

    auto* body = new QHBoxLayout;
    m_commands = new QListWidget;
    m_commands->setObjectName("ListBox1");
    m_commands->setAccessibleName("Command list");
    // One item per command table row; the status text is both the tooltip and the status tip that
    // a click copies into the status label.
    for (const CommandRow& row : commandTable()) {
        auto* item = new QListWidgetItem(text(row.name), m_commands);
        item->setToolTip(text(row.statusText));
        item->setStatusTip(text(row.statusText));
    }
    // Wide enough for the longest name beside the scroll bar, at any font size.
    const int listWidth = m_commands->sizeHintForColumn(0) + m_commands->verticalScrollBar()->sizeHint().width() +
                          2 * m_commands->frameWidth() + m_commands->fontMetrics().averageCharWidth() * 2;
    // The widest name, plus the scroll bar, the frame on both sides and two average characters of
    // slack; the list may grow to twice that.
    m_commands->setMinimumWidth(listWidth);
    m_commands->setMaximumWidth(listWidth * 2);
    // Turned off because the width already fits the longest name.
    m_commands->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // eventFilter turns Return and Enter into insertCommand and clears the status when this list
    // loses focus.
    m_commands->installEventFilter(this);
    body->addWidget(m_commands, 1);

    auto* buttons = new QVBoxLayout;
    m_insert = new QToolButton;
    m_insert->setObjectName("InsertBtn");
    m_insert->setToolTip("Insert command in script");
    m_insert->setAccessibleName("Insert command in script");
    m_insert->setArrowType(Qt::RightArrow);
    m_insert->setMinimumSize(28, 28);
    m_edit = new QToolButton;
    m_edit->setObjectName("EditBtn");
    m_edit->setToolTip("Edit script line");
    m_edit->setAccessibleName("Edit script line");
    m_edit->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_edit->setMinimumSize(28, 28);
    buttons->addStretch(1);
    buttons->addWidget(m_insert);
    buttons->addWidget(m_edit);
    buttons->addStretch(1);
    body->addLayout(buttons);

    m_lines = new QListWidget;
    m_lines->setObjectName("ListBox2");
    m_lines->setAccessibleName("Script lines");
    // Several lines may be selected at once for cut, copy and delete; selectedRows collects them.
    m_lines->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lines->setUniformItemSizes(true);  // showing a script stays linear
    m_lines->setTextElideMode(Qt::ElideNone);  // a long line scrolls, never loses its end
    // eventFilter turns Return and Enter here into editLine.
    m_lines->installEventFilter(this);
    // Every line has a gutter for the mark, so marked and unmarked lines
    // start at the same place.
    const int mark = std::max(style()->pixelMetric(QStyle::PM_SmallIconSize), m_lines->fontMetrics().height() * 3 / 4);
    m_lines->setItemDelegate(
        new LineMarkDelegate(style()->standardIcon(QStyle::SP_MessageBoxWarning), mark, m_lines));
    // The line list takes three parts of the spare width for the command list's one.
    body->addWidget(m_lines, 3);
    layout->addLayout(body, 1);

    m_status = new QLabel;
    m_status->setObjectName("SEStatus");
    m_status->setAccessibleName("Status");
    m_status->setStyleSheet("color: maroon");
    m_status->setFrameShape(QFrame::Panel);
    m_status->setFrameShadow(QFrame::Sunken);
    // Keeps the label one text line tall even when empty, as it is cleared often.
    m_status->setMinimumHeight(m_status->fontMetrics().height() + 6);
    layout->addWidget(m_status);

    // activated fires only on a choice made by the user; fillSelector's own changes are also
    // silenced by its signal blocker.
    connect(m_selector, &QComboBox::activated, this, &ScriptEditorWindow::chooseScript);
    connect(m_commands, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        m_status->setText(' ' + item->statusTip());
    });
    connect(m_commands, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        // Only while the command list has focus, so showScript's setCurrentRow(0) on that list
        // does not fill the status.
        if (item != nullptr && m_commands->hasFocus()) m_status->setText(' ' + item->statusTip());
    });
    connect(m_lines, &QListWidget::itemClicked, this, &ScriptEditorWindow::showLinePosition);
    connect(m_commands, &QListWidget::itemDoubleClicked, this, &ScriptEditorWindow::insertCommand);
    connect(m_lines, &QListWidget::itemDoubleClicked, this, &ScriptEditorWindow::editLine);
    connect(m_insert, &QToolButton::clicked, this, &ScriptEditorWindow::insertCommand);
    connect(m_edit, &QToolButton::clicked, this, &ScriptEditorWindow::editLine);
}

void ScriptEditorWindow::buildMenus() {
    auto* bar = new QMenuBar(this);
    bar->setObjectName("MainMenu1");
    // Placing the bar in the layout needs the layout that buildLists made.
    layout()->setMenuBar(bar);
    QMenu* script = bar->addMenu("&Script");
    script->setObjectName("Script1");
    connect(addItem(script, "&New...", "New1"), &QAction::triggered, this, &ScriptEditorWindow::newScript);
    connect(addItem(script, "&Rename...", "Rename1"), &QAction::triggered, this, &ScriptEditorWindow::renameScript);
    connect(addItem(script, "&Delete", "Delete1"), &QAction::triggered, this, &ScriptEditorWindow::deleteScript);
    script->addSeparator();
    connect(addItem(script, "Edit as &text...", "EditAsText1"), &QAction::triggered, this,
            &ScriptEditorWindow::editAsText);
    connect(addItem(script, "&Check scripts", "CheckScripts1"), &QAction::triggered, this,
            &ScriptEditorWindow::checkAllScripts);
    script->addSeparator();
    connect(addItem(script, "E&xit", "Exit1"), &QAction::triggered, this, &QDialog::accept);

    QMenu* edit = bar->addMenu("&Edit");
    edit->setObjectName("Edit1");
    // The designer's own Undo and Redo do not reach a modal window.
    m_undo = addItem(edit, "&Undo", "Undo1", QKeySequence::Undo);
    m_redo = addItem(edit, "&Redo", "Redo1", QKeySequence::Redo);
    const QUndoStack* stack = m_document->undoStack();
    connect(m_undo, &QAction::triggered, m_document, &DesignDocument::undo);
    connect(m_redo, &QAction::triggered, m_document, &DesignDocument::redo);
    // Enables each action only when the stack can take that step, and adds the step's text to the
    // caption, such as "&Undo " followed by the undo text.
    auto followStack = [this, stack] {
        m_undo->setEnabled(stack->canUndo());
        m_redo->setEnabled(stack->canRedo());
        m_undo->setText(stack->canUndo() ? "&Undo " + stack->undoText() : QString("&Undo"));
        m_redo->setText(stack->canRedo() ? "&Redo " + stack->redoText() : QString("&Redo"));
    };
    // Both signals keep the two actions in step with the document's undo stack.
    connect(stack, &QUndoStack::indexChanged, this, followStack);
    connect(stack, &QUndoStack::cleanChanged, this, followStack);
    // Run once now so the actions match the stack before any change is signalled.
    followStack();
    edit->addSeparator();
    connect(addItem(edit, "Cu&t", "Cut1", Qt::CTRL | Qt::Key_X), &QAction::triggered, this,
            &ScriptEditorWindow::cutLines);
    connect(addItem(edit, "&Copy", "Copy1", Qt::CTRL | Qt::Key_C), &QAction::triggered, this,
            &ScriptEditorWindow::copyLines);
    connect(addItem(edit, "&Paste (insert)", "Paste1", Qt::CTRL | Qt::Key_V), &QAction::triggered, this,
            &ScriptEditorWindow::pasteLines);
    connect(addItem(edit, "&Delete", "Delete2", Qt::Key_Delete), &QAction::triggered, this,
            &ScriptEditorWindow::deleteLines);
    connect(addItem(edit, "Select &All", "SelectAll1", Qt::CTRL | Qt::Key_A), &QAction::triggered, this,
            &ScriptEditorWindow::selectAllLines);

    // The menu title is the command itself.
    QAction* help = bar->addAction("&Help");
    help->setObjectName("Help1");
    // The menu always opens the editor's own section, whatever has the focus.
    connect(help, &QAction::triggered, this, [this] { emit helpRequested(scriptEditorHelpPage({})); });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setObjectName("HelpKey");
    // F1 depends on the focus: helpPage decides between the editor section and a command's entry.
    connect(f1, &QShortcut::activated, this, [this] { emit helpRequested(helpPage()); });
}

QString ScriptEditorWindow::helpPage() const {
    QListWidgetItem* item = m_commands->currentItem();
    // A command counts as chosen only when the command list has a current item, that item is
    // selected and the list has the focus.
    const bool commandChosen = item != nullptr && item->isSelected() && m_commands->hasFocus();
    return scriptEditorHelpPage(commandChosen ? item->text() : QString());
}

void ScriptEditorWindow::openModal(int script, int line) {
    // Filled before exec, which blocks until done ends the showing.
    prepare(script, line);
    if (!m_placed) {
        // Centred on the screen the first time; where the merchant left it after.
        m_placed = true;
        // The parent's screen if there is a parent, otherwise the primary screen; with neither,
        // the window stays where it is.
        const QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : QGuiApplication::primaryScreen();
        if (screen != nullptr) move(screen->availableGeometry().center() - rect().center());
    }
    exec();
}

void ScriptEditorWindow::prepare(int script, int line) {
    // Set before fillScriptList so followDocument, reached through showScript, does its work.
    // fillScriptList records the reset count first, so this does not recurse.
    m_open = true;
    fillScriptList();
    const auto count = static_cast<int>(m_document->model().scripts.size());
    // A script out of range, -1 included, keeps the script that fillScriptList found from the
    // remembered name.
    if (script >= 0 && script < count) {
        m_current = script;
        // The name is kept so followDocument can find the script again after an edit moves it.
        m_currentName = qtplatform::qstr(m_document->model().scripts[static_cast<std::size_t>(script)].name);
        fillSelector();
        showScript();
        if (line >= 0) selectLine(std::min(line, m_lines->count() - 1), true);
    }
}

void ScriptEditorWindow::done(int result) {
    // The name is saved before closing; with m_open false, document signals are ignored until the
    // next showing.
    remember();
    m_open = false;
    QDialog::done(result);
}

void ScriptEditorWindow::closeEvent(QCloseEvent* event) {
    // A close from the title bar also saves the shown script's name.
    remember();
    QDialog::closeEvent(event);
}

void ScriptEditorWindow::remember() {
    // With no script shown, the previous name stays remembered.
    if (m_current >= 0) m_lastScriptName = m_currentName;
}

bool ScriptEditorWindow::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the command list clears the status text that the list filled.
    if (watched == m_commands && event->type() == QEvent::FocusOut) m_status->clear();
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == m_commands) insertCommand();
            if (watched == m_lines) editLine();
            // Consumed, so the key is not also handled by the lists or by the dialog's own Enter
            // handling.
            if (watched == m_commands || watched == m_lines) return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- the script list ------------------------------------------------------

void ScriptEditorWindow::fillScriptList() {
    // Recorded first so followDocument sees no pending reset and does not refill again.
    m_lastResetCount = m_document->resetCount();
    const auto& scripts = m_document->model().scripts;
    m_current = -1;
    m_currentName.clear();
    // A first fill with no script current, so the selector's entry 0 is the first name in
    // case-insensitive order.
    fillSelector();
    if (!scripts.empty()) {
        // With nothing remembered, the first name in that order is chosen.
        if (m_lastScriptName.isEmpty()) m_lastScriptName = m_selector->itemText(0);
        // The first exact match wins when names repeat; if the name is gone, no script is shown.
        for (std::size_t i = 0; i < scripts.size(); ++i) {
            if (qtplatform::qstr(scripts[i].name) == m_lastScriptName) {
                m_current = static_cast<int>(i);
                m_currentName = m_lastScriptName;
                break;
            }
        }
    }
    // A second fill selects the entry of the script found.
    fillSelector();
    showScript();
}

// Each entry stands for a table position, so two names alike but for letter
// case, or too long to show whole, still choose their own script.
void ScriptEditorWindow::fillSelector() {
    const auto& scripts = m_document->model().scripts;
    // Table positions sorted by name ignoring case; the stable sort keeps equal names in table
    // order, so "beta", "Alpha" and "alpha" list as 1, 2, 0.
    std::vector<int> order(scripts.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&scripts](int a, int b) {
        return qtplatform::qstr(scripts[static_cast<std::size_t>(a)].name)
                   .compare(qtplatform::qstr(scripts[static_cast<std::size_t>(b)].name), Qt::CaseInsensitive) < 0;
    });
    // Rebuilding the selector must not fire activated and pass through chooseScript.
    const QSignalBlocker quiet(m_selector);
    m_selector->clear();
    for (int position : order)
        m_selector->addItem(qtplatform::qstr(scripts[static_cast<std::size_t>(position)].name), position);
    // findData(-1) finds nothing, so no entry is selected when no script is current.
    m_selector->setCurrentIndex(m_selector->findData(m_current));
}

void ScriptEditorWindow::chooseScript(int entry) {
    // Item data holds the table position, so the choice does not depend on the text shown.
    m_current = entry >= 0 ? m_selector->itemData(entry).toInt() : -1;
    m_currentName = m_current >= 0 ? m_selector->itemText(entry) : QString();
    showScript();
}

void ScriptEditorWindow::showScript() {
    m_shownScript.clear();  // made afresh
    followDocument();
    m_lines->scrollToTop();
    if (m_current >= 0) {
        m_lines->setCurrentRow(0, QItemSelectionModel::Clear | QItemSelectionModel::NoUpdate);
        // Only the caret moves to row 0; nothing is selected.
        m_commands->setCurrentRow(0);
    }
    m_status->clear();
}

// The lines shown follow the document after every change, undo and redo
// included: the shown script is found again by its name, or by its place
// when an undone rename took the name away.
void ScriptEditorWindow::followDocument() {
    // After a document reset everything is rebuilt, and only while open. fillScriptList comes back
    // here through showScript with the count brought up to date.
    if (m_document->resetCount() != m_lastResetCount) {
        if (m_open) fillScriptList();
        return;
    }
    const auto& scripts = m_document->model().scripts;
    const auto count = static_cast<int>(scripts.size());
    const auto named = [&](int i) { return qtplatform::qstr(scripts[static_cast<std::size_t>(i)].name); };
    // The script moved or was renamed. Found again by name, it moves with its name. Not found and
    // past the end, as after a delete, nothing is shown. Otherwise it stays at its place and takes
    // that place's new name.
    if (m_current >= count || (m_current >= 0 && named(m_current) != m_currentName)) {
        int found = -1;
        for (int i = 0; i < count && found < 0; ++i)
            if (named(i) == m_currentName) found = i;
        if (found < 0 && m_current >= count) m_current = -1;
        if (found >= 0) m_current = found;
        m_currentName = m_current >= 0 ? named(m_current) : QString();
    }
    // Refilled every time, as names and their order may have changed.
    fillSelector();
    if (m_current < 0) {
        // The selection is dropped before the rows, as in showAllLines.
        m_lines->selectionModel()->clear();
        m_lines->clear();
        m_shownScript.clear();
        m_marks.clear();
        return;
    }
    const std::vector<std::string>& lines = scripts[static_cast<std::size_t>(m_current)].lines;
    // The check runs after every list update, so the lines it kept are the
    // ones shown, and the change it found is the one the list needs.
    const std::vector<ScriptFinding> findings = m_check.check(m_document->model());
    const ScriptCheckCache::LinesChange& change = m_check.lastChange(static_cast<std::size_t>(m_current));
    // Rows the list held before the change: 10 lines now, with 2 inserted and 1 removed, make 9
    // lines, or 10 rows with the end line.
    const std::size_t shown = lines.size() - change.inserted + change.removed;
    m_lines->setUpdatesEnabled(false);
    // Another script, or a row count out of step with the check's record, needs a full rebuild;
    // otherwise only the changed rows are replaced.
    if (m_shownScript != m_currentName || m_lines->count() != static_cast<int>(shown) + 1)
        showAllLines(lines);
    else
        showChangedLines(lines, change);
    markFindings(findings);
    m_lines->setUpdatesEnabled(true);
}

// A script shown afresh: every row is made again.
void ScriptEditorWindow::showAllLines(const std::vector<std::string>& lines) {
    // The caret row is kept and restored afterwards, clamped to the new last row.
    const int caret = m_lines->currentRow();
    // Dropping the selection first keeps the clear linear: a selection
    // would be told of every row removed.
    m_lines->selectionModel()->clear();
    m_lines->clear();
    m_marks.clear();
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(lines.size()) + 1);
    for (const std::string& line : lines) texts << qtplatform::qstr(line);
    texts << QString();  // the end line
    m_lines->addItems(texts);
    m_shownScript = m_currentName;
    // A fresh showing measures widths from zero.
    m_widest = 0;
    fitLineWidth(texts);
    // Only the caret is restored; nothing is selected.
    if (caret >= 0)
        m_lines->setCurrentRow(std::min(caret, m_lines->count() - 1),
                               QItemSelectionModel::Clear | QItemSelectionModel::NoUpdate);
}

// The same script after an edit: only the rows the change took out and put
// in are replaced, so one line's change costs little whatever the script's
// length.
void ScriptEditorWindow::showChangedLines(const std::vector<std::string>& lines,
                                          const ScriptCheckCache::LinesChange& change) {
    const auto at = static_cast<int>(change.at);
    const auto removed = static_cast<int>(change.removed);
    // Marks move before the rows do, so markFindings compares them against the rows they now
    // belong to.
    shiftMarks(at, removed, static_cast<int>(change.inserted));
    if (removed > 0) m_lines->model()->removeRows(at, removed);
    QStringList texts;
    // The inserted lines are read from the new script at the change's position.
    for (std::size_t i = change.at; i < change.at + change.inserted; ++i) texts << qtplatform::qstr(lines[i]);
    if (!texts.isEmpty()) m_lines->insertItems(at, texts);
    fitLineWidth(texts);
}

// The check runs on every change; a flagged line carries a mark and its
// findings as the hint. Only the rows whose hint changed are touched: a long
// script may carry thousands of marks, and the rest stay as they were.
void ScriptEditorWindow::markFindings(const std::vector<ScriptFinding>& findings) {
    const std::string name = qtplatform::stdstr(m_currentName);
    std::map<int, std::string> marks;
    for (const ScriptFinding& finding : findings) {
        // Only findings for this script, matched by its name.
        if (finding.place != ScriptFinding::Place::Script || finding.name != name) continue;
        // Lines are 1-based; one past the script's last line maps to the end line's row, and
        // anything further is skipped.
        if (finding.line > m_lines->count()) continue;
        // Several findings on one line are joined by newlines into one hint.
        std::string& note = marks[finding.line - 1];
        if (!note.empty()) note += '\n';
        note += finding.text;
    }
    const auto setNote = [this](int row, const QString& note) {
        if (QListWidgetItem* item = m_lines->item(row)) {
            item->setToolTip(note);
            item->setData(Qt::UserRole, note.isEmpty() ? QVariant() : QVariant(note));
        }
    };
    for (const auto& [row, note] : m_marks)
        if (!marks.contains(row)) setNote(row, {});
    for (const auto& [row, note] : marks) {
        const auto shown = m_marks.find(row);
        // Rows are touched only when their hint is new or different.
        if (shown == m_marks.end() || shown->second != note) setNote(row, qtplatform::qstr(note));
    }
    m_marks = std::move(marks);
}

// The rows after a change moved by the change's length, their marks with them.
void ScriptEditorWindow::shiftMarks(int at, int removed, int inserted) {
    std::map<int, std::string> moved;
    for (auto& [row, note] : m_marks) {
        // With `at` 4, 2 removed and 3 inserted, row 3 stays, rows 4 and 5 are dropped with the
        // removed lines, and row 6 becomes row 7.
        if (row < at)
            moved.emplace_hint(moved.end(), row, std::move(note));
        else if (row >= at + removed)
            moved.emplace_hint(moved.end(), row - removed + inserted, std::move(note));
    }
    m_marks = std::move(moved);
}

// The rows share the first row's size, so that row is given the width of
// the widest line: a long line scrolls into view instead of being cut off.
// Only the longest of the lines new to the list are measured; the widest
// width shown so far stays until the script is shown afresh.
void ScriptEditorWindow::fitLineWidth(const QStringList& texts) {
    std::vector<qsizetype> order(static_cast<std::size_t>(texts.size()));
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<qsizetype>(i);
    // At most 8 texts are measured, chosen by character count, so a script shown afresh costs 8
    // measurements whatever its length.
    const std::size_t measured = std::min<std::size_t>(order.size(), 8);
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(measured), order.end(),
                      [&texts](qsizetype a, qsizetype b) { return texts[a].size() > texts[b].size(); });
    for (std::size_t i = 0; i < measured; ++i)
        m_widest = std::max(m_widest, m_lines->fontMetrics().horizontalAdvance(texts[order[i]]));
    QListWidgetItem* first = m_lines->item(0);
    if (first == nullptr) return;
    const int margins = m_lines->fontMetrics().averageCharWidth() * 2;
    // Nothing changes when the first row's hint already has this width.
    if (first->sizeHint().width() == m_widest + margins) return;
    // Cleared first so sizeHintForRow(0) gives the row's own height rather than the old hint.
    first->setSizeHint({});
    first->setSizeHint(QSize(m_widest + margins, m_lines->sizeHintForRow(0)));
}

std::vector<std::string> ScriptEditorWindow::linesOf(int script) const {
    const auto& scripts = m_document->model().scripts;
    // Gives an empty list for a position out of range; otherwise returns its own copy of the
    // lines.
    if (script < 0 || script >= static_cast<int>(scripts.size())) return {};
    return scripts[static_cast<std::size_t>(script)].lines;
}

// --- the line list ----------------------------------------------------------

int ScriptEditorWindow::caretRow() const { return m_lines->currentRow(); }

std::vector<int> ScriptEditorWindow::selectedRows() const {
    std::vector<int> rows;
    const int end = m_lines->count() - 1;
    for (const QModelIndex& index : m_lines->selectionModel()->selectedRows())
        if (index.row() < end) rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Selecting a line makes it the caret line too.
void ScriptEditorWindow::selectLine(int row, bool scroll) {
    // Rows out of range are ignored; otherwise the previous selection is replaced by this one row.
    if (row < 0 || row >= m_lines->count()) return;
    m_lines->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    if (scroll) m_lines->scrollToItem(m_lines->item(row));
}

void ScriptEditorWindow::showLinePosition() {
    // The status shows the 1-based line number.
    if (caretRow() >= 0) m_status->setText(QString(" Line %1").arg(caretRow() + 1));
}

void ScriptEditorWindow::showError(const QString& message) {
    // A modal error box over this window.
    qtplatform::execMessageBox(
        {.icon = QMessageBox::Critical, .title = "Error", .text = message, .objectName = "ErrorBox"}, this);
}

void ScriptEditorWindow::showInformation(const QString& message) {
    // A modal information box over this window.
    qtplatform::execMessageBox(
        {.icon = QMessageBox::Information, .title = "Information", .text = message, .objectName = "InformationBox"},
        this);
}

}  // namespace formsmith
