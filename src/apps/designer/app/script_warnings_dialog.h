// The script check's findings shown before Compile and Run: a list the
// merchant reads, with "Compile anyway" and "Cancel". It never blocks a
// compile the merchant wants.
#pragma once

#include <QDialog>
#include <QStringList>

#include <string_view>

namespace formsmith::designer {

class ScriptWarningsDialog : public QDialog {
    Q_OBJECT
public:
    // One finding per line, as findingText() gives it.
    explicit ScriptWarningsDialog(const QStringList& findings, QWidget* parent = nullptr);

    // Checks the scripts of `projectText` as the order form will read it:
    // true when there is nothing to say or the merchant chose "Compile
    // anyway", false for "Cancel" (or closing the dialog).
    static bool confirmCompile(std::string_view projectText, QWidget* parent);
};

}  // namespace formsmith::designer
