// The order-form designer: the merchant's tool for designing, saving and
// compiling order forms.
#include <QApplication>

#include "apps/designer/document/design_document.h"
#include "apps/designer/document/design_model.h"
#include "apps/designer/surface/design_window.h"
#include "formkit/platform_qt.h"

int main(int argc, char* argv[])
{
    formsmith::qtplatform::prepareApplication();
    QApplication app(argc, argv);
    formsmith::DesignDocument document;
    formsmith::DesignWindow window(&document);
    document.reset(formsmith::newProjectModel());
    window.show();
    return app.exec();
}
