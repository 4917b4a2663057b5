// The property commands of a component, written once: the popup menus, the
// Properties window and the design surface all call these. Each takes the
// value the merchant gave (typed text where the command converts it),
// applies the command's rules and makes at most one edit of the document. A
// refused value comes back as the message to show.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

#include "apps/designer/document/handle_geometry.h"
#include "core/project/project_model.h"

namespace formsmith {

class DesignDocument;

// The names of the project's scripts in table order, for a list to choose from.
QStringList scriptNames(const ProjectModel& model);

class ComponentEdits {
public:
    explicit ComponentEdits(DesignDocument* document) : m_document(document) {}

    DesignDocument* document() const { return m_document; }

    // The name checks in their order; empty when the name was taken (also
    // unchanged), else the error to show, and the name stays.
    QString rename(int index, const QString& name);
    // A label's caption also sets its width to what the text needs in the
    // label's own font (the height stays); other captions never resize.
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
    // A check box's check mark, and a spin edit's value (typed: not a number
    // gives its lower limit; either way held within the limits). Changes with
    // the same non-zero `gesture` are one step (typing into the spin edit).
    void setChecked(int index, bool checked);
    void setValue(int index, const QString& typed, int gesture = 0);
    void setValue(int index, std::int32_t value, int gesture = 0);

    // Moves the component's top-left corner to `corner`, held inside its
    // container of `container` size (to the last grid line inside when
    // `snap`), as a drag of the move handle, an arrow key and a typed Left or
    // Top all do. One step "Move X", none when nothing moves.
    void move(int index, Point corner, QSize container, bool snap, int gesture = 0);
    // A sizing handle, Shift+arrow or a typed Width or Height: the sizes held
    // at 0 or more. One step "Resize X", none when nothing changes.
    void resize(int index, Bounds bounds, int gesture = 0);
    // The Properties window's Left, Top, Width and Height: a number moves
    // (within `container`) or sizes the component; any other text changes
    // nothing.
    void setBoundsField(int index, ComponentKey key, const QString& typed, QSize container);

    // The Properties window's rows, looked up by their key. Typed text of a
    // text or number row (`container` for Left and Top): empty when taken,
    // else the message that refuses it (a name).
    QString setTyped(int index, ComponentKey key, const QString& typed, QSize container);
    void setFlag(int index, ComponentKey key, bool on);
    void setWord(int index, ComponentKey key, int word);

private:
    DesignDocument* m_document;
};

}  // namespace formsmith
