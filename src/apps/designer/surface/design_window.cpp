// The design window as a view: builds the surface from the document,
// follows its changes, and keeps the window's own rules (size, closing).
// Its input handling is in design_window_input.cpp.
#include "apps/designer/surface/design_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QTimer>

#include <algorithm>

#include "apps/designer/document/design_document.h"
#include "apps/designer/document/design_model.h"
#include "apps/designer/surface/drag_handle.h"
#include "apps/designer/surface/guide_overlay.h"
#include "formkit/control_factory.h"
#include "formkit/form_builder.h"
#include "formkit/form_size.h"
#include "formkit/list_controls.h"
#include "formkit/page_control.h"
#include "formkit/platform_qt.h"
#include "formkit/spin_edit.h"

namespace formsmith {

namespace {

using qtplatform::qstr;

const char* const kTagProperty = "tag";

// Qt refuses widget sizes beyond this; a project never needs more.
inline constexpr int kMaxClientExtent = 16000;

// A window manager sends a frame drag as a stream of resizes; a pause this
// long ends the drag, so the next resize is an undo step of its own.
inline constexpr int kResizePauseMs = 400;

class Applying {
public:
    explicit Applying(int& depth) : m_depth(depth) { ++m_depth; }
    ~Applying() { --m_depth; }
    Applying(const Applying&) = delete;
    Applying& operator=(const Applying&) = delete;

private:
    int& m_depth;
};

}  // namespace

DesignWindow::DesignWindow(DesignDocument* document, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_document(document),
      m_edits(document),
      m_formEdits(document),
      m_pages(new PageControl(this)),
      m_resizePause(new QTimer(this)) {
    setObjectName(QStringLiteral("Form2"));
    setFont(qtplatform::windowFont());
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->hide();
    m_guides = new GuideOverlay(this);
    for (Handle which : kHandles) {
        auto* handle = new DragHandle(which, this);
        m_handles[static_cast<std::size_t>(which)] = handle;
        connect(handle, &DragHandle::pressed, this, &DesignWindow::handlePressed);
        connect(handle, &DragHandle::moved, this, &DesignWindow::handleMoved);
        connect(handle, &DragHandle::released, m_guides, &GuideOverlay::hide);
    }
    m_resizePause->setObjectName(QStringLiteral("resizePause"));
    m_resizePause->setSingleShot(true);
    m_resizePause->setInterval(kResizePauseMs);
    connect(m_resizePause, &QTimer::timeout, this, &DesignWindow::endResizeGesture);
    resize(qtplatform::clientSizeForOuter(QSize(kNewFormWidth, kNewFormHeight)));

    connect(m_document, &DesignDocument::modelReset, this, &DesignWindow::rebuild);
    connect(m_document, &DesignDocument::componentInserted, this, &DesignWindow::addControl);
    connect(m_document, &DesignDocument::componentRemoved, this, &DesignWindow::removeControl);
    connect(m_document, &DesignDocument::componentChanged, this, &DesignWindow::updateControl);
    connect(m_document, &DesignDocument::formChanged, this, &DesignWindow::applyFormSettings);
    connect(m_document, &DesignDocument::tabOrderChanged, this, &DesignWindow::applyTabOrder);
    connect(m_document, &DesignDocument::pagesChanged, this, [this] {
        m_builtReset = -1;
        rebuild();
    });
    // A selection made anywhere (a click, a popup menu, the Properties
    // window) shows its handles; none hides them.
    connect(m_document, &DesignDocument::selectionChanged, this, [this](int index) {
        if (index == 0)
            hideHandles();
        else if (isVisible() && !m_loading)
            showHandles();
    });
    // After every change, undo and redo the status line tells what is shown
    // now, not what was shown before.
    connect(m_document->undoStack(), &QUndoStack::indexChanged, this, &DesignWindow::showStateStatus);
    // An undo or redo leaves the component where the guides no longer tell.
    connect(m_document->undoStack(), &QUndoStack::indexChanged, m_guides, &GuideOverlay::hide);
    // All key presses pass through the window first, whichever control has the focus.
    qApp->installEventFilter(this);
    rebuild();
}

DesignWindow::~DesignWindow() { qApp->removeEventFilter(this); }

void DesignWindow::setComponentTool(int kind) { m_componentTool = (kind >= 1 && kind <= 9) ? kind : 0; }

QWidget* DesignWindow::control(int index) const {
    if (index < 1 || index > controlCount()) return nullptr;
    return m_controls[static_cast<std::size_t>(index - 1)];
}

const ComponentRecord& DesignWindow::record(int index) const {
    return m_document->model().components.at(static_cast<std::size_t>(index - 1));
}

QWidget* DesignWindow::containerFor(int page) const {
    if (page >= 0 && page < m_pages->count()) return m_pages->widget(page);
    return const_cast<DesignWindow*>(this);
}

// --- building from the document ---------------------------------------

void DesignWindow::rebuild() {
    if (m_builtReset == m_document->resetCount()) return;
    m_builtReset = m_document->resetCount();
    Applying applying(m_applying);
    hideHandles();
    for (QWidget* control : m_controls) delete control;
    m_controls.clear();
    while (m_pages->count() > 0) {
        QWidget* page = m_pages->widget(m_pages->count() - 1);
        m_pages->removeTab(m_pages->count() - 1);
        delete page;
    }
    m_pages->hide();

    const ProjectModel& model = m_document->model();
    const BuiltForm built = buildForm(model, this, m_pages, BuildMode::Design);
    for (std::size_t i = 0; i < built.pages.size(); ++i) {
        QWidget* page = built.pages[i];
        page->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
        page->setMouseTracking(true);
    }
    m_controls = built.controls;
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        bindControl(m_controls[i], model.components[i].kind);
        m_controls[i]->show();
    }
    retag(1);
    // The controls were made in table order; the Tab key follows the tab
    // order of each container.
    applyTabOrder(-1);
    for (int page = 0; page < m_pages->count(); ++page) applyTabOrder(page);
    applyFormSettings();
}

void DesignWindow::adoptShownFormSize() {
    const FormSettings& form = m_document->model().form;
    const QSize outer = outerSize();
    const bool refitted =
        (form.hasWidth && outer.width() != form.width) || (form.hasHeight && outer.height() != form.height);
    m_document->adoptShownFormSize(outer.width(), outer.height(), refitted);
}

void DesignWindow::applyFormSettings() {
    Applying applying(m_applying);
    const FormSettings& form = m_document->model().form;
    setWindowTitle(qstr(form.caption));
    m_pages->setTabWidth(form.tabWidth);
    // A text without a size leaves the window at the size New gives it.
    setOuterSize(form.hasWidth ? form.width : kNewFormWidth, form.hasHeight ? form.height : kNewFormHeight);
}

void DesignWindow::addControl(int index) {
    Applying applying(m_applying);
    const ComponentRecord& added = record(index);
    QWidget* control = buildControl(added, containerFor(added.page), BuildMode::Design);
    bindControl(control, added.kind);
    m_controls.insert(m_controls.begin() + (index - 1), control);
    retag(index);
    control->show();
    // A new control ends the focus chain; one put back by an undo goes to
    // its old tab position.
    const int tab = m_document->tabPosition(index);
    const auto inContainer = std::count_if(m_document->model().components.begin(), m_document->model().components.end(),
                                           [&](const ComponentRecord& c) { return c.page == added.page; });
    if (tab + 1 < inContainer) applyTabOrder(added.page);
}

void DesignWindow::applyTabOrder(int page) {
    std::vector<int> order;
    for (int i = 1; i <= controlCount(); ++i)
        if (record(i).page == page) order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return m_document->tabPosition(a) < m_document->tabPosition(b); });
    for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(control(order[i - 1]), control(order[i]));
}

void DesignWindow::removeControl(int index) {
    QWidget* control = this->control(index);
    if (!control) return;
    hideHandles();
    // Hiding a control that has the focus hands it to the next control,
    // which would then select itself; the window takes it instead.
    if (control->isAncestorOf(QApplication::focusWidget()) || control->hasFocus()) {
        Applying applying(m_applying);
        setFocus(Qt::OtherFocusReason);
    }
    m_controls.erase(m_controls.begin() + (index - 1));
    retag(index);
    // The control may be the receiver of the key press that deleted it.
    control->setProperty(kTagProperty, QVariant());
    control->hide();
    control->deleteLater();
}

void DesignWindow::updateControl(int index) {
    QWidget* control = this->control(index);
    if (!control) return;
    if (index != m_echoIndex) {
        Applying applying(m_applying);
        syncDesignControl(control, record(index));
    }
    if (index == m_document->selected() && handle(Handle::Move)->isVisible()) placeHandles();
}

void DesignWindow::bindControl(QWidget* control, ComponentKind kind) {
    // The design-time control reports the merchant's action by the same
    // signal the order form runs its scripts on.
    connectUserEvent(control, kind, this, [this, control, kind] { controlActed(control, kind); });
}

void DesignWindow::controlActed(QWidget* control, ComponentKind kind) {
    switch (kind) {
    case ComponentKind::CheckBox:
        controlToggled(control);
        break;
    case ComponentKind::SpinEdit:
        spinChanged(control);
        break;
    case ComponentKind::ComboBox:
        // Picking an item (with the mouse or the arrows) selects the combo
        // box even when it had the focus already.
    case ComponentKind::Button:
        if (!m_loading && !m_applying) selectFromControl(indexOf(control));
        break;
    default:
        // Edits, memos, lists and radio groups select by their clicks and
        // focus, which the window sees first.
        break;
    }
}

void DesignWindow::retag(int fromIndex) {
    for (int i = std::max(1, fromIndex); i <= controlCount(); ++i) control(i)->setProperty(kTagProperty, i);
}

int DesignWindow::indexOf(QWidget* control) const {
    const QVariant tag = control->property(kTagProperty);
    const int index = tag.isValid() ? tag.toInt() : 0;
    return this->control(index) == control ? index : 0;
}

int DesignWindow::componentAt(QWidget* widget) const {
    for (QWidget* w = widget; w && w != this; w = w->parentWidget())
        if (const int index = indexOf(w)) return index;
    return 0;
}

QSize DesignWindow::outerSize() const { return qtplatform::outerSizeForClient(size()); }

void DesignWindow::setOuterSize(int width, int height) {
    const QSize client = qtplatform::clientSizeForOuter(clampFormSize(QSize(width, height), availableFormArea(this)));
    const QSize wanted(std::clamp(client.width(), 0, kMaxClientExtent),
                       std::clamp(client.height(), 0, kMaxClientExtent));
    if (size() != wanted) resize(wanted);
}

// --- window events ------------------------------------------------------

void DesignWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) return;
    const QRect screen = this->screen() ? this->screen()->geometry() : QRect();
    const QSize outer = outerSize();
    move(screen.x() + (screen.width() - outer.width()) / 2, screen.y() + (screen.height() - outer.height()) / 2);
}

void DesignWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_pages->setGeometry(rect());
    const QSize outer = outerSize();
    const FormSettings& form = m_document->model().form;
    if (m_applying || (outer.width() == form.width && outer.height() == form.height)) {
        // The window following the project (opened, undone) is no resize of
        // the merchant's; a window manager may report it late.
        showStateStatus();
        return;
    }
    // While New or Open shows the window, its size is the project's to
    // adopt once it is shown (the main window does); a resize after that is
    // the merchant's.
    if (!m_loading) {
        if (!m_resizing) {
            m_resizing = true;
            m_resizeGesture = ++m_gesture;
        }
        m_resizePause->start();
        m_formEdits.resize(outer.width(), outer.height(), availableFormArea(this), m_resizeGesture);
    }
    // While the merchant resizes, the status line follows the form's size.
    showFormStatus();
}

void DesignWindow::showFormStatus() {
    const QSize outer = outerSize();
    emit statusTextChanged(QStringLiteral(" Form:  width=%1  height=%2").arg(outer.width()).arg(outer.height()));
}

void DesignWindow::showStateStatus() {
    if (isHidden()) {
        emit statusTextChanged(QString());
        return;
    }
    if (control(m_document->selected()) && !handle(Handle::Move)->isHidden())
        showSelectionStatus();
    else
        showFormStatus();
}

void DesignWindow::closeEvent(QCloseEvent* event) {
    if (m_closeAllowed) {
        event->accept();
        return;
    }
    event->ignore();
    qtplatform::showMessageBox(qtplatform::BoxKind::Information, QStringLiteral("Use File/Close to close project"),
                               this);
}

}  // namespace formsmith
