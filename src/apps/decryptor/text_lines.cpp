// Lines of text files and of the editor.
#include "apps/decryptor/text_lines.h"

#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>

#include "core/text/text_lines.h"

namespace formsmith::decryptor {

QStringList fileLines(const QByteArray& bytes) {
    QStringList lines;
    LineSplitter splitter(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    std::string_view line;
    while (splitter.next(line)) lines.append(textFromBytes(line));
    return lines;
}

QStringList documentLines(const QTextDocument& document) {
    QStringList lines;
    if (document.isEmpty()) return lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Block text keeps no-break spaces, which toPlainText() would turn
        // into spaces, and a U+2028 inside a line as the character it is in
        // the file: fsd breaks lines at CR and LF only.
        lines.append(block.text());
    }
    if (lines.size() > 1 && lines.constLast().isEmpty()) lines.removeLast();
    return lines;
}

QString editorText(const QStringList& lines) {
    QString text = lines.join(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.constLast().isEmpty()) text += QLatin1Char('\n');
    return text;
}

QString textFromBytes(std::string_view bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!utf8.hasError()) return text;
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace formsmith::decryptor
