// fsdecrypt: the decryptor window.
#include <QApplication>

#include "apps/decryptor/decryptor_window.h"
#include "apps/decryptor/shutdown_close.h"
#include "formkit/display_check.h"

int main(int argc, char** argv) {
    if (!formsmith::formkit::checkDisplay(argc, argv)) return 1;
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Larkmoor");
    QApplication::setApplicationName("Formsmith");
    QApplication::setApplicationDisplayName("Decryption Module");
    formsmith::decryptor::DecryptorWindow window;
    formsmith::decryptor::closeOnShutdown(&window);
    window.show();
    return QApplication::exec();
}
