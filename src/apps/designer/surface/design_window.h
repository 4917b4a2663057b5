// The design window: the view of the open project on which the merchant
// places, selects, moves, sizes and deletes components. It shows the
// document's model and turns mouse and key input into undo commands.
#pragma once

#include <QPoint>
#include <QWidget>

class QTimer;

#include <array>
#include <vector>

#include "apps/designer/document/component_edits.h"
#include "apps/designer/document/form_edits.h"
#include "apps/designer/document/handle_geometry.h"
#include "core/project/project_model.h"

namespace formsmith {

class DesignDocument;
class DragHandle;
class GuideOverlay;
class PageControl;

class DesignWindow : public QWidget {
    Q_OBJECT
public:
    explicit DesignWindow(DesignDocument* document, QWidget* parent = nullptr);
    ~DesignWindow() override;

    // 0 = none, 1..9 = the ComponentKind placed by the next click.
    void setComponentTool(int kind);
    int componentTool() const { return m_componentTool; }
    void setSnapToGrid(bool on) { m_snapToGrid = on; }
    bool snapToGrid() const { return m_snapToGrid; }
    // Set by File/Close: only then may the window close.
    void setCloseAllowed(bool allowed) { m_closeAllowed = allowed; }
    // Set while New shows the window and Open reads a file: control events
    // then neither select nor change the project, and resizing the window
    // is not a change.
    void setLoading(bool loading) { m_loading = loading; }
    bool loading() const { return m_loading; }
    // Builds the whole surface from the document's model. Resetting the
    // document builds it too; calling this again for the same reset does
    // nothing. The form is shown at the project's size as far as the screen
    // allows; the project is not changed (Open and New adopt the shown size
    // once, see outerSize()).
    void rebuild();
    // The window's outer size: the form's size as shown.
    QSize outerSize() const;
    // Open and New, once the window shows the project: the project takes
    // the size shown. A text without a size keeps the window's; a size the
    // screen cannot show was changed, so the project then differs from its
    // file and is modified. No undo step.
    void adoptShownFormSize();
    // The widget that holds `page`'s components (-1 or no such page: the window).
    QWidget* containerFor(int page) const;
    void hideHandles();
    // Asks, then deletes the selected component.
    void deleteSelected();

    // The control of entry `index` (1-based), or nullptr.
    QWidget* control(int index) const;
    int controlCount() const { return static_cast<int>(m_controls.size()); }
    PageControl* pageControl() const { return m_pages; }
    DragHandle* handle(Handle which) const { return m_handles[static_cast<std::size_t>(which)]; }

signals:
    void statusTextChanged(const QString& text);  // the main window's status line text
    void componentToolReleased(int kind);         // after a placement without Shift
    // A component's context menu was asked for; it is selected already.
    void componentMenuRequested(int index, QPoint globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    const ComponentRecord& record(int index) const;
    bool surfaceEvent(QWidget* target, QEvent* event);
    bool componentEvent(int index, QEvent* event);
    bool keyPress(QWidget* target, QKeyEvent* event);
    void formMouseDown(QWidget* container, QPoint at, Qt::KeyboardModifiers modifiers);
    void placeComponent(QPoint at, Qt::KeyboardModifiers modifiers);
    void selectFromControl(int index);
    void showHandles();
    void placeHandles();
    void showSelectionStatus();
    // The status line for what the surface shows now: the selected
    // component's bounds while its handles show, else the form's size;
    // nothing while the window is closed.
    void showStateStatus();
    void showFormStatus();
    void nudgeSelected(int key, bool resize);
    // A placement keeps the component's top-left corner inside its container.
    Point keptInside(const ComponentRecord& record, Point corner, bool snap) const;
    void endResizeGesture() { m_resizing = false; }
    // The selected component's move (corner kept inside its container) or resize.
    void moveSelected(Point corner, bool snap, int gesture);
    void resizeSelected(Bounds bounds, int gesture);
    void handlePressed(DragHandle* handle, QPoint at);
    void handleMoved(DragHandle* handle, QPoint at);

    void addControl(int index);
    void removeControl(int index);
    void updateControl(int index);
    void applyFormSettings();
    // Chains the focus of `page`'s controls (-1: the window's) in tab order.
    void applyTabOrder(int page);
    void bindControl(QWidget* control, ComponentKind kind);
    void controlActed(QWidget* control, ComponentKind kind);
    void controlToggled(QWidget* control);
    void spinChanged(QWidget* control);
    void retag(int fromIndex);
    int indexOf(QWidget* control) const;
    int componentAt(QWidget* widget) const;
    void setOuterSize(int width, int height);

    DesignDocument* m_document;
    ComponentEdits m_edits;
    FormEdits m_formEdits;
    PageControl* m_pages;
    std::vector<QWidget*> m_controls;  // m_controls[i] shows entry i + 1
    std::array<DragHandle*, 9> m_handles{};
    GuideOverlay* m_guides = nullptr;  // shown while a handle is dragged
    int m_componentTool = 0;
    bool m_snapToGrid = true;
    bool m_closeAllowed = false;
    bool m_loading = false;
    int m_applying = 0;   // > 0 while the view changes widgets to show the model
    int m_echoIndex = 0;  // entry whose change came from its own control
    int m_builtReset = -1;
    QPoint m_pressPoint;
    QPoint m_lastPoint{-1, -1};
    int m_gesture = 0;
    // Form resizes merge while one drag of the window's frame goes on: until
    // the resizes pause or the window sees other input.
    bool m_resizing = false;
    int m_resizeGesture = 0;
    QTimer* m_resizePause;
};

}  // namespace formsmith
