// The property commands of a component as the popup menus and the Properties
// window both run them: each takes the value the merchant gave (typed text
// where the command converts it), applies the command's rules and makes one
// edit of the document. A refused value comes back as the message to show.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

#include "apps/designer/surface/handle_geometry.h"
#include "core/project/project_model.h"

namespace formsmith {

class DesignDocument;
class DesignWindow;

namespace designer {
class DialogSet;
}

// The names of the project's scripts in table order, for a list to choose from.
QStringList scriptNames(const ProjectModel& model);

class PropertyEdits {
public:
    PropertyEdits(DesignDocument* document, DesignWindow* window) : m_document(document), m_window(window) {}

    // The name checks in their order; empty when the name was taken (also
    // unchanged), else the error to show, and the name stays.
    QString rename(int index, const QString& name);
    // A label's caption also sets its width to what the text needs in its
    // font (the height stays); other captions never resize.
    void setCaption(int index, const QString& caption);
    // Nothing chosen keeps the face but still counts as a change.
    void setTypeface(int index, const std::optional<QString>& face);
    // `hexText` as the colour dialog gives it ("$" and hexadecimal digits).
    void setColour(int index, const QString& hexText);
    void setBold(int index, bool bold);
    void setAlignment(int index, Alignment alignment);
    void setText(int index, const QString& text);        // an edit's text
    void setLines(int index, const QStringList& lines);  // a memo's lines, or the items
    void setReadOnly(int index, bool readOnly);
    void setScrollBars(int index, ScrollBars scrollBars);
    void setColumns(int index, const QString& typed);            // not a number: 1; held to 1..16
    void setLimit(int index, bool upper, const QString& typed);  // not a number: 0
    void setTabOrder(int index, const QString& typed);           // not a number: stays, still a change
    void setEventScript(int index, const QString& script);       // any text, also empty
    void setBounds(int index, Bounds bounds);

    // The commands that ask through a dialog first: it starts from the
    // component's value, and Ok applies the answer as the setters above do,
    // provided entry `index` is still there as the kind it was (the project
    // may change while the dialog is open).
    void chooseLines(designer::DialogSet& dialogs, int index);
    void chooseColour(designer::DialogSet& dialogs, int index);
    void chooseTypeface(designer::DialogSet& dialogs, int index);
    void chooseEventScript(designer::DialogSet& dialogs, int index);
    // The states the design surface's own controls also set: a check box's
    // check mark, and a spin edit's value (not a number: its lower limit;
    // held within the limits).
    void setChecked(int index, bool checked);
    void setValue(int index, const QString& typed);

private:
    bool holds(int index, ComponentKind kind) const;

    DesignDocument* m_document;
    DesignWindow* m_window;
};

}  // namespace formsmith
