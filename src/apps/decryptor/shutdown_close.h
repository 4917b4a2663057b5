// A system shutdown reaches the decryptor as SIGTERM or as the session
// manager's request to save data; both close the window and write the
// remembered settings, without the question about unsaved text.
#pragma once

class QWidget;

namespace formsmith::decryptor {

// Call once, after the window exists and before the event loop runs.
void closeOnShutdown(QWidget* window);

}  // namespace formsmith::decryptor
