// Qt-side mappings of the order form's platform conventions: font heights,
// colour values, frame metrics, message boxes and the stir tick.
#include "formkit/platform_qt.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHash>
#include <QKeyEvent>
#include <QLocale>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>

#include <array>
#include <cmath>

#include "core/platform/platform.h"
#include "formkit/message_box.h"

namespace formsmith::qtplatform {

void prepareApplication() {
    if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING")) qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}

void setApplicationTitle(const QString& title) { QCoreApplication::setApplicationName(title); }

QString applicationTitle() { return QCoreApplication::applicationName(); }

namespace {

// The em size that gives `family` a cell of `height` pixels. Forms use a
// handful of sizes for many labels, so each answer is kept.
int pixelSizeForCell(const QString& family, bool bold, int height) {
    static QHash<QString, int> known;
    const QString key = family + QLatin1Char(bold ? 'b' : 'n') + QString::number(height);
    if (const auto found = known.constFind(key); found != known.cend()) return *found;
    // Qt sizes fonts by their em (the character height); a cell height also
    // holds the internal leading, so shrink until the cell fits.
    QFont font(family);
    font.setBold(bold);
    font.setPixelSize(height);
    int size = height;
    const int cell = QFontMetrics(font).height();
    if (cell > height) size = std::max(1, static_cast<int>(std::lround(static_cast<double>(height) * height / cell)));
    known.insert(key, size);
    return size;
}

}  // namespace

QFont fontFromHeight(const QString& family, std::int32_t height, bool bold) {
    QFont font(family);
    font.setBold(bold);
    if (height < 0 && height != INT32_MIN)
        font.setPixelSize(-height);
    else if (height > 0)
        font.setPixelSize(pixelSizeForCell(family, bold, height));
    return font;
}

QFont windowFont() { return fontFromHeight(QStringLiteral("MS Sans Serif"), -13); }

QFont listBoxFont() { return fontFromHeight(QStringLiteral("Courier New"), -13); }

QFont printerFont() {
    QFont font(QStringLiteral("Courier New"));
    font.setPointSize(12);
    font.setStyleHint(QFont::Monospace);
    return font;
}

QColor colorFromValue(std::int32_t value, const QPalette& palette) {
    const auto bits = static_cast<std::uint32_t>(value);
    if ((bits >> 24) == 0x80) {
        // The system colours by their index, mapped to the nearest palette role.
        struct SystemColor {
            QPalette::ColorGroup group;
            QPalette::ColorRole role;
        };
        // clang-format off
        static constexpr std::array<SystemColor, 25> kSystemColors{{
            {QPalette::Active, QPalette::Button},           // scroll bar
            {QPalette::Active, QPalette::Window},           // desktop
            {QPalette::Active, QPalette::Highlight},        // active caption
            {QPalette::Active, QPalette::Mid},              // inactive caption
            {QPalette::Active, QPalette::Window},           // menu
            {QPalette::Active, QPalette::Base},             // window background
            {QPalette::Active, QPalette::Shadow},           // window frame
            {QPalette::Active, QPalette::WindowText},       // menu text
            {QPalette::Active, QPalette::WindowText},       // window text
            {QPalette::Active, QPalette::HighlightedText},  // caption text
            {QPalette::Active, QPalette::Button},           // active border
            {QPalette::Active, QPalette::Button},           // inactive border
            {QPalette::Active, QPalette::Dark},             // application workspace
            {QPalette::Active, QPalette::Highlight},        // highlight
            {QPalette::Active, QPalette::HighlightedText},  // highlighted text
            {QPalette::Active, QPalette::Button},           // button face
            {QPalette::Active, QPalette::Dark},             // button shadow
            {QPalette::Disabled, QPalette::Text},           // grey text
            {QPalette::Active, QPalette::ButtonText},       // button text
            {QPalette::Active, QPalette::WindowText},       // inactive caption text
            {QPalette::Active, QPalette::Light},            // button highlight
            {QPalette::Active, QPalette::Shadow},           // 3D dark shadow
            {QPalette::Active, QPalette::Midlight},         // 3D light
            {QPalette::Active, QPalette::ToolTipText},      // tool tip text
            {QPalette::Active, QPalette::ToolTipBase},      // tool tip background
        }};
        // clang-format on
        const std::uint32_t index = bits & 0xFF;
        if (index < kSystemColors.size()) return palette.color(kSystemColors[index].group, kSystemColors[index].role);
        return palette.color(QPalette::Active, QPalette::WindowText);
    }
    return QColor(static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
                  static_cast<int>((bits >> 16) & 0xFF));
}

void setTextColour(QWidget* widget, std::int32_t value) {
    const QColor colour = colorFromValue(value, QApplication::palette(widget));
    QPalette palette = widget->palette();
    if (palette.color(QPalette::WindowText) == colour) return;
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

FrameMetrics frameMetrics() { return FrameMetrics{}; }

QSize clientSizeForOuter(QSize outer) {
    const FrameMetrics frame = frameMetrics();
    return {std::max(0, outer.width() - 2 * frame.border),
            std::max(0, outer.height() - 2 * frame.border - frame.caption)};
}

QSize outerSizeForClient(QSize client) {
    const FrameMetrics frame = frameMetrics();
    return {client.width() + 2 * frame.border, client.height() + 2 * frame.border + frame.caption};
}

std::uint8_t stirTick() { return static_cast<std::uint8_t>(platform::tickCountMs() & 0xFF); }

std::uint8_t virtualKeyCode(const QKeyEvent& event) {
    // Qt's key code has the character code of letters and digits in its low
    // byte, as the Windows virtual-key code does; keys Qt cannot name fall
    // back to the window system's code.
    const int key = event.key();
    const quint32 code = (key != 0 && key != Qt::Key_unknown) ? static_cast<quint32>(key) : event.nativeVirtualKey();
    return static_cast<std::uint8_t>(code & 0xFF);
}

char systemDecimalSeparator() { return QLocale::system().decimalPoint() == QStringLiteral(",") ? ',' : '.'; }

QString boxTitle(BoxKind kind) {
    switch (kind) {
    case BoxKind::Warning:
        return QStringLiteral("Warning");
    case BoxKind::Error:
        return QStringLiteral("Error");
    case BoxKind::Information:
        return QStringLiteral("Information");
    case BoxKind::Confirm:
        return QStringLiteral("Confirm");
    case BoxKind::Fault:
        return applicationTitle();
    }
    return {};
}

bool showMessageBox(BoxKind kind, const QString& text, QWidget* parent) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (kind) {
    case BoxKind::Warning:
        icon = QMessageBox::Warning;
        break;
    case BoxKind::Error:
    case BoxKind::Fault:
        icon = QMessageBox::Critical;
        break;
    case BoxKind::Information:
        icon = QMessageBox::Information;
        break;
    case BoxKind::Confirm:
        icon = QMessageBox::Question;
        break;
    }
    const std::unique_ptr<QMessageBox> box = makeMessageBox({.icon = icon,
                                                             .title = boxTitle(kind),
                                                             .text = text,
                                                             .objectName = QStringLiteral("MessageBox"),
                                                             .buttons = QMessageBox::NoButton,
                                                             .textFormat = Qt::PlainText},
                                                            parent);
    QPushButton* ok = box->addButton(QMessageBox::Ok);
    ok->setText(QStringLiteral("OK"));
    if (kind == BoxKind::Confirm) {
        box->addButton(QMessageBox::Cancel)->setText(QStringLiteral("Cancel"));
        box->setEscapeButton(QMessageBox::Cancel);
    } else {
        box->setEscapeButton(ok);
    }
    box->setDefaultButton(ok);
    box->exec();
    return box->clickedButton() == ok;
}

}  // namespace formsmith::qtplatform
