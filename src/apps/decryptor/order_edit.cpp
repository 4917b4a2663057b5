// Pasting into the decryptor window's editor.
#include "apps/decryptor/order_edit.h"

#include <QMimeData>

#include "apps/decryptor/saved_mail_text.h"

namespace formsmith::decryptor {

void OrderEdit::insertFromMimeData(const QMimeData* source) {
    if (source && source->hasText()) {
        // A whole message copied from the mail program's source view: its
        // transfer encoding would cut block lines and turn digits into "=3D".
        if (const std::optional<QString> text = pastedMailText(source->text())) {
            insertPlainText(*text);
            ensureCursorVisible();
            return;
        }
    }
    QPlainTextEdit::insertFromMimeData(source);
}

}  // namespace formsmith::decryptor
