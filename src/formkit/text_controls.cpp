// Self-sizing labels and the edits that report focus leaving.
#include "formkit/text_controls.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

#include "formkit/platform_qt.h"

namespace formsmith {

namespace {

// Captions keep the line breaks a script gave them; the label draws each of
// CR LF, CR and LF as one break.
QString displayText(const QString& caption) {
    QString text = caption;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace

bool isFocusMoveWithinWindow(const QFocusEvent& event) {
    return event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason;
}

FormLabel::FormLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setMargin(0);
    setIndent(0);
    setWordWrap(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    adjustBounds();
}

void FormLabel::setCaption(const QString& caption) {
    if (caption == m_caption) return;
    m_caption = caption;
    setText(displayText(caption));
    adjustBounds();
}

void FormLabel::setAlignmentKind(Alignment alignment) {
    m_alignment = alignment;
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (alignment == Alignment::Right) horizontal = Qt::AlignRight;
    if (alignment == Alignment::Center) horizontal = Qt::AlignHCenter;
    setAlignment(horizontal | (m_autoSize ? Qt::AlignTop : Qt::AlignVCenter));
}

void FormLabel::setAutoSize(bool autoSize) {
    m_autoSize = autoSize;
    setAlignmentKind(m_alignment);
    adjustBounds();
}

void FormLabel::setFontHeight(std::int32_t height) {
    m_fontHeight = height;
    showFont(font());
}

void FormLabel::setFontName(const QString& name) {
    QFont changed = font();
    changed.setFamily(name);
    showFont(changed);
}

void FormLabel::setBold(bool bold) {
    QFont changed = font();
    changed.setBold(bold);
    showFont(changed);
}

void FormLabel::showFont(QFont changed) {
    if (m_fontHeight) changed = qtplatform::fontFromHeight(changed.family(), *m_fontHeight, changed.bold());
    if (changed != font()) setFont(changed);
}

void FormLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) adjustBounds();
}

void FormLabel::adjustBounds() {
    if (!m_autoSize) return;
    const QSize size = captionSize(font(), m_caption);
    const int right = x() + width();
    resize(size);
    if (m_alignment == Alignment::Right) move(right - size.width(), y());
}

QSize FormLabel::captionSize(const QFont& font, const QString& caption) {
    // An empty caption still measures one blank, so the label keeps a
    // line's height and stays visible to the designer.
    QString text = displayText(caption);
    if (text.isEmpty()) text = QStringLiteral(" ");
    return QFontMetrics(font).boundingRect(QRect(), Qt::AlignLeft | Qt::AlignTop, text).size();
}

FormEdit::FormEdit(QWidget* parent) : QLineEdit(parent) {}

void FormEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (isFocusMoveWithinWindow(*event)) emit focusLeft();
}

FormMemo::FormMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    setScrollBarsKind(ScrollBars::None);
}

QStringList FormMemo::lines() const {
    if (!m_hasLines && document()->isEmpty()) return {};
    QString raw = document()->toRawText();
    raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    raw.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return raw.split(QLatin1Char('\n'));
}

void FormMemo::appendLine(const QString& line) {
    if (!m_hasLines && document()->isEmpty()) {
        setPlainText(line);
    } else {
        // appendPlainText adds no paragraph to an empty document, which
        // would merge a second line into an empty first one.
        QTextCursor cursor(document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock();
        cursor.insertText(line);
    }
    m_hasLines = true;
}

QString FormMemo::text() const { return lines().join(QStringLiteral("\r\n")); }

void FormMemo::setText(const QString& text) {
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    setPlainText(plain);
    m_hasLines = !text.isEmpty();
}

void FormMemo::setScrollBarsKind(ScrollBars scrollBars) {
    m_scrollBars = scrollBars;
    const bool horizontal = scrollBars == ScrollBars::Horizontal || scrollBars == ScrollBars::Both;
    const bool vertical = scrollBars == ScrollBars::Vertical || scrollBars == ScrollBars::Both;
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // A horizontal scroll bar only makes sense for lines that do not wrap.
    setLineWrapMode(horizontal ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
}

void FormMemo::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    if (isFocusMoveWithinWindow(*event)) emit focusLeft();
}

}  // namespace formsmith
