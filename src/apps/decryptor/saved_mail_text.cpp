// Saved and pasted order e-mails through the core's message decoder.
#include "apps/decryptor/saved_mail_text.h"

#include <QStringList>

#include <string_view>

#include "apps/decryptor/text_lines.h"
#include "core/mail/received_mail.h"

namespace formsmith::decryptor {

namespace {

std::string_view view(const QByteArray& bytes) {
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

QByteArray savedMailText(const QByteArray& bytes) {
    const std::optional<std::string> decoded = mail::decodeMailText(view(bytes), mail::MailSource::Bytes);
    return decoded ? QByteArray::fromStdString(*decoded) : bytes;
}

std::optional<QString> pastedMailText(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    const std::optional<std::string> decoded = mail::decodeMailText(view(utf8), mail::MailSource::Text);
    if (!decoded) return std::nullopt;
    // Lines as an opened file gives them, each ended by a break as pasted
    // text usually is, so what follows the cursor starts on a line of its own.
    const QStringList lines = fileLines(QByteArray::fromStdString(*decoded));
    return lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

}  // namespace formsmith::decryptor
