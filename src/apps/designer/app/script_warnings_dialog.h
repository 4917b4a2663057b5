// The script check's findings, listed by script, line and finding: before
// Compile and Run, with "Compile anyway" and "Cancel" (it never blocks a
// compile the merchant wants), and from the script editor's Check scripts.
// A double click on a script line's finding asks to open the editor there.
#pragma once

#include <QDialog>

#include <functional>
#include <string_view>

#include "core/script/script_check.h"

namespace formsmith::designer {

class ScriptWarningsDialog : public QDialog {
    Q_OBJECT
public:
    enum class Purpose { Compile, Check };

    // One list row per finding, as findingText() gives it, then the count
    // of those past the limits ("and 1,496,500 more").
    ScriptWarningsDialog(const CheckedScripts& checked, Purpose purpose, QWidget* parent = nullptr);

    // The finding a double click chose: its script's table position
    // (0-based; -1 for none) and its 0-based line.
    int chosenScript() const { return m_script; }
    int chosenLine() const { return m_line; }

    // Checks the scripts of `projectText` as the order form will read it:
    // true when there is nothing to say or the merchant chose "Compile
    // anyway", false for "Cancel" (or closing the dialog). A double click on
    // a finding cancels too and calls `openLine` with its script and line.
    static bool confirmCompile(std::string_view projectText, QWidget* parent,
                               const std::function<void(int script, int line)>& openLine = {});

private:
    int m_script = -1;
    int m_line = -1;
};

}  // namespace formsmith::designer
