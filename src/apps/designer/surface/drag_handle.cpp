// The handle's look, cursor and mouse reports.
#include "apps/designer/surface/drag_handle.h"

#include <QMouseEvent>
#include <QPainter>

namespace formsmith {

namespace {

// Corners get diagonal cursors, N and S vertical, E and W horizontal, and Move a pointing hand.
// The arrow is returned only for a value outside these enumerators.
Qt::CursorShape cursorFor(Handle handle) {
    switch (handle) {
    case Handle::NW:
    case Handle::SE:
        return Qt::SizeFDiagCursor;
    case Handle::NE:
    case Handle::SW:
        return Qt::SizeBDiagCursor;
    case Handle::N:
    case Handle::S:
        return Qt::SizeVerCursor;
    case Handle::E:
    case Handle::W:
        return Qt::SizeHorCursor;
    case Handle::Move:
        return Qt::PointingHandCursor;
    }
    return Qt::ArrowCursor;
}

}  // namespace

DragHandle::DragHandle(Handle handle, QWidget* parent) : QWidget(parent), m_handle(handle) {
    setObjectName(QString::fromLatin1(handleName(handle)));
    setFixedSize(kHandleSize, kHandleSize);
    setCursor(cursorFor(handle));
    // NoFocus keeps a click on a handle from taking the focus from the selected control.
    setFocusPolicy(Qt::NoFocus);
    // paintEvent fills the whole square, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
}

void DragHandle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}

void DragHandle::mousePressEvent(QMouseEvent* event) {
    // dragging() is true from press until release; the window ignores moves reported while it is
    // false.
    m_dragging = true;
    emit pressed(this, event->position().toPoint());
}

void DragHandle::mouseMoveEvent(QMouseEvent* event) { emit moved(this, event->position().toPoint()); }

void DragHandle::mouseReleaseEvent(QMouseEvent*) {
    m_dragging = false;
    emit released(this);
}

}  // namespace formsmith
