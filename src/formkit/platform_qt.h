// Where the order form meets Qt: fonts by the platform's height rule, colour
// values, window frame metrics, the message box kinds and the stir tick.
// Every other formkit and runtime file asks this one instead of guessing.
#pragma once

#include <cstdint>
#include <string>

#include <QColor>
#include <QFont>
#include <QSize>
#include <QString>

class QWidget;

class QKeyEvent;
class QPalette;
class QWidget;

namespace formsmith::qtplatform {

inline QString qstr(const std::string& text) { return QString::fromStdString(text); }
inline std::string stdstr(const QString& text) { return text.toStdString(); }

// Settings that must precede the QApplication: forms are laid out in
// device pixels, so the screen's pixel density does not scale them.
void prepareApplication();

// The application title heads the fault box. It is kept as the application
// name rather than the display name, because Qt appends a display name to
// every window caption and the order form's caption must read as designed.
void setApplicationTitle(const QString& title);
QString applicationTitle();

// A font of `family` by the platform height rule: a negative height is the
// character height in pixels, a positive one the cell height (character plus
// internal leading); 0 keeps the family's default size.
QFont fontFromHeight(const QString& family, std::int32_t height, bool bold = false);
QFont windowFont();   // "MS Sans Serif", 13-pixel characters: every control's default
QFont listBoxFont();  // "Courier New" at the window font's size, so padded columns line up
QFont printerFont();  // "Courier New", 12 points

// A project colour value: $00BBGGRR, or $800000nn for the system colour nn
// (8 is the window-text colour), taken from `palette`.
QColor colorFromValue(std::int32_t value, const QPalette& palette);

// Shows `widget`'s text in the project colour `value`. A system colour comes
// from the widget's default palette, never from a colour set on it before,
// so a label given a colour and then the window-text colour again shows
// the window-text colour. Does nothing when the colour is already shown.
void setTextColour(QWidget* widget, std::int32_t value);

// The frame a fixed single-border window adds around its client area. The
// project stores outer sizes, so the runtime subtracts these.
struct FrameMetrics {
    int border = 4;    // left, right and bottom edges, and above the caption bar
    int caption = 19;  // the caption bar
};
FrameMetrics frameMetrics();
QSize clientSizeForOuter(QSize outer);
QSize outerSizeForClient(QSize client);

// The window's initial client area, before a project sets the outer size.
inline constexpr int kInitialClientWidth = 431;
inline constexpr int kInitialClientHeight = 293;

// The byte mixed into the entropy pool at a stir: the low byte of the
// millisecond tick count.
std::uint8_t stirTick();
// A pressed key's code, low byte (what key-timing collectors record).
std::uint8_t virtualKeyCode(const QKeyEvent& event);

// The decimal separator of the user's regional settings, "." or ",".
char systemDecimalSeparator();

// The runtime's message box kinds: titles "Warning", "Error", "Information",
// "Confirm", and the fault box under the application title with a stop icon.
enum class BoxKind { Warning, Error, Information, Confirm, Fault };

QString boxTitle(BoxKind kind);
// Shows a modal box of `kind`; true when the user chose OK (always true for
// the single-button kinds unless the box could not be shown).
bool showMessageBox(BoxKind kind, const QString& text, QWidget* parent = nullptr);

}  // namespace formsmith::qtplatform
