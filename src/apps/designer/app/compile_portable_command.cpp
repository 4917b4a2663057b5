// Project/Compile portable...: asks where to write the program, then compiles
// the open project onto Formsmith-portable.dat instead of Formsmith.dat.
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include "apps/designer/app/main_window.h"
#include "apps/designer/app/portable_compile.h"

namespace formsmith::designer {

void MainWindow::compilePortable() {
    if (!projectOpen()) return;
    // Created once and reused, like every dialog of the designer.
    auto* dialog = findChild<QFileDialog*>("CompilePortableDialog1");
    if (dialog == nullptr) {
        dialog = new QFileDialog(this);
        dialog->setObjectName("CompilePortableDialog1");
        // Qt's own dialog looks the same on every desktop and tests can answer it.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setWindowTitle("Compile portable");
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
    }
    const QFileInfo proposed(targetPath());
    dialog->setDirectory(proposed.absolutePath());
    dialog->selectFile(proposed.fileName());
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return;
    const QString target = dialog->selectedFiles().constFirst();

    const std::string portableTemplate = portableTemplateBeside(QFile::encodeName(m_templatePath).toStdString());
    if (!compileOnto(target, QFile::decodeName(QByteArray::fromStdString(portableTemplate)))) return;
    showMessage(QMessageBox::Information, target + " has been created.");
}

}  // namespace formsmith::designer
