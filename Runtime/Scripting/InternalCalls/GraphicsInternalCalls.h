#pragma once

#include "Runtime/Scripting/ScriptingObject.h"

#include <cstdint>

// The display group of the Graphics family asks the app shell for a display's sizes, by the
// handle the display list gave scripts. Without a shell (tests, tools) both sizes are 0 x 0.
using ScriptDisplaySizeFunction = void (*)(const void* display, std::int32_t* width,
                                           std::int32_t* height);
void SetScriptDisplaySizeFunctions(ScriptDisplaySizeFunction systemSize,
                                   ScriptDisplaySizeFunction renderingSize);

// The blits of the Graphics family: script textures and materials become engine objects (null
// stays null) and the copy runs with the global shader pass context. A missing material or
// offset array raises an argument error naming it.
void Graphics_Blit(ScriptingObject* source, ScriptingObject* destination);
void Graphics_Internal_BlitMaterial(ScriptingObject* source, ScriptingObject* destination,
                                    ScriptingObject* material, std::int32_t pass, bool setTarget);
void Graphics_Internal_BlitMultiTap(ScriptingObject* source, ScriptingObject* destination,
                                    ScriptingObject* material, ScriptingObject* offsets);
