// Project/Compile web page...: asks where to write the page, then writes the
// open project into Formsmith-web.html beside the runtime template, after
// the same script check as every compile.
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include "apps/designer/app/command_line.h"
#include "apps/designer/app/main_window.h"
#include "apps/designer/app/script_warnings_dialog.h"
#include "apps/designer/app/web_compile.h"

namespace formsmith::designer {

void MainWindow::compileWebPage() {
    if (!projectOpen()) return;
    auto* dialog = findChild<QFileDialog*>("CompileWebDialog1");
    if (dialog == nullptr) {
        dialog = new QFileDialog(this);
        dialog->setObjectName("CompileWebDialog1");
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setWindowTitle("Compile web page");
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setNameFilter("Web pages (*.html)");
    }
    const QFileInfo proposed(QFile::decodeName(
        QByteArray::fromStdString(webTargetPathFor(QFile::encodeName(m_projectFileName).toStdString()))));
    dialog->setDirectory(proposed.absolutePath());
    dialog->selectFile(proposed.fileName());
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return;
    const QString target = dialog->selectedFiles().constFirst();

    const std::string projectText = m_document.projectText();
    if (!ScriptWarningsDialog::confirmCompile(projectText, this)) return;
    const std::string templatePath = webTemplateBeside(QFile::encodeName(m_templatePath).toStdString());
    // A never-saved project has no file that the target could be.
    const QString project = m_neverSaved ? QString() : m_projectFileName;
    std::string error;
    if (!designer::compileWebPage(QFile::encodeName(project).toStdString(), templatePath, QFile::encodeName(target).toStdString(),
                                  projectText, error)) {
        if (error.starts_with("Unable to open " + templatePath + ":")) error += alsoLookedFor(templatePath);
        showMessage(QMessageBox::Critical, QString::fromStdString(error));
        return;
    }
    showMessage(QMessageBox::Information, target + " has been created.");
}

}  // namespace formsmith::designer
