// The design window: the view of the open project on which the merchant
// places, selects, moves, sizes and deletes components.
#pragma once

#include <QWidget>

namespace formsmith {

class DesignDocument;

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
    // then neither select nor change the project.
    void setLoading(bool loading) { m_loading = loading; }
    bool loading() const { return m_loading; }
    // Builds the whole surface from the document's model (New / Open).
    void rebuild();
    void hideHandles();
    // Asks, then deletes the selected component.
    void deleteSelected();

signals:
    void statusTextChanged(const QString& text);  // the main window's status line text
    void componentToolReleased(int kind);         // after a placement without Shift

private:
    DesignDocument* m_document;
    int m_componentTool = 0;
    bool m_snapToGrid = true;
    bool m_closeAllowed = false;
    bool m_loading = false;
};

}  // namespace formsmith
