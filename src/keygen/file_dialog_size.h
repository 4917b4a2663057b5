// The size file dialogs open at: wide and tall enough that file names, sizes
// and dates can be read without resizing the dialog first.
#pragma once

class QFileDialog;

namespace formsmith::keygen {

// Shows the detail view (name, size, type, date) at a readable size and
// gives the name and date columns room for what they show.
void makeFileDialogReadable(QFileDialog* dialog);

}  // namespace formsmith::keygen
