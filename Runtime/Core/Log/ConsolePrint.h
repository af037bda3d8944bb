#pragma once

#include <cstdarg>

// Receives every console print as (console level, format, arguments). Bit 0 of the result set
// means the text goes to the console stream as well.
using ConsolePrintOverride = int (*)(int level, const char* format, va_list arguments);

// Installed by the app shell at start-up; null removes it.
void SetConsolePrintOverride(ConsolePrintOverride function);
ConsolePrintOverride GetConsolePrintOverride();
