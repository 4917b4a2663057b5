// The design window: builds the surface from the document and turns mouse
// and key input into undoable commands.
#include "apps/designer/surface/design_window.h"

#include "apps/designer/document/design_document.h"

namespace formsmith {

DesignWindow::DesignWindow(DesignDocument* document, QWidget* parent)
    : QWidget(parent, Qt::Window), m_document(document)
{
    setObjectName(QStringLiteral("Form2"));
}

DesignWindow::~DesignWindow() = default;

void DesignWindow::setComponentTool(int kind) { m_componentTool = (kind >= 1 && kind <= 9) ? kind : 0; }

void DesignWindow::rebuild() {}

void DesignWindow::hideHandles() {}

void DesignWindow::deleteSelected() {}

}  // namespace formsmith
