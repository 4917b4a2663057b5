// The editor's text as lines: reading text files and the editor's document
// into lines, and turning bytes from files and from the block reader into text.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string_view>

class QTextDocument;

namespace formsmith::decryptor {

// Splits file bytes at CR LF, LF or CR. A break after the last line starts
// no further line; an empty file has no lines.
QStringList fileLines(const QByteArray& bytes);

// The document's lines, one per paragraph. A U+2028 (LINE SEPARATOR) from
// the file or the clipboard stays inside its line, as fsd keeps it, even
// though the editor draws a break there. The editor's text is read the way
// a file is: a break after the last line starts no further line, so pasted
// text and the same text opened from a file give the same lines. An empty
// document has no lines.
QStringList documentLines(const QTextDocument& document);

// Text as the editor shows it for `lines`; documentLines() of it gives
// `lines` back (a last empty line gets the break that keeps it a line).
QString editorText(const QStringList& lines);

// UTF-8 when the bytes are valid UTF-8, else Latin-1, so no byte of an old
// single-byte order is lost or replaced.
QString textFromBytes(std::string_view bytes);

}  // namespace formsmith::decryptor
