// An order e-mail saved from the mail program, or pasted whole, becomes the
// text the order form sent; any other text is left as it is.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace formsmith::decryptor {

// The decoded text of a saved e-mail (its text parts, as UTF-8 with CR LF
// breaks), or `bytes` themselves when they do not start with mail headers.
QByteArray savedMailText(const QByteArray& bytes);

// The decoded text of pasted text that starts with mail headers, ready to be
// inserted into the editor; nothing for any other text.
std::optional<QString> pastedMailText(const QString& text);

}  // namespace formsmith::decryptor
