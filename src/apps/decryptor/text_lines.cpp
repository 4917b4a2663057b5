// Lines of text files and of the editor.
#include "apps/decryptor/text_lines.h"

#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>

namespace formsmith::decryptor {

QStringList fileLines(const QByteArray& bytes) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = bytes.size();
    while (start < size) {
        qsizetype end = start;
        while (end < size && bytes[end] != '\r' && bytes[end] != '\n') ++end;
        lines.append(textFromBytes(std::string_view(bytes.constData() + start, static_cast<std::size_t>(end - start))));
        if (end < size && bytes[end] == '\r' && end + 1 < size && bytes[end + 1] == '\n') ++end;
        start = end + 1;
    }
    return lines;
}

QStringList documentLines(const QTextDocument& document) {
    QStringList lines;
    if (document.isEmpty()) return lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Block text keeps no-break spaces, which toPlainText() would turn into spaces.
        lines.append(block.text().split(QChar::LineSeparator));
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
