// The typeface dialog of a label's font: the installed font families in a
// sorted list, one of them selected or none.
#pragma once

#include <optional>

#include <QDialog>
#include <QString>

class QListWidget;

namespace formsmith::designer {

class TypefaceDialog : public QDialog {
    Q_OBJECT
public:
    explicit TypefaceDialog(QWidget* parent = nullptr);

    // Selects the family named `face` (letter case ignored); nothing is
    // selected when no installed family has that name.
    void setFace(const QString& face);
    // The selected family; nullopt when nothing is selected.
    std::optional<QString> chosenFace() const;

private:
    QListWidget* m_list = nullptr;
};

}  // namespace formsmith::designer
