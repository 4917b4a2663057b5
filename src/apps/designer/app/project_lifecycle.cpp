// The project lifecycle of the main window: New, Open, Save, Save as, Close,
// Exit with the save prompt, and Compile and Run.
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include "apps/designer/app/command_line.h"
#include "apps/designer/app/designer_project.h"
#include "apps/designer/app/help_viewer.h"
#include "apps/designer/app/main_window.h"
#include "apps/designer/app/program_runner.h"
#include "apps/designer/app/project_files.h"
#include "apps/designer/app/properties_window.h"
#include "apps/designer/app/script_warnings_dialog.h"
#include "apps/designer/document/design_model.h"
#include "apps/designer/surface/design_window.h"
#include "core/payload/payload.h"
#include "formkit/message_box.h"

namespace formsmith::designer {

namespace {

constexpr char kNoProjectLoaded[] = "No project loaded.";

}  // namespace

QMessageBox::StandardButton MainWindow::askSaveChanges() {
    return qtplatform::execMessageBox({.icon = QMessageBox::Question,
                                       .title = QApplication::applicationName(),
                                       .text = "Save changes to " + QFileInfo(m_projectFileName).fileName() + "?",
                                       .objectName = "ConfirmSaveBox",
                                       .buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                       .defaultButton = QMessageBox::Yes,
                                       .escapeButton = QMessageBox::Cancel},
                                      this);
}

bool MainWindow::confirmSave() {
    if (!m_document.isModified()) return true;
    switch (askSaveChanges()) {
    case QMessageBox::Yes:
        // A save that fails or a Save as that is cancelled stops whatever asked.
        return saveProject();
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

bool MainWindow::writeProject(const QString& path) {
    QString error;
    if (!saveProjectFile(path, QByteArray::fromStdString(m_document.projectText()), error)) {
        showMessage(QMessageBox::Critical, error);
        return false;
    }
    m_document.markSaved();
    refreshCaption();
    return true;
}

void MainWindow::showDesignWindowForProject() {
    m_designWindow->setCloseAllowed(false);
    m_designWindow->setLoading(true);
    // Shown first (at the new form's size), then built from the document, so
    // an opened project's own form size wins.
    m_designWindow->show();
    m_designWindow->rebuild();
    placeDesignWindow();
    // The project takes the size the window shows, once, here.
    m_designWindow->adoptShownFormSize();
    m_designWindow->setLoading(false);
    refreshCaption();
    updateProjectEnabling();
    updatePropertiesWindow();
}

void MainWindow::discardProject() {
    m_designWindow->hideHandles();
    m_document.reset(ProjectModel{});
    m_designWindow->rebuild();
    m_designWindow->setCloseAllowed(true);
    m_designWindow->close();
    m_projectFileName.clear();
    m_neverSaved = false;
    refreshCaption();
    m_statusLine->clear();
    updateProjectEnabling();
    updatePropertiesWindow();
}

void MainWindow::newProject() {
    if (projectOpen()) {
        if (!confirmSave()) return;
        discardProject();
    }
    m_projectFileName = QString::fromLatin1(kUntitledFileName.data(), kUntitledFileName.size());
    m_neverSaved = true;
    m_document.reset(formsmith::newProjectModel());
    showDesignWindowForProject();
}

void MainWindow::openProject() {
    if (projectOpen() && !confirmSave()) return;
    QFileDialog* dialog = projectFileDialog(false);
    dialog->selectNameFilter(dialog->nameFilters().constFirst());
    dialog->selectFile(QString());
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return;
    openAfterPrompt(dialog->selectedFiles().constFirst());
}

void MainWindow::openProjectFile(const QString& path) {
    if (projectOpen() && !confirmSave()) return;
    openAfterPrompt(path);
}

void MainWindow::openAfterPrompt(const QString& path) {
    // The file is read before the open project goes, so a file that cannot
    // be read leaves that project open.
    QByteArray bytes;
    QString error;
    if (!loadProjectFile(path, bytes, error)) {
        showMessage(QMessageBox::Critical, error);
        return;
    }
    DesignerRead read =
        readDesignerProject(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    // Opening some other file as an empty form would let Save overwrite it.
    if (!read.hasForm) {
        showMessage(QMessageBox::Critical, QString::fromStdString(notProjectMessage(path.toStdString())));
        return;
    }
    if (projectOpen()) discardProject();
    m_projectFileName = path;
    m_neverSaved = false;
    m_document.open(std::move(read.model), read.changed());
    showDesignWindowForProject();
    // What was read before an error is built and the project stays clean;
    // what Open had to change would reach the file with the next save, so
    // that marks it.
    QStringList lines;
    if (!read.ok()) {
        lines << QString::fromStdString(read.error)
              << QString("In %1, line %2, key \"%3\".")
                     .arg(path)
                     .arg(read.errorLine)
                     .arg(QString::fromStdString(read.errorKey));
    }
    for (const std::string& line : openChangeMessages(read)) lines << QString::fromStdString(line);
    if (read.changed()) refreshCaption();
    if (!lines.isEmpty()) showMessage(read.ok() ? QMessageBox::Warning : QMessageBox::Critical, lines.join('\n'));
}

bool MainWindow::saveProject() {
    if (!projectOpen()) {
        showMessage(QMessageBox::Critical, kNoProjectLoaded);
        return false;
    }
    // A project that has no file yet gets its name the way every editor asks for it.
    if (m_neverSaved) return saveProjectAs();
    return writeProject(m_projectFileName);
}

bool MainWindow::saveProjectAs() {
    if (!projectOpen()) {
        showMessage(QMessageBox::Critical, kNoProjectLoaded);
        return false;
    }
    QFileDialog* dialog = projectFileDialog(true);
    dialog->selectNameFilter(dialog->nameFilters().constFirst());
    dialog->selectFile(m_projectFileName);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return false;
    const QString path = dialog->selectedFiles().constFirst();
    if (!writeProject(path)) return false;
    m_projectFileName = path;
    m_neverSaved = false;
    refreshCaption();
    return true;
}

void MainWindow::closeProject() {
    if (!projectOpen() || !confirmSave()) return;
    discardProject();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!confirmSave()) {
        event->ignore();
        return;
    }
    // A program started by Run goes on; only the wait for it ends.
    m_closing = true;
    m_runner->abandon();
    m_designWindow->setCloseAllowed(true);
    m_designWindow->close();
    // Hidden, not closed: closing it is the merchant's choice to do without it.
    m_properties->hide();
    if (m_helpViewer != nullptr) m_helpViewer->close();
    event->accept();
}

QString MainWindow::targetPath() const {
    return QFile::decodeName(
        QByteArray::fromStdString(targetPathFor(QFile::encodeName(m_projectFileName).toStdString())));
}

bool MainWindow::compileTo(const QString& target) { return compileOnto(target, m_templatePath); }

bool MainWindow::compileOnto(const QString& target, const QString& templateFile) {
    const std::string projectText = m_document.projectText();
    if (!ScriptWarningsDialog::confirmCompile(projectText, this,
                                              [this](int script, int line) { openScriptEditor(script, line); }))
        return false;
    std::string error;
    // A never-saved project has no file that the target could be.
    const QString project = m_neverSaved ? QString() : m_projectFileName;
    if (!compileProject(QFile::encodeName(project).toStdString(), QFile::encodeName(templateFile).toStdString(),
                        QFile::encodeName(target).toStdString(), projectText, error)) {
        const std::string templatePath = QFile::encodeName(templateFile).toStdString();
        if (error.starts_with("Unable to open " + templatePath + ":")) error += alsoLookedFor(templatePath);
        showMessage(QMessageBox::Critical, QString::fromStdString(error));
        return false;
    }
    return true;
}

void MainWindow::compile() {
    if (!projectOpen()) return;
    const QString target = targetPath();
    if (compileTo(target)) showMessage(QMessageBox::Information, target + " has been created.");
}

bool MainWindow::waitingForProgram() const { return m_runner->isRunning(); }

void MainWindow::run() {
    if (!projectOpen()) return;
    const QString target = targetPath();
    if (!compileTo(target)) return;
    // Only one program is waited for; an earlier one goes on by itself.
    m_runner->abandon();
    m_lastRunExitCode = -1;
    minimiseForRun();
    // A bare "Untitled.exe" lies in the current folder, not on the search path.
    if (!m_runner->start(QFileInfo(target).absoluteFilePath())) restoreAfterRun(-1);
}

void MainWindow::minimiseForRun() {
    showMinimized();
    if (m_designWindow->isVisible()) m_designWindow->showMinimized();
}

void MainWindow::restoreAfterRun(int exitCode) {
    m_lastRunExitCode = exitCode;
    if (m_closing) return;
    if (m_designWindow->isVisible()) m_designWindow->showNormal();
    showNormal();
}

}  // namespace formsmith::designer
