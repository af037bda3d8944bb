#pragma once

#include <string>
#include <vector>

// Opening a URL with the system's handler for its scheme. The URL goes to the handler as one
// argument, never through a shell. Main thread.

// A URL as the system takes it: a scheme (a letter, then letters, digits, "+", "-" or "."),
// ":", and a rest without spaces or control characters.
bool IsWellFormedUrl(const std::string& text);
// Hands a well-formed URL to the system, which opens it when a window is up (a headless run
// opens nothing); false for any other text, which opens nothing.
bool OpenSystemUrl(const std::string& text);
// The URLs handed over, oldest first.
const std::vector<std::string>& OpenedSystemUrls();
void ForgetOpenedSystemUrls();
