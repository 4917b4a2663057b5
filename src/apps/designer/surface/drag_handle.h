// One of the nine small black squares around the selected component. It
// reports its press, its moves while the button is held (Qt keeps the mouse
// on the pressed widget, so moves arrive in the handle's own coordinates)
// and its release.
#pragma once

#include <QWidget>

#include "apps/designer/document/handle_geometry.h"

namespace formsmith {

class DragHandle : public QWidget {
    Q_OBJECT
public:
    DragHandle(Handle handle, QWidget* parent);

    Handle handle() const { return m_handle; }
    bool dragging() const { return m_dragging; }

signals:
    void pressed(formsmith::DragHandle* handle, QPoint at);
    void moved(formsmith::DragHandle* handle, QPoint at);
    void released(formsmith::DragHandle* handle);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Handle m_handle;
    bool m_dragging = false;
};

}  // namespace formsmith
