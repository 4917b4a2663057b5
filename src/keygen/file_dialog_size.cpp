// File dialogs at a readable size.
#include "keygen/file_dialog_size.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

namespace formsmith::keygen {

namespace {

constexpr int kWidth = 820;
constexpr int kHeight = 520;
constexpr int kNameColumnWidth = 360;

}  // namespace

void makeFileDialogReadable(QFileDialog* dialog) {
    dialog->setViewMode(QFileDialog::Detail);
    dialog->resize(kWidth, kHeight);
    if (auto* details = dialog->findChild<QTreeView*>("treeView")) {
        details->header()->resizeSection(0, kNameColumnWidth);
    }
}

}  // namespace formsmith::keygen
