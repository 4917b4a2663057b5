// The colour dialog of a label's font colour: a large swatch, sixteen
// palette colours, blue, green and red spin edits and the colour's
// hexadecimal text, which is the dialog's result.
#pragma once

#include <cstdint>

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QShowEvent;
class QSpinBox;

namespace formsmith::designer {

class ColourPanel;

class ColourDialog : public QDialog {
    Q_OBJECT
public:
    explicit ColourDialog(QWidget* parent = nullptr);

    // The colour to start from, as "$" hexadecimal or decimal text; read
    // when the dialog is shown.
    void setHexText(const QString& text);
    // The chosen colour as "$" and at least six hexadecimal digits; after
    // Cancel the text given to setHexText.
    QString hexText() const;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showColour(std::int32_t colour);
    void setParts(std::int32_t colour);
    void partChanged();
    void chooseMoreColours();

    QSpinBox* m_blue = nullptr;
    QSpinBox* m_green = nullptr;
    QSpinBox* m_red = nullptr;
    QLabel* m_hex = nullptr;
    ColourPanel* m_panel = nullptr;
    QPushButton* m_ok = nullptr;
    QString m_remembered;
    std::int32_t m_colour = 0;
};

}  // namespace formsmith::designer
