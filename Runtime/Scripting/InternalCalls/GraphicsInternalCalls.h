#pragma once

#include <cstdint>

// The display group of the Graphics family asks the app shell for a display's sizes, by the
// handle the display list gave scripts. Without a shell (tests, tools) both sizes are 0 x 0.
using ScriptDisplaySizeFunction = void (*)(const void* display, std::int32_t* width,
                                           std::int32_t* height);
void SetScriptDisplaySizeFunctions(ScriptDisplaySizeFunction systemSize,
                                   ScriptDisplaySizeFunction renderingSize);
