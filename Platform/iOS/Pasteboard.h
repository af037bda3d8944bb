#pragma once

#include <string>

// The system's general pasteboard, for plain text. With a window up it is the desktop's
// clipboard (through SDL2); a headless run keeps the text in the process. Main thread.

void SetPasteboardString(const std::string& utf8);
// Empty when the pasteboard holds no text.
std::string PasteboardString();
