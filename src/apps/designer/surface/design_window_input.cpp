// The design window's input: clicks that place and select, the handle
// drags, the keys of the surface and the controls' own changes, each turned
// into an undo command of the document.
#include "apps/designer/surface/design_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>

#include "apps/designer/document/design_document.h"
#include "apps/designer/document/design_model.h"
#include "apps/designer/surface/drag_handle.h"
#include "apps/designer/surface/guide_overlay.h"
#include "formkit/form_builder.h"
#include "formkit/list_controls.h"
#include "formkit/message_box.h"
#include "formkit/page_control.h"
#include "formkit/platform_qt.h"
#include "formkit/spin_edit.h"

namespace formsmith {

namespace {

using qtplatform::qstr;

// Spin edit changes merge while the same spin edit keeps changing.
inline constexpr int kSpinGesture = -1;

// Shows a modal Yes/No question in plain text with Yes as the default, and returns true only when
// Yes was the button clicked; any other way out of the box counts as No.
bool askYesNo(QWidget* parent, const QString& text) {
    const auto box = qtplatform::makeMessageBox({.icon = QMessageBox::Question,
                                                 .title = qtplatform::boxTitle(qtplatform::BoxKind::Confirm),
                                                 .text = text,
                                                 .objectName = QStringLiteral("MessageBox"),
                                                 .buttons = QMessageBox::Yes | QMessageBox::No,
                                                 .defaultButton = QMessageBox::Yes,
                                                 .textFormat = Qt::PlainText},
                                                parent);
    // The & marks make Y and N keyboard mnemonics for the two buttons.
    box->button(QMessageBox::Yes)->setText(QStringLiteral("&Yes"));
    box->button(QMessageBox::No)->setText(QStringLiteral("&No"));
    box->exec();
    return box->clickedButton() == box->button(QMessageBox::Yes);
}

// Copies a record's left, top, width and height into the Bounds that the handle geometry and the
// edits work with.
Bounds boundsOf(const ComponentRecord& record) { return {record.left, record.top, record.width, record.height}; }

}  // namespace

// --- control events -----------------------------------------------------

void DesignWindow::controlToggled(QWidget* control) {
    // A zero index means the widget is no entry's control. Toggles that come while loading, or
    // while the view itself is showing the model, are not the merchant's edits and are ignored.
    const int index = indexOf(control);
    if (!index || m_loading || m_applying) return;
    const bool checked = qobject_cast<QCheckBox*>(control)->isChecked();
    // m_echoIndex is set only for the length of the edit call. Code reacting to the model change
    // can then tell that this entry's change came from its own control.
    m_echoIndex = index;
    m_edits.setChecked(index, checked);
    m_echoIndex = 0;
    selectFromControl(index);
}

// Unlike a toggle, a spin change does not select its component, and every step of one spin edit
// carries kSpinGesture so the steps merge.
void DesignWindow::spinChanged(QWidget* control) {
    const int index = indexOf(control);
    if (!index || m_loading || m_applying) return;
    const std::int32_t value = qobject_cast<FormSpinEdit*>(control)->value();
    m_echoIndex = index;
    m_edits.setValue(index, value, kSpinGesture);
    m_echoIndex = 0;
}

bool DesignWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only widgets inside this window are handled. ShortcutOverride, key presses, mouse presses,
    // double clicks, context menus, moves and FocusIn go on to routing; every other event passes
    // through untouched.
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != this) return false;
    switch (event->type()) {
    // ShortcutOverride comes before the KeyPress of the same key. keyPress accepts it for the
    // surface's own keys so menu shortcuts cannot take them. It does not end a resize merge.
    case QEvent::ShortcutOverride:
        return keyPress(widget, static_cast<QKeyEvent*>(event));
    case QEvent::KeyPress:
        // Any key or mouse input ends the merging of form resizes, so the next drag of the
        // window's frame starts a new undo step.
        endResizeGesture();
        return keyPress(widget, static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
    case QEvent::MouseMove:
        endResizeGesture();
        break;
    case QEvent::FocusIn:
        break;
    default:
        return false;
    }
    // A nonzero index means the widget belongs to a component's control. Anything else is treated
    // as the surface.
    if (const int index = componentAt(widget)) return componentEvent(index, event);
    return surfaceEvent(widget, event);
}

bool DesignWindow::componentEvent(int index, QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusIn: {
        // The focus a control gets because its window was activated (shown,
        // opened, brought to the front) is no choice of the merchant's.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (!m_loading && !m_applying && reason != Qt::ActiveWindowFocusReason) selectFromControl(index);
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        switch (record(index).kind) {
        // A press on a combo box selects nothing here and goes on to the combo box.
        case ComponentKind::ComboBox:
            break;
        case ComponentKind::RadioGroup:
            // Which button holds the dot is no part of the design (the Items
            // command puts it on the first); a click only selects the group.
            selectFromControl(index);
            // Returning true swallows the press, so the radio button under the mouse never takes
            // the dot.
            return true;
        default:
            // Selects also while loading.
            selectFromControl(index);
        }
        // A label does not take the press; keep it from reaching the surface.
        return record(index).kind == ComponentKind::Label;
    case QEvent::ContextMenu: {
        // Selection comes first, so the signal's receiver finds the component already selected.
        selectFromControl(index);
        emit componentMenuRequested(index, static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    default:
        return false;
    }
}

bool DesignWindow::surfaceEvent(QWidget* target, QEvent* event) {
    // Only the window itself or one of the page control's pages counts as surface. A FocusIn
    // reaching here is no mouse event and is left alone.
    const bool isPage = m_pages->indexOf(target) >= 0;
    if (target != this && !isPage) return false;
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (!mouse) return false;
    const QPoint at = mouse->position().toPoint();
    if (event->type() == QEvent::MouseMove) {
        // Mouse moves only update the status line and are not consumed.
        emit statusTextChanged(QStringLiteral(" x=%1  y=%2").arg(at.x()).arg(at.y()));
        return false;
    }
    // The second press of a double click places or clears as the first one did.
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick) return false;
    // A press a control left unhandled travels up to its container.
    if (target->childAt(at)) return false;
    // The press fell on empty surface: it places or clears, and is consumed.
    formMouseDown(target, at, mouse->modifiers());
    return true;
}

bool DesignWindow::keyPress(QWidget* target, QKeyEvent* event) {
    const int key = event->key();
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    // Dropping KeypadModifier lets the keypad's arrows and Delete count like the main ones.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // Plain arrows belong to the focused control; with Ctrl they nudge the
    // selected component, with Ctrl+Shift they size it.
    const bool nudge = arrow && control(m_document->selected()) &&
                       (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier));
    // Delete is taken whatever the modifiers and even with no selection; deleteSelected then shows
    // its error.
    if (key == Qt::Key_Delete || nudge) {
        // Only the override is accepted here. The action waits for the KeyPress that follows, so
        // each key acts once.
        if (event->type() == QEvent::ShortcutOverride) {
            // Keep menu shortcuts from taking the keys the surface uses.
            event->accept();
            return true;
        }
        if (key == Qt::Key_Delete)
            deleteSelected();
        else
            nudgeSelected(key, modifiers & Qt::ShiftModifier);
        return true;
    }
    // A radio group's arrows and space would move its dot, which the
    // surface keeps where the project has it.
    const int index = componentAt(target);
    const bool choiceKey = arrow || key == Qt::Key_Space || key == Qt::Key_Select;
    // Only the KeyPress is swallowed. The ShortcutOverride of these keys returns false and stays
    // with Qt's normal handling.
    return event->type() == QEvent::KeyPress && choiceKey && index && record(index).kind == ComponentKind::RadioGroup;
}

// --- placement and selection ------------------------------------------

void DesignWindow::formMouseDown(QWidget* container, QPoint at, Qt::KeyboardModifiers modifiers) {
    Q_UNUSED(container);
    // With no tool chosen, a click on empty surface clears the selection: the handles go, focus
    // moves from the control to the window, and entry 0 is selected.
    if (m_componentTool == 0) {
        hideHandles();
        setFocus();
        m_document->setSelected(0);
        return;
    }
    placeComponent(at, modifiers);
}

void DesignWindow::placeComponent(QPoint at, Qt::KeyboardModifiers modifiers) {
    const ProjectModel& model = m_document->model();
    // The limit is checked before anything is built. At kMaxComponents entries a click only shows
    // the error.
    if (model.components.size() >= static_cast<std::size_t>(kMaxComponents)) {
        qtplatform::showMessageBox(qtplatform::BoxKind::Error, QStringLiteral("Control limited has been reached"),
                                   this);
        return;
    }
    const auto kind = static_cast<ComponentKind>(m_componentTool);
    ComponentRecord placed = designDefaults(kind);
    // The new component goes on the page being shown, or on the window itself (-1) when the page
    // control has no pages.
    placed.page = m_pages->count() > 0 ? m_pages->currentIndex() : -1;
    // The name is made for the index one past the last entry.
    placed.name = generateName(model, static_cast<int>(model.components.size()) + 1, kind);
    const Point corner =
        keptInside(placed, {formsmith::snapToGrid(at.x(), m_snapToGrid), formsmith::snapToGrid(at.y(), m_snapToGrid)},
                   m_snapToGrid);
    placed.left = corner.x;
    placed.top = corner.y;
    // The document returns the new entry's index, which is selected at once.
    const int index = m_document->placeComponent(std::move(placed));
    m_document->setSelected(index);
    showHandles();
    // Shift keeps the tool for further placements. Otherwise the tool is reset and the signal
    // reports which kind was released.
    if (!(modifiers & Qt::ShiftModifier)) {
        m_componentTool = 0;
        emit componentToolReleased(static_cast<int>(kind));
    }
}

void DesignWindow::selectFromControl(int index) {
    // Indexes without a control (0 or out of range) select nothing.
    if (!control(index)) return;
    m_document->setSelected(index);
    showHandles();
}

void DesignWindow::showHandles() {
    const int index = m_document->selected();
    QWidget* selected = control(index);
    if (!selected) return;
    // setFocus can bring a FocusIn that selects and calls here again. The hasFocus check means
    // that second call only places the handles.
    if (!selected->hasFocus()) selected->setFocus();
    placeHandles();
}

void DesignWindow::placeHandles() {
    const int index = m_document->selected();
    QWidget* selected = control(index);
    if (!selected) return;
    // The record's bounds are in the container's coordinates. Each handle is therefore moved into
    // the selected control's container before it is placed, and raised above the controls there.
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

void DesignWindow::showSelectionStatus() {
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

void DesignWindow::hideHandles() {
    // Handles go back to the window before hiding, so none stays a child of a page. The null check
    // covers slots of m_handles that hold no handle yet.
    if (m_guides) m_guides->hide();
    for (DragHandle* handle : m_handles) {
        if (!handle) continue;
        if (handle->parentWidget() != this) handle->setParent(this);
        handle->hide();
    }
}

void DesignWindow::deleteSelected() {
    const int index = m_document->selected();
    if (!control(index)) {
        qtplatform::showMessageBox(qtplatform::BoxKind::Error,
                                   QStringLiteral("Delete not allowed: no component selected."), this);
        return;
    }
    if (!askYesNo(this, QStringLiteral("Delete selected component?"))) return;
    // Handles, focus and selection leave the entry before it is deleted, so none of them still
    // refers to it.
    hideHandles();
    setFocus();
    m_document->setSelected(0);
    m_document->deleteComponent(index);
}

// --- moving and sizing ----------------------------------------------------

void DesignWindow::moveSelected(Point corner, bool snap, int gesture) {
    const int index = m_document->selected();
    // The container's size lets the edits keep the corner inside it. Handle drags pass their press
    // count as the gesture; nudges pass 0.
    m_edits.move(index, corner, containerFor(record(index).page)->size(), snap, gesture);
}

void DesignWindow::resizeSelected(Bounds bounds, int gesture) {
    m_edits.resize(m_document->selected(), bounds, gesture);
}

Point DesignWindow::keptInside(const ComponentRecord& record, Point corner, bool snap) const {
    // The page of the record picks the container, whose width and height bound the corner.
    const QWidget* container = containerFor(record.page);
    return keepCornerInside(corner, container->width(), container->height(), snap);
}

void DesignWindow::nudgeSelected(int key, bool resize) {
    const int index = m_document->selected();
    if (!control(index)) return;
    // For example, Key_Left gives dx = -1, dy = 0. With resize, bounds 10,20,80,25 and
    // Ctrl+Shift+Down become 10,20,80,26; the corner never moves.
    const int dx = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
    const int dy = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
    const Bounds before = boundsOf(record(index));
    if (resize)
        resizeSelected({before.left, before.top, before.width + dx, before.height + dy}, 0);
    else
        // A pixel at a time, off the grid; within the container all the same.
        moveSelected({before.left + dx, before.top + dy}, false, 0);
    // The handles are re-placed at the new bounds, and the status line is refreshed.
    showHandles();
}

void DesignWindow::handlePressed(DragHandle*, QPoint at) {
    // The press point is in the handle's own coordinates. m_lastPoint is reset so the first move
    // is never taken for a repeat, and each press starts a new gesture number.
    m_pressPoint = at;
    m_lastPoint = QPoint(-1, -1);
    ++m_gesture;
}

void DesignWindow::handleMoved(DragHandle* handle, QPoint at) {
    // Repeated reports of the same point are skipped.
    if (at == m_lastPoint) return;
    m_lastPoint = at;
    const int index = m_document->selected();
    if (!handle->dragging() || !control(index)) return;
    // The handle follows the pointer, so the delta is measured from where the handle was grabbed
    // in its current place. With a press at (3,3) and the pointer 5 px to the right, at is (8,3)
    // and the delta is (5,0); once the handle has moved those 5 px, the pointer reads (3,3) again.
    const Point delta{at.x() - m_pressPoint.x(), at.y() - m_pressPoint.y()};
    const DragStep step =
        dragHandle(handle->handle(), {handle->x(), handle->y()}, delta, boundsOf(record(index)), m_snapToGrid);
    handle->move(step.handle.x, step.handle.y);
    // The Move handle moves the component, snapped when the grid is on; each other handle resizes
    // it to the computed bounds.
    if (handle->handle() == Handle::Move)
        moveSelected({step.bounds.left, step.bounds.top}, m_snapToGrid, m_gesture);
    else
        resizeSelected(step.bounds, m_gesture);
    showHandles();
    m_guides->show(handle->handle(), index, m_controls, m_document->model());
}

}  // namespace formsmith
