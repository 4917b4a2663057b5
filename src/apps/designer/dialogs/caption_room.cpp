// A dialog kept wide enough for its caption.
#include "apps/designer/dialogs/caption_room.h"

#include <QBoxLayout>
#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QSpacerItem>

namespace formsmith::designer {

void keepCaptionVisible(QDialog* dialog) {
    auto* layout = qobject_cast<QBoxLayout*>(dialog->layout());
    if (layout == nullptr) return;
    QFont title = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    title.setBold(true);
    const QFontMetrics metrics(title);
    // The icon, three buttons and the bar's margins take about six line
    // heights on the common window managers.
    const int width = metrics.horizontalAdvance(dialog->windowTitle()) + 6 * metrics.height();
    // An empty item takes no spacing; it only widens the layout.
    layout->addSpacerItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
}

}  // namespace formsmith::designer
