// The open project, its edits and the bookkeeping that keeps its component
// table, tab positions and selection consistent while undo steps change it.
#include "apps/designer/document/design_document.h"

#include <algorithm>

#include "apps/designer/document/component_commands.h"
#include "apps/designer/document/design_model.h"
#include "apps/designer/document/form_edits.h"
#include "apps/designer/document/property_editors.h"
#include "formkit/platform_qt.h"

namespace formsmith {

namespace {

// A label's font height follows its height.
void followLabelHeight(ComponentRecord& record) {
    // Other kinds keep their font height. Placing, changing and selecting a component call this,
    // so a label that came in through reset() or open() keeps its own font height until one of
    // those touches it.
    if (record.kind == ComponentKind::Label) record.fontHeight = record.height;
}

}  // namespace

DesignDocument::DesignDocument(QObject* parent) : QObject(parent) {
    // While a mark is set the project counts as modified whatever the stack says, so a flip of the
    // clean state changes nothing visible and is not told.
    connect(&m_undo, &QUndoStack::cleanChanged, this, [this](bool clean) {
        if (!m_marked) emit modifiedChanged(!clean);
    });
}

const ComponentRecord& DesignDocument::component(int index) const {
    // `index` is 1-based. at() throws std::out_of_range for 0 or for an index past the last entry.
    return m_state.model.components.at(static_cast<std::size_t>(index - 1));
}

void DesignDocument::reset(ProjectModel model) {
    // The stack tells its own change of the clean state; a mark alone is told here.
    const bool markedOnly = m_marked && m_undo.isClean();
    // The mark is dropped before clear(), so that a dirty stack becoming clean reaches the lambda
    // unsuppressed and is told there.
    m_marked = false;
    m_undo.clear();
    m_state.model = std::move(model);
    // Each component gets the count of earlier entries on its page, so after a reset the tab order
    // in every container is the table order.
    m_state.tabPositions = appendedTabPositions(m_state.model);
    m_selected = 0;
    m_undo.setClean();
    // Any Asked snapshot taken before this now fails stillAsked().
    ++m_resets;
    if (markedOnly) emit modifiedChanged(false);
    emit modelReset();
    emit componentsChanged();
    emit formChanged();
    emit scriptsChanged();
    emit selectionChanged(0);
}

void DesignDocument::open(ProjectModel completed, bool changedByOpen) {
    // reset() leaves the project clean; the mark then makes it modified without a step, so Undo
    // cannot take back what reading changed.
    reset(std::move(completed));
    if (changedByOpen) markModified();
}

void DesignDocument::adoptShownFormSize(int width, int height, bool differsFromFile) {
    FormSettings& form = m_state.model.form;
    // Stored and announced only when the size or its presence flags differ. The modified mark
    // follows `differsFromFile` alone: shown at 640 by 480 when the file asked for 800 by 600, the
    // size is stored, formChanged fires and the project is marked.
    if (form.width != width || form.height != height || !form.hasWidth || !form.hasHeight) {
        form.width = width;
        form.height = height;
        form.hasWidth = true;
        form.hasHeight = true;
        emit formChanged();
    }
    if (differsFromFile) markModified();
}

QAction* DesignDocument::createUndoAction(QObject* parent, const QString& prefix) const {
    return m_undo.createUndoAction(parent, prefix);
}

QAction* DesignDocument::createRedoAction(QObject* parent, const QString& prefix) const {
    return m_undo.createRedoAction(parent, prefix);
}

void DesignDocument::markSaved() {
    // Same rule as reset(): if the stack was dirty, setClean() raises cleanChanged and the lambda,
    // with the mark now cleared, tells it; if neither was set, nothing is emitted.
    const bool markedOnly = m_marked && m_undo.isClean();
    m_marked = false;
    m_undo.setClean();
    if (markedOnly) emit modifiedChanged(false);
}

void DesignDocument::markModified() {
    // Already modified: the mark is set silently, so undoing back to the clean step still leaves
    // the project modified.
    if (isModified()) {
        m_marked = true;
        return;
    }
    m_marked = true;
    emit modifiedChanged(true);
}

void DesignDocument::markModified(const QString&) { markModified(); }

DesignDocument::Asked DesignDocument::asked(int index) const {
    // An index outside 1..componentCount() falls back to a form snapshot (index 0). The kind is
    // then only a placeholder and is never compared.
    Asked asked{m_resets, 0, ComponentKind::Label};
    if (index >= 1 && index <= componentCount()) {
        asked.index = index;
        asked.kind = component(index).kind;
    }
    return asked;
}

bool DesignDocument::stillAsked(const Asked& asked) const {
    if (asked.reset != m_resets) return false;
    if (asked.index == 0) return true;
    // Only the index and the kind are compared, so any entry of that kind now at that index
    // passes.
    return asked.index <= componentCount() && component(asked.index).kind == asked.kind;
}

void DesignDocument::setSelected(int index) {
    // A negative or too large index means no selection.
    if (index < 0 || index > componentCount()) index = 0;
    if (index != 0) {
        // Selecting a label sizes its text to its height; this alone does
        // not count as a change of the project.
        ComponentRecord& entry = m_state.model.components[static_cast<std::size_t>(index - 1)];
        // This runs even when `index` is already selected. It changes the record in place with no
        // undo step and no mark.
        if (entry.kind == ComponentKind::Label && entry.fontHeight != entry.height) {
            followLabelHeight(entry);
            emit componentChanged(index);
        }
    }
    if (index == m_selected) return;
    m_selected = index;
    emit selectionChanged(index);
}

int DesignDocument::tabPosition(int index) const {
    // A position outside the stored range reads as 0.
    if (index < 1 || index > static_cast<int>(m_state.tabPositions.size())) return 0;
    return m_state.tabPositions[static_cast<std::size_t>(index - 1)];
}

std::string DesignDocument::projectText() const { return buildProjectText(m_state.model, m_state.tabPositions); }

// --- edits --------------------------------------------------------------

int DesignDocument::placeComponent(ComponentRecord record) {
    // The label rule is applied before the step is pushed, so the record the command holds is
    // already adjusted for redo.
    followLabelHeight(record);
    m_undo.push(new PlaceComponentCommand(this, std::move(record)));
    // QUndoStack::push() runs the command's redo at once, and the new entry is the last one, so
    // its index equals the new count.
    return componentCount();
}

void DesignDocument::deleteComponent(int index) {
    if (index < 1 || index > componentCount()) return;
    m_undo.push(new DeleteComponentCommand(this, index));
}

void DesignDocument::changeComponent(int index, ComponentKey what, const std::function<void(ComponentRecord&)>& edit,
                                     int gesture) {
    // An index out of range pushes nothing.
    if (index < 1 || index > componentCount()) return;
    const ComponentRecord& before = component(index);
    ComponentRecord after = before;
    edit(after);
    // Whatever changed, the record stays an entry of its own kind and place
    // in the table, and a label's text keeps to its height.
    after.kind = before.kind;
    after.page = before.page;
    after.width = std::max(0, after.width);
    after.height = std::max(0, after.height);
    followLabelHeight(after);
    // A gesture that changes nothing adds nothing; a command does count, as
    // setting a caption to the text it has still marks the project.
    if (gesture != 0 && after == before) return;
    // The undo text is built from the key and both records.
    const QString text = qtplatform::qstr(undoTextFor(what, before, after));
    m_undo.push(new ChangeComponentCommand(this, index, before, std::move(after), text, gesture));
}

void DesignDocument::changeForm(FormKey what, const std::function<void(FormSettings&)>& edit, int gesture) {
    FormSettings after = m_state.model.form;
    edit(after);
    // Without a gesture an unchanged form still pushes a step, as with components.
    if (gesture != 0 && after == m_state.model.form) return;
    m_undo.push(new ChangeFormCommand(this, m_state.model.form, std::move(after), qtplatform::qstr(formUndoText(what)),
                                      gesture));
}

void DesignDocument::setTabOrder(int index, int position) {
    if (index < 1 || index > componentCount()) return;
    // The whole state is copied, but pushLayout keeps only its Layout part.
    DocumentState after = m_state;
    moveTabPosition(after, index, position);
    const ComponentRecord& record = component(index);
    // The page goes into the step so that undo and redo emit tabOrderChanged for that container.
    pushLayout(after, Scope::TabOrder, QStringLiteral("Set Tab order of ") + qtplatform::qstr(record.name),
               record.page);
}

void DesignDocument::addPage(const std::string& caption) {
    DocumentState after = m_state;
    formsmith::addPage(after.model, caption);
    pushLayout(after, Scope::Pages, QStringLiteral("Add Page"));
}

PageDeletion DesignDocument::deletePage(int index) {
    DocumentState after = m_state;
    const PageDeletion result = formsmith::deletePage(after.model, index);
    // Any result but Deleted pushes nothing, and the copy is discarded.
    if (result == PageDeletion::Deleted) pushLayout(after, Scope::Pages, QStringLiteral("Delete Page"));
    return result;
}

void DesignDocument::movePage(int from, int to) {
    DocumentState after = m_state;
    formsmith::movePage(after.model, from, to);
    pushLayout(after, Scope::Pages, QStringLiteral("Move Page"));
}

void DesignDocument::setPageCaption(int index, const std::string& caption) {
    // Page indices here are 0-based.
    if (index < 0 || index >= static_cast<int>(m_state.model.pages.size())) return;
    DocumentState after = m_state;
    after.model.pages[static_cast<std::size_t>(index)] = caption;
    pushLayout(after, Scope::Pages, QStringLiteral("Set Page Caption"));
}

void DesignDocument::changeScripts(const std::function<void(std::vector<ScriptRecord>&)>& edit, const QString& text) {
    std::vector<ScriptRecord> after = m_state.model.scripts;
    edit(after);
    // Pushed even when `edit` changed nothing.
    m_undo.push(new ScriptsCommand(this, m_state.model.scripts, std::move(after), text));
}

DesignDocument::Layout DesignDocument::layoutOf(const DocumentState& state) {
    return {state.model.pages, state.model.components, state.tabPositions};
}

void DesignDocument::pushLayout(const DocumentState& after, Scope scope, const QString& text, int page) {
    // "Before" is taken from the current state and "after" from the edited copy.
    m_undo.push(new LayoutCommand(this, layoutOf(m_state), layoutOf(after), scope, page, text));
}

// --- what the undo steps do ---------------------------------------------

void DesignDocument::insertComponent(int index, const ComponentRecord& record, int tab) {
    auto& components = m_state.model.components;
    auto& tabs = m_state.tabPositions;
    // Clamped into 1..count+1: with 3 entries, index 9 becomes 4, an append.
    index = std::clamp(index, 1, componentCount() + 1);
    const int inContainer = containerCount(m_state.model, record.page);
    // -1 or any value past the end becomes the container's current count, which is its last
    // position.
    if (tab < 0 || tab > inContainer) tab = inContainer;
    // Room is made first: positions 0,1,2 on a page with a new tab of 1 become 0,2,3, and the new
    // entry takes 1.
    for (std::size_t i = 0; i < components.size(); ++i)
        if (components[i].page == record.page && tabs[i] >= tab) ++tabs[i];
    const auto at = static_cast<std::ptrdiff_t>(index - 1);
    components.insert(components.begin() + at, record);
    // The tab positions stay parallel to the component table.
    tabs.insert(tabs.begin() + at, tab);
    // The selection keeps pointing at the same record after the shift.
    if (m_selected >= index) ++m_selected;
    emit componentInserted(index);
    emit componentsChanged();
}

void DesignDocument::removeComponent(int index) {
    if (index < 1 || index > componentCount()) return;
    auto& components = m_state.model.components;
    auto& tabs = m_state.tabPositions;
    const auto at = static_cast<std::size_t>(index - 1);
    const auto page = components[at].page;
    const int tab = tabs[at];
    components.erase(components.begin() + static_cast<std::ptrdiff_t>(at));
    tabs.erase(tabs.begin() + static_cast<std::ptrdiff_t>(at));
    for (std::size_t i = 0; i < components.size(); ++i)
        if (components[i].page == page && tabs[i] > tab) --tabs[i];
    const bool wasSelected = m_selected == index;
    if (wasSelected)
        m_selected = 0;
    else if (m_selected > index)
        --m_selected;
    emit componentRemoved(index);
    emit componentsChanged();
    if (wasSelected) emit selectionChanged(0);
}

void DesignDocument::replaceComponent(int index, const ComponentRecord& record) {
    if (index < 1 || index > componentCount()) return;
    // Kind and page are not checked here; records from changeComponent keep both.
    m_state.model.components[static_cast<std::size_t>(index - 1)] = record;
    emit componentChanged(index);
}

void DesignDocument::replaceForm(const FormSettings& form) {
    m_state.model.form = form;
    emit formChanged();
}

void DesignDocument::restoreLayout(const Layout& layout, Scope scope, int page) {
    // The number of components never changes here, so the selection stays.
    m_state.model.pages = layout.pages;
    // Whole vectors are restored, including any page fields and tab positions the step moved.
    m_state.model.components = layout.components;
    m_state.tabPositions = layout.tabPositions;
    if (scope == Scope::TabOrder)
        emit tabOrderChanged(page);
    else
        emit pagesChanged();
    // componentsChanged follows in either scope.
    emit componentsChanged();
}

void DesignDocument::replaceScripts(const std::vector<ScriptRecord>& scripts) {
    // Form and components stay untouched.
    m_state.model.scripts = scripts;
    emit scriptsChanged();
}

}  // namespace formsmith
