// The designer's small dialogs, one of each for the whole run: each is made
// at its first use and kept (the typeface dialog reads every installed font
// when it is made). The popup menus, the Properties window and the Project
// menu all take theirs from here.
#pragma once

#include <QPointer>

class QWidget;

namespace formsmith::designer {

class ColourDialog;
class DecimalSeparatorDialog;
class RunScriptDialog;
class StringEditor;
class TypefaceDialog;

class DialogSet {
public:
    // The dialogs belong to `parent` (they centre on it and go with it).
    explicit DialogSet(QWidget* parent) : m_parent(parent) {}
    // Deletes the dialogs the parent has not taken with it already.
    ~DialogSet();
    DialogSet(const DialogSet&) = delete;
    DialogSet& operator=(const DialogSet&) = delete;

    // Each dialog opens over the window that asks (`asker`; the set's parent
    // when none is named), so it centres on it and returns the focus there.
    ColourDialog* colour(QWidget* asker = nullptr);
    TypefaceDialog* typeface(QWidget* asker = nullptr);
    StringEditor* strings(QWidget* asker = nullptr);
    RunScriptDialog* runScript(QWidget* asker = nullptr);
    DecimalSeparatorDialog* decimalSeparator(QWidget* asker = nullptr);

private:
    QWidget* m_parent;
    QPointer<ColourDialog> m_colour;
    QPointer<TypefaceDialog> m_typeface;
    QPointer<StringEditor> m_strings;
    QPointer<RunScriptDialog> m_runScript;
    QPointer<DecimalSeparatorDialog> m_decimal;
};

}  // namespace formsmith::designer
