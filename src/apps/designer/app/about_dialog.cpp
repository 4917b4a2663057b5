// The About box, made once and shown modally.
#include "apps/designer/app/about_dialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>

#include "formkit/message_box.h"
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "apps/designer/app/command_line.h"

namespace formsmith::designer {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("AboutBox");
    setWindowTitle("About");
    auto* layout = new QVBoxLayout(this);
    auto* product = new QLabel(
        QString("<b>Formsmith %1</b>").arg(QString::fromLatin1(kDesignerVersion.data(), kDesignerVersion.size())));
    product->setObjectName("ProductName");
    layout->addWidget(product);
    layout->addWidget(new QLabel("Order forms for merchants: design, compile, run."));
    auto* link = new QPushButton(kProductWebPage);
    link->setObjectName("WebLink");
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setStyleSheet("color: blue; text-decoration: underline;");
    connect(link, &QPushButton::clicked, this, &AboutDialog::openWebPage);
    layout->addWidget(link);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("AboutOk");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    setFixedSize(sizeHint());
}

void AboutDialog::openWebPage() {
    if (QDesktopServices::openUrl(QUrl(kProductWebPage))) return;
    qtplatform::execMessageBox({.icon = QMessageBox::Critical,
                                .title = QApplication::applicationDisplayName(),
                                .text = "Error loading default browser",
                                .objectName = "ErrorBox"},
                               this);
}

}  // namespace formsmith::designer
