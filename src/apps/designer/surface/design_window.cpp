// The design window: builds the surface from the document, follows its
// changes, and turns clicks, handle drags and keys into undo commands.
#include "apps/designer/surface/design_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

#include "apps/designer/document/component_commands.h"
#include "apps/designer/document/design_document.h"
#include "apps/designer/document/design_model.h"
#include "apps/designer/surface/drag_handle.h"
#include "formkit/form_builder.h"
#include "formkit/page_control.h"
#include "formkit/platform_qt.h"
#include "formkit/spin_edit.h"

namespace formsmith {

namespace {

using qtplatform::qstr;

const char* const kTagProperty = "tag";
// Spin edit changes merge while the same spin edit keeps changing.
inline constexpr int kSpinGesture = -1;

// Qt refuses widget sizes beyond this; a project never needs more.
inline constexpr int kMaxClientExtent = 16000;

bool askYesNo(QWidget* parent, const QString& text)
{
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setWindowTitle(qtplatform::boxTitle(qtplatform::BoxKind::Confirm));
    box.setIcon(QMessageBox::Question);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    QPushButton* yes = box.addButton(QMessageBox::Yes);
    yes->setText(QStringLiteral("&Yes"));
    box.addButton(QMessageBox::No)->setText(QStringLiteral("&No"));
    box.setDefaultButton(yes);
    box.exec();
    return box.clickedButton() == yes;
}

Bounds boundsOf(const ComponentRecord& record) { return {record.left, record.top, record.width, record.height}; }

// A label's font height follows its height each time it is selected.
void followLabelHeight(ComponentRecord& record)
{
    if (record.kind == ComponentKind::Label) record.fontHeight = record.height;
}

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
      m_pages(new PageControl(this))
{
    setObjectName(QStringLiteral("Form2"));
    setFont(qtplatform::windowFont());
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->hide();
    for (Handle which : kHandles) {
        auto* handle = new DragHandle(which, this);
        m_handles[static_cast<std::size_t>(which)] = handle;
        connect(handle, &DragHandle::pressed, this, &DesignWindow::handlePressed);
        connect(handle, &DragHandle::moved, this, &DesignWindow::handleMoved);
    }
    resize(qtplatform::clientSizeForOuter(QSize(kNewFormWidth, kNewFormHeight)));

    connect(m_document, &DesignDocument::modelReset, this, &DesignWindow::rebuild);
    connect(m_document, &DesignDocument::componentInserted, this, &DesignWindow::addControl);
    connect(m_document, &DesignDocument::componentRemoved, this, &DesignWindow::removeControl);
    connect(m_document, &DesignDocument::componentChanged, this, &DesignWindow::updateControl);
    connect(m_document, &DesignDocument::formChanged, this, &DesignWindow::applyFormSettings);
    connect(m_document, &DesignDocument::selectionChanged, this, [this](int index) {
        if (index == 0) hideHandles();
    });
    // All key presses pass through the window first, whichever control has the focus.
    qApp->installEventFilter(this);
    rebuild();
}

DesignWindow::~DesignWindow() { qApp->removeEventFilter(this); }

void DesignWindow::setComponentTool(int kind) { m_componentTool = (kind >= 1 && kind <= 9) ? kind : 0; }

QWidget* DesignWindow::control(int index) const
{
    if (index < 1 || index > controlCount()) return nullptr;
    return m_controls[static_cast<std::size_t>(index - 1)];
}

const ComponentRecord& DesignWindow::record(int index) const
{
    return m_document->model().components.at(static_cast<std::size_t>(index - 1));
}

QWidget* DesignWindow::containerFor(int page) const
{
    if (page >= 0 && page < m_pages->count()) return m_pages->widget(page);
    return const_cast<DesignWindow*>(this);
}

// --- building from the document ---------------------------------------

void DesignWindow::rebuild()
{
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
    applyFormSettings();
    // A text without a size keeps the window's; the project saves what it shows.
    const QSize outer = outerSize();
    if (outer.width() != model.form.width || outer.height() != model.form.height)
        m_document->setFormSize(outer.width(), outer.height());
}

void DesignWindow::applyFormSettings()
{
    Applying applying(m_applying);
    const FormSettings& form = m_document->model().form;
    setWindowTitle(qstr(form.caption));
    m_pages->setTabWidth(form.tabWidth);
    // A text without a size leaves the window at the size New gives it.
    setOuterSize(form.hasWidth ? form.width : kNewFormWidth, form.hasHeight ? form.height : kNewFormHeight);
}

void DesignWindow::addControl(int index)
{
    Applying applying(m_applying);
    const ComponentRecord& added = record(index);
    QWidget* control = buildControl(added, containerFor(added.page), BuildMode::Design);
    bindControl(control, added.kind);
    m_controls.insert(m_controls.begin() + (index - 1), control);
    retag(index);
    control->show();
}

void DesignWindow::removeControl(int index)
{
    QWidget* control = this->control(index);
    if (!control) return;
    hideHandles();
    m_controls.erase(m_controls.begin() + (index - 1));
    retag(index);
    // The control may be the receiver of the key press that deleted it.
    control->setProperty(kTagProperty, QVariant());
    control->hide();
    control->deleteLater();
}

void DesignWindow::updateControl(int index)
{
    QWidget* control = this->control(index);
    if (!control) return;
    if (index != m_echoIndex) {
        Applying applying(m_applying);
        syncDesignControl(control, record(index));
    }
    if (index == m_document->selected() && handle(Handle::Move)->isVisible()) placeHandles();
}

void DesignWindow::bindControl(QWidget* control, ComponentKind kind)
{
    if (kind == ComponentKind::CheckBox) {
        connect(qobject_cast<QCheckBox*>(control), &QCheckBox::clicked, this,
                [this, control] { controlToggled(control); });
    } else if (kind == ComponentKind::SpinEdit) {
        connect(qobject_cast<FormSpinEdit*>(control), &FormSpinEdit::changed, this,
                [this, control] { spinChanged(control); });
    } else if (kind == ComponentKind::Button) {
        connect(qobject_cast<QPushButton*>(control), &QPushButton::clicked, this, [this, control] {
            if (!m_loading) selectFromControl(indexOf(control));
        });
    }
}

void DesignWindow::retag(int fromIndex)
{
    for (int i = std::max(1, fromIndex); i <= controlCount(); ++i) control(i)->setProperty(kTagProperty, i);
}

int DesignWindow::indexOf(QWidget* control) const
{
    const QVariant tag = control->property(kTagProperty);
    const int index = tag.isValid() ? tag.toInt() : 0;
    return this->control(index) == control ? index : 0;
}

int DesignWindow::componentAt(QWidget* widget) const
{
    for (QWidget* w = widget; w && w != this; w = w->parentWidget())
        if (const int index = indexOf(w)) return index;
    return 0;
}

QSize DesignWindow::outerSize() const { return qtplatform::outerSizeForClient(size()); }

void DesignWindow::setOuterSize(int width, int height)
{
    const QSize client = qtplatform::clientSizeForOuter(QSize(width, height));
    const QSize wanted(std::clamp(client.width(), 0, kMaxClientExtent), std::clamp(client.height(), 0, kMaxClientExtent));
    if (size() != wanted) resize(wanted);
}

// --- control events -----------------------------------------------------

void DesignWindow::controlToggled(QWidget* control)
{
    const int index = indexOf(control);
    if (!index || m_loading || m_applying) return;
    ComponentRecord after = record(index);
    after.checked = qobject_cast<QCheckBox*>(control)->isChecked();
    const QString verb = after.checked ? QStringLiteral("Check") : QStringLiteral("Uncheck");
    m_echoIndex = index;
    m_document->undoStack()->push(
        new ChangeComponentCommand(m_document, index, record(index), after, verb + QLatin1Char(' ') + qstr(after.name)));
    m_echoIndex = 0;
    selectFromControl(index);
}

void DesignWindow::spinChanged(QWidget* control)
{
    const int index = indexOf(control);
    if (!index || m_loading || m_applying) return;
    ComponentRecord after = record(index);
    after.value = qobject_cast<FormSpinEdit*>(control)->value();
    if (after == record(index)) return;
    m_echoIndex = index;
    m_document->undoStack()->push(new ChangeComponentCommand(m_document, index, record(index), after,
                                                             QStringLiteral("Change ") + qstr(after.name),
                                                             kSpinGesture));
    m_echoIndex = 0;
}

bool DesignWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != this) return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        return keyPress(static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
    case QEvent::MouseMove:
        break;
    default:
        return false;
    }
    if (const int index = componentAt(widget)) return componentEvent(index, event);
    return surfaceEvent(widget, event);
}

bool DesignWindow::componentEvent(int index, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (!m_loading && index != m_document->selected()) selectFromControl(index);
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        switch (record(index).kind) {
        case ComponentKind::ComboBox:
        case ComponentKind::RadioGroup:
            break;
        default:
            // Selects also while loading.
            selectFromControl(index);
        }
        // A label does not take the press; keep it from reaching the surface.
        return record(index).kind == ComponentKind::Label;
    case QEvent::ContextMenu: {
        selectFromControl(index);
        emit componentMenuRequested(index, static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    default:
        return false;
    }
}

bool DesignWindow::surfaceEvent(QWidget* target, QEvent* event)
{
    const bool isPage = m_pages->indexOf(target) >= 0;
    if (target != this && !isPage) return false;
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (!mouse) return false;
    const QPoint at = mouse->position().toPoint();
    if (event->type() == QEvent::MouseMove) {
        emit statusTextChanged(QStringLiteral(" x=%1  y=%2").arg(at.x()).arg(at.y()));
        return false;
    }
    if (event->type() != QEvent::MouseButtonPress) return false;
    // A press a control left unhandled travels up to its container.
    if (target->childAt(at)) return false;
    formMouseDown(target, at, mouse->modifiers());
    return true;
}

bool DesignWindow::keyPress(QKeyEvent* event)
{
    const int key = event->key();
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    if (key != Qt::Key_Delete && !arrow) return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Keep menu shortcuts from taking the keys the surface uses.
        event->accept();
        return true;
    }
    if (key == Qt::Key_Delete)
        deleteSelected();
    else
        nudgeSelected(key, event->modifiers());
    return true;
}

// --- placement and selection ------------------------------------------

void DesignWindow::formMouseDown(QWidget* container, QPoint at, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(container);
    if (m_componentTool == 0) {
        hideHandles();
        setFocus();
        m_document->setSelected(0);
        return;
    }
    placeComponent(at, modifiers);
}

void DesignWindow::placeComponent(QPoint at, Qt::KeyboardModifiers modifiers)
{
    const ProjectModel& model = m_document->model();
    if (model.components.size() >= static_cast<std::size_t>(kMaxComponents)) {
        qtplatform::showMessageBox(qtplatform::BoxKind::Error, QStringLiteral("Control limited has been reached"),
                                   this);
        return;
    }
    const auto kind = static_cast<ComponentKind>(m_componentTool);
    ComponentRecord placed = designDefaults(kind);
    placed.page = m_pages->count() > 0 ? m_pages->currentIndex() : -1;
    const int index = static_cast<int>(model.components.size()) + 1;
    placed.name = generateName(model, index, kind);
    placed.left = formsmith::snapToGrid(at.x(), m_snapToGrid);
    placed.top = formsmith::snapToGrid(at.y(), m_snapToGrid);
    followLabelHeight(placed);
    m_document->undoStack()->push(new PlaceComponentCommand(m_document, std::move(placed)));
    m_document->setSelected(index);
    showHandles();
    if (!(modifiers & Qt::ShiftModifier)) {
        m_componentTool = 0;
        emit componentToolReleased(static_cast<int>(kind));
    }
}

void DesignWindow::selectFromControl(int index)
{
    if (!control(index)) return;
    m_document->setSelected(index);
    showHandles();
}

void DesignWindow::showHandles()
{
    const int index = m_document->selected();
    QWidget* selected = control(index);
    if (!selected) return;
    if (!selected->hasFocus()) selected->setFocus();
    ComponentRecord& entry = m_document->mutableModel().components[static_cast<std::size_t>(index - 1)];
    if (entry.kind == ComponentKind::Label && entry.fontHeight != entry.height) {
        // Selecting a label sizes its text to its height; this alone does
        // not count as a change of the project.
        followLabelHeight(entry);
        m_document->notifyComponentChanged(index);
    }
    placeHandles();
}

void DesignWindow::placeHandles()
{
    const int index = m_document->selected();
    QWidget* selected = control(index);
    if (!selected) return;
    QWidget* container = selected->parentWidget();
    const Bounds bounds = boundsOf(record(index));
    for (Handle which : kHandles) {
        DragHandle* handle = this->handle(which);
        if (handle->parentWidget() != container) handle->setParent(container);
        const Point at = handlePosition(which, bounds);
        handle->move(at.x, at.y);
        handle->show();
        handle->raise();
    }
    showSelectionStatus();
}

void DesignWindow::showSelectionStatus()
{
    const int index = m_document->selected();
    if (!control(index)) return;
    const ComponentRecord& entry = record(index);
    emit statusTextChanged(QStringLiteral(" %1:  left=%2  top=%3  width=%4  height=%5")
                               .arg(qstr(entry.name))
                               .arg(entry.left)
                               .arg(entry.top)
                               .arg(entry.width)
                               .arg(entry.height));
}

void DesignWindow::hideHandles()
{
    for (DragHandle* handle : m_handles) {
        if (!handle) continue;
        if (handle->parentWidget() != this) handle->setParent(this);
        handle->hide();
    }
}

void DesignWindow::deleteSelected()
{
    const int index = m_document->selected();
    if (!control(index)) {
        qtplatform::showMessageBox(qtplatform::BoxKind::Error,
                                   QStringLiteral("Delete not allowed: no component selected."), this);
        return;
    }
    if (!askYesNo(this, QStringLiteral("Delete selected component?"))) return;
    hideHandles();
    setFocus();
    m_document->setSelected(0);
    m_document->undoStack()->push(new DeleteComponentCommand(m_document, index));
}

// --- moving and sizing ----------------------------------------------------

void DesignWindow::changeSelected(ComponentRecord after, const QString& verb, int gesture)
{
    const int index = m_document->selected();
    after.width = std::max(0, after.width);
    after.height = std::max(0, after.height);
    followLabelHeight(after);
    if (after == record(index)) return;
    m_document->undoStack()->push(
        new ChangeComponentCommand(m_document, index, record(index), after, verb + QLatin1Char(' ') + qstr(after.name),
                                   gesture));
}

void DesignWindow::nudgeSelected(int key, Qt::KeyboardModifiers modifiers)
{
    const int index = m_document->selected();
    if (!control(index)) return;
    const int step = (modifiers & Qt::ControlModifier) ? 1 : kGrid;
    const int dx = key == Qt::Key_Left ? -step : key == Qt::Key_Right ? step : 0;
    const int dy = key == Qt::Key_Up ? -step : key == Qt::Key_Down ? step : 0;
    ComponentRecord after = record(index);
    if (modifiers & Qt::ShiftModifier) {
        after.width += dx;
        after.height += dy;
        changeSelected(after, QStringLiteral("Resize"), 0);
    } else {
        after.left += dx;
        after.top += dy;
        changeSelected(after, QStringLiteral("Move"), 0);
    }
    showHandles();
}

void DesignWindow::handlePressed(DragHandle*, QPoint at)
{
    m_pressPoint = at;
    m_lastPoint = QPoint(-1, -1);
    ++m_gesture;
}

void DesignWindow::handleMoved(DragHandle* handle, QPoint at)
{
    if (at == m_lastPoint) return;
    m_lastPoint = at;
    const int index = m_document->selected();
    if (!handle->dragging() || !control(index)) return;
    const Point delta{at.x() - m_pressPoint.x(), at.y() - m_pressPoint.y()};
    const DragStep step =
        dragHandle(handle->handle(), {handle->x(), handle->y()}, delta, boundsOf(record(index)), m_snapToGrid);
    handle->move(step.handle.x, step.handle.y);
    ComponentRecord after = record(index);
    after.left = step.bounds.left;
    after.top = step.bounds.top;
    after.width = step.bounds.width;
    after.height = step.bounds.height;
    const bool moving = handle->handle() == Handle::Move;
    changeSelected(after, moving ? QStringLiteral("Move") : QStringLiteral("Resize"), m_gesture);
    showHandles();
}

// --- window events ------------------------------------------------------

void DesignWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous()) return;
    const QRect screen = this->screen() ? this->screen()->geometry() : QRect();
    const QSize outer = outerSize();
    move(screen.x() + (screen.width() - outer.width()) / 2, screen.y() + (screen.height() - outer.height()) / 2);
}

void DesignWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_pages->setGeometry(rect());
    const QSize outer = outerSize();
    emit statusTextChanged(QStringLiteral(" Form:  width=%1  height=%2").arg(outer.width()).arg(outer.height()));
    const FormSettings& form = m_document->model().form;
    if (m_applying || (outer.width() == form.width && outer.height() == form.height)) return;
    if (m_loading)
        m_document->setFormSize(outer.width(), outer.height());
    else
        m_document->undoStack()->push(new ResizeFormCommand(m_document, outer.width(), outer.height()));
}

void DesignWindow::closeEvent(QCloseEvent* event)
{
    if (m_closeAllowed) {
        event->accept();
        return;
    }
    event->ignore();
    qtplatform::showMessageBox(qtplatform::BoxKind::Information, QStringLiteral("Use File/Close to close project"),
                               this);
}

}  // namespace formsmith
