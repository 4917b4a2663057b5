// The About box: the product, its version and a link to its web page.
#pragma once

#include <QDialog>

namespace formsmith::designer {

inline constexpr char kProductWebPage[] = "https://formsmith.example/";

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

    // Hands the web page to the desktop; "Error loading default browser"
    // when it cannot.
    void openWebPage();
};

}  // namespace formsmith::designer
