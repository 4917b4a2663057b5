// Window size and place of an order form on the screen.
#include "formkit/form_size.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace formsmith {

// For example, 80x40 on a 1920x1040 area gives 100x50, and 3000x2000 gives 1920x1040.
QSize clampFormSize(QSize outer, const QRect& available) {
    int width = std::max(outer.width(), kMinFormWidth);
    int height = std::max(outer.height(), kMinFormHeight);
    if (!available.isEmpty()) {
        // The upper bound never falls below the minimum, so on a tiny screen the minimum wins.
        width = std::min(width, std::max(available.width(), kMinFormWidth));
        height = std::min(height, std::max(available.height(), kMinFormHeight));
    }
    return {width, height};
}

QRect availableFormArea(const QWidget* window) {
    // A null window or one on no screen falls back to the primary screen.
    QScreen* screen = window ? window->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QPoint centredFormPosition(QSize outer, const QRect& available) {
    // A window larger than the area is pinned to its top-left. For example, width 1000 and outer
    // 400 give x + 300.
    return {available.x() + std::max(0, (available.width() - outer.width()) / 2),
            available.y() + std::max(0, (available.height() - outer.height()) / 2)};
}

}  // namespace formsmith
