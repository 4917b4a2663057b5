// The script clipboard format and the plain-text form of a script.
#include "apps/designer/editor/script_clipboard.h"

#include <QStringList>

namespace formsmith {

// Every line, the marker included, ends in CR LF. For example, {"a","b"} gives the marker, CR LF,
// a, CR LF, b, CR LF.
QString scriptClipboardText(const std::vector<std::string>& lines) {
    QString text = QString::fromLatin1(kScriptClipboardMarker) + QStringLiteral("\r\n");
    for (const std::string& line : lines) text += QString::fromStdString(line) + QStringLiteral("\r\n");
    return text;
}

std::optional<std::vector<std::string>> scriptLinesFromClipboard(const QString& text) {
    std::vector<QStringView> rows;
    const QStringView all(text);
    qsizetype start = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i] != u'\r' && all[i] != u'\n') continue;
        rows.push_back(all.mid(start, i - start));
        // A CR followed by LF counts as one break; a lone CR or lone LF each count as one. Empty
        // lines between breaks stay as empty rows.
        if (all[i] == u'\r' && i + 1 < all.size() && all[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < all.size()) rows.push_back(all.mid(start));
    // The marker alone yields nullopt, as does any text whose first row differs from the marker in
    // any character.
    if (rows.size() < 2 || rows.front() != QLatin1String(kScriptClipboardMarker)) return std::nullopt;
    std::vector<std::string> lines;
    lines.reserve(rows.size() - 1);
    for (std::size_t i = 1; i < rows.size(); ++i) lines.push_back(rows[i].toString().toStdString());
    return lines;
}

std::vector<std::string> scriptLinesFromText(const QString& text) {
    std::vector<std::string> lines;
    if (text.isEmpty()) return lines;
    // Empty parts are kept, so "a\n" gives two lines: "a" and an empty one.
    for (const QString& row : text.split(u'\n')) lines.push_back(row.toStdString());
    return lines;
}

}  // namespace formsmith
