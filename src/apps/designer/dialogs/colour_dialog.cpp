// The colour dialog. Its result is the hexadecimal text, not a QColor: a
// label may carry a system colour ($80000008, the window-text colour), which
// survives the dialog as long as the user changes nothing.
#include "apps/designer/dialogs/colour_dialog.h"

#include <array>

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyleOptionFocusRect>
#include <QVBoxLayout>

#include "apps/designer/dialogs/dialog_parts.h"
#include "apps/designer/document/colour_value.h"
#include "core/project/project_writer.h"
#include "formkit/platform_qt.h"

namespace formsmith::designer {

namespace {

// Values are $BBGGRR with red in the low byte, so Red is 0x0000FF and Blue is 0xFF0000.
struct PaletteColour {
    const char* name;
    std::int32_t value;  // $BBGGRR
};

// The top row of eight, then the bottom row, in the order they are shown.
// clang-format off
constexpr std::array<PaletteColour, 16> kPalette{{
    {"Black", 0x000000}, {"Gray", 0x808080}, {"Maroon", 0x000080}, {"Olive", 0x008080},
    {"Green", 0x008000}, {"Teal", 0x808000}, {"Navy", 0x800000}, {"Purple", 0x800080},
    {"White", 0xFFFFFF}, {"Silver", 0xC0C0C0}, {"Red", 0x0000FF}, {"Yellow", 0x00FFFF},
    {"Lime", 0x00FF00}, {"Aqua", 0xFFFF00}, {"Blue", 0xFF0000}, {"Fuchsia", 0xFF00FF},
}};
// clang-format on
constexpr int kPaletteColumns = 8;
constexpr int kSwatchSide = 25;

// Converts a project colour value for painting, passing colorFromValue the application palette for
// `widget`.
QColor shownColour(std::int32_t value, const QWidget* widget) {
    return qtplatform::colorFromValue(value, QApplication::palette(widget));
}

// A palette colour the user clicks or presses Space on.
class Swatch : public QAbstractButton {
public:
    Swatch(const PaletteColour& colour, QWidget* parent) : QAbstractButton(parent), m_value(colour.value) {
        // The object name joins the colour name, e.g. "SwatchRed".
        setObjectName(QStringLiteral("Swatch") + colour.name);
        setToolTip(colour.name);
        setAccessibleName(colour.name);
        setFixedSize(kSwatchSide, kSwatchSide);
    }
    std::int32_t value() const { return m_value; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Shadow));
        // The Shadow fill left uncovered by the 2 px inset forms the swatch's border; the focus
        // rectangle is drawn 1 px in, over that border.
        painter.fillRect(rect().adjusted(2, 2, -2, -2), shownColour(m_value, this));
        if (hasFocus()) {
            QStyleOptionFocusRect option;
            option.initFrom(this);
            option.rect = rect().adjusted(1, 1, -1, -1);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
        }
    }

private:
    std::int32_t m_value;
};

}  // namespace

// The large swatch: paints a project colour value, system colours included.
class ColourPanel : public QFrame {
public:
    explicit ColourPanel(QWidget* parent) : QFrame(parent) {
        setObjectName("ColorPanel");
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setFixedSize(89, 88);
    }
    void setValue(std::int32_t value) {
        m_value = value;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        {
            QPainter painter(this);
            painter.fillRect(contentsRect(), shownColour(m_value, this));
        }
        QFrame::paintEvent(event);
    }

private:
    std::int32_t m_value = 0;
};

namespace {

QSpinBox* partEdit(const char* name) {
    auto* edit = new QSpinBox;
    edit->setObjectName(name);
    edit->setRange(0, 255);
    return edit;
}

}  // namespace

// No colour is set here; showEvent reads it from the hex text given to setHexText.
ColourDialog::ColourDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("ColorForm");
    setWindowTitle("Color selection");
    // A caption bar without window buttons: the dialog ends by Ok, Cancel or Esc.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    m_panel = new ColourPanel(this);
    auto* panelLabel = new QLabel("Color");
    panelLabel->setObjectName("ColorLabel");
    m_panel->setAccessibleName("Color");

    auto* swatches = new QGridLayout;
    swatches->setSpacing(2);
    for (int i = 0; i < static_cast<int>(kPalette.size()); ++i) {
        auto* swatch = new Swatch(kPalette[static_cast<std::size_t>(i)], this);
        // setParts blocks the spin boxes' signals, so partChanged does not run; showColour then
        // takes the swatch value unchanged.
        connect(swatch, &QAbstractButton::clicked, this, [this, swatch] {
            setParts(swatch->value());
            showColour(swatch->value());
        });
        // Index i goes to row i / 8 and column i % 8; Red at index 10 goes to row 1, column 2.
        swatches->addWidget(swatch, i / kPaletteColumns, i % kPaletteColumns);
    }

    m_blue = partEdit("BlueValue");
    m_green = partEdit("GreenValue");
    m_red = partEdit("RedValue");
    auto* parts = new QGridLayout;
    // Blue, green, red: the same order as the $BBGGRR value.
    const std::array<std::pair<const char*, QSpinBox*>, 3> partRows{{
        {"Blue", m_blue},
        {"Green", m_green},
        {"Red", m_red},
    }};
    for (int column = 0; column < 3; ++column) {
        const auto& [text, edit] = partRows[static_cast<std::size_t>(column)];
        auto* label = new QLabel(text);
        label->setBuddy(edit);
        parts->addWidget(label, 0, column);
        parts->addWidget(edit, 1, column);
        // Any spin edit change rebuilds the colour from all three parts.
        connect(edit, &QSpinBox::valueChanged, this, &ColourDialog::partChanged);
    }
    auto* note = new QLabel("0=min  255=max");
    note->setObjectName("RangeNote");
    parts->addWidget(note, 2, 0, 1, 3);

    m_hex = new QLabel(this);
    m_hex->setObjectName("HexLabel");
    m_hex->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* more = new QPushButton("More colours...");
    more->setObjectName("MoreColoursButton");
    // Not an auto-default button, so Enter stays with Ok, the default button.
    more->setAutoDefault(false);
    connect(more, &QPushButton::clicked, this, &ColourDialog::chooseMoreColours);

    m_ok = new QPushButton("Ok");
    m_ok->setObjectName("OkButton");
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton("Cancel");
    cancel->setObjectName("CancelButton");
    cancel->setAutoDefault(false);
    // Bound to the override, so Cancel restores the text that was remembered on show.
    connect(cancel, &QPushButton::clicked, this, &ColourDialog::reject);

    auto* left = new QVBoxLayout;
    left->addWidget(panelLabel);
    left->addWidget(m_panel);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addLayout(swatches);
    right->addSpacing(6);
    right->addLayout(parts);
    right->addWidget(m_hex);
    right->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addSpacing(8);
    top->addLayout(right);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(more);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    // The dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // Called last, after the title and the whole layout are in place.
    keepCaptionVisible(this);
}

void ColourDialog::setHexText(const QString& text) { m_hex->setText(text); }

QString ColourDialog::hexText() const { return m_hex->text(); }

void ColourDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;  // shown again after being minimised
    // Captured on each non-spontaneous show, so reject puts back exactly the text the caller set.
    m_remembered = m_hex->text();
    const std::int32_t colour = colourFromText(m_remembered.toStdString());
    // The spin edits only show the parts: a system colour's blue is clamped
    // to 255 there, and recomputing the colour from them would lose it.
    setParts(colour);
    showColour(colour);
    // Ok gets focus, so Enter accepts the colour unchanged.
    m_ok->setFocus();
}

void ColourDialog::reject() {
    m_hex->setText(m_remembered);
    QDialog::reject();
}

// The one place that updates m_colour, the hex text (the dialog's result), the panel and its
// accessible description together.
void ColourDialog::showColour(std::int32_t colour) {
    m_colour = colour;
    m_hex->setText(QString::fromStdString(formatColorValue(colour)));
    m_panel->setValue(colour);
    m_panel->setAccessibleDescription(m_hex->text());
}

void ColourDialog::setParts(std::int32_t colour) {
    const ColourParts parts = splitColour(colour);
    // Blocked so that setting the boxes does not fire partChanged, which would rebuild the colour
    // from the clamped parts.
    const QSignalBlocker blockBlue(m_blue);
    const QSignalBlocker blockGreen(m_green);
    const QSignalBlocker blockRed(m_red);
    m_blue->setValue(parts.blue);
    m_green->setValue(parts.green);
    m_red->setValue(parts.red);
}

void ColourDialog::partChanged() { showColour(joinColour(m_blue->value(), m_green->value(), m_red->value())); }

void ColourDialog::chooseMoreColours() {
    // A QPointer because exec runs a nested event loop during which this child dialog may be
    // destroyed; isNull then stops any further use. It starts from the colour now shown.
    QPointer<QColorDialog> dialog = new QColorDialog(shownColour(m_colour, m_panel), this);
    dialog->setObjectName("MoreColours");
    dialog->setOption(QColorDialog::DontUseNativeDialog);
    dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const int answer = dialog->exec();
    if (dialog.isNull()) return;
    if (answer == QDialog::Accepted) {
        const QColor chosen = dialog->selectedColor();
        // QColor's channels are repacked in the project's blue, green, red order.
        const std::int32_t colour = joinColour(chosen.blue(), chosen.green(), chosen.red());
        setParts(colour);
        showColour(colour);
    }
    // Deleted here rather than left to its parent, so repeated clicks do not leave dialogs behind.
    delete dialog.data();
}

}  // namespace formsmith::designer
