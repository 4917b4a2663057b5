// The order form's text controls: a label that sizes itself to its caption,
// and single- and multi-line edits that report when the focus leaves them.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>

#include <cstdint>
#include <optional>

#include "core/project/project_model.h"

namespace formsmith {

// Static text that sizes itself to its caption and font whenever either
// changes. A right-aligned label keeps its right edge, any other its left
// edge, so a caption lengthened by a script grows away from the edge that
// lines up with the form's fields.
class FormLabel : public QLabel {
    Q_OBJECT
public:
    explicit FormLabel(QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    Alignment alignmentKind() const { return m_alignment; }
    void setAlignmentKind(Alignment alignment);
    // On (the order form's label, the default): the label sizes itself to
    // its caption. Off (the designer's label): it keeps the size it is given
    // and centres its text vertically, as a panel does.
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize);
    // The size an auto-sized label of `font` takes for `caption`.
    static QSize captionSize(const QFont& font, const QString& caption);

    // The project's font keys, each changing its own part of the font: the
    // height as the project gives it (negative: the characters' height,
    // positive: the cell's), always measured in the face the label has, so
    // a face named after the height still gets it right.
    void setFontHeight(std::int32_t height);
    void setFontName(const QString& name);
    void setBold(bool bold);

protected:
    void changeEvent(QEvent* event) override;

private:
    void adjustBounds();
    void showFont(QFont font);

    QString m_caption;
    Alignment m_alignment = Alignment::Left;
    bool m_autoSize = true;
    std::optional<std::int32_t> m_fontHeight;  // none: the size the label was given
};

// A single-line edit that tells when the input focus moves to another
// control of its window (not when another window takes the activation).
class FormEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit FormEdit(QWidget* parent = nullptr);

signals:
    void focusLeft();

protected:
    void focusOutEvent(QFocusEvent* event) override;
};

// A multi-line edit holding lines. Its text joins the lines with CR LF, the
// line break of the order form's reports and files.
class FormMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit FormMemo(QWidget* parent = nullptr);

    QStringList lines() const;
    void appendLine(const QString& line);
    // The lines joined with CR LF between them; empty without lines.
    QString text() const;
    // Replaces every line; CR LF pairs in `text` separate the lines.
    void setText(const QString& text);
    ScrollBars scrollBarsKind() const { return m_scrollBars; }
    void setScrollBarsKind(ScrollBars scrollBars);

signals:
    void focusLeft();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_hasLines = false;  // tells one empty line from no line at all
    ScrollBars m_scrollBars = ScrollBars::None;
};

// True for the focus changes within a window, which are the ones that end
// an edit: a popup or another window taking the activation is not.
bool isFocusMoveWithinWindow(const QFocusEvent& event);

}  // namespace formsmith
