// File dialogs at a readable size: the columns are measured in the dialog's
// own font, so they fit at any font size.
#include "keygen/file_dialog_size.h"

#include <QDateTime>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QSplitter>
#include <QTreeView>

#include <algorithm>

namespace formsmith::keygen {

namespace {

constexpr int kMinWidth = 820;
constexpr int kHeight = 520;
constexpr int kPadding = 24;  // the header's and cells' margins and sort arrow

// Samples of what each column shows, long as such texts usually get.
const char* const kSampleName = "order-2024-0117-from-jane-doe.txt";
const char* const kSampleSize = "1023.9 KiB";
const char* const kSampleType = "plain text document";
const char* const kSamplePlace = "Computer";

}  // namespace

void makeFileDialogReadable(QFileDialog* dialog) {
    dialog->setViewMode(QFileDialog::Detail);
    const QFontMetrics metrics = dialog->fontMetrics();
    auto room = [&metrics](const QString& text) { return metrics.horizontalAdvance(text) + kPadding; };
    const int sidebar = room(kSamplePlace) + 48;
    int columns = sidebar + room(QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    if (auto* details = dialog->findChild<QTreeView*>("treeView")) {
        QHeaderView* header = details->header();
        const int icon = details->iconSize().isValid() ? details->iconSize().width() : 16;
        const int widths[] = {room(kSampleName) + icon, room(kSampleSize), room(kSampleType)};
        for (int i = 0; i < 3; ++i) {
            header->resizeSection(i, widths[i]);
            columns += widths[i];
        }
        // The date, last, takes the room left.
        header->setStretchLastSection(true);
    }
    const int width = std::max(kMinWidth, columns + 60);
    dialog->resize(width, kHeight);
    // The places on the left show their names.
    if (auto* splitter = dialog->findChild<QSplitter*>("splitter")) splitter->setSizes({sidebar, width - sidebar});
}

}  // namespace formsmith::keygen
