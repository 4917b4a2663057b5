// The order-form designer: the merchant's tool for designing, saving and
// compiling order forms.
#include <QApplication>

#include "apps/designer/document/design_document.h"
#include "apps/designer/surface/design_window.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    formsmith::DesignDocument document;
    formsmith::DesignWindow window(&document);
    window.show();
    return app.exec();
}
