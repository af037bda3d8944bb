#include "Runtime/Scripting/InternalCalls/GraphicsInternalCalls.h"

#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"
#include "Runtime/Scripting/InternalCalls/LightingInternalCalls.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

// The Graphics family. Only its display group is written: the other groups come with the
// renderer's script API.
namespace
{
ScriptDisplaySizeFunction s_SystemSize = nullptr;
ScriptDisplaySizeFunction s_RenderingSize = nullptr;

void AskSize(ScriptDisplaySizeFunction function, void* display, std::int32_t* width,
             std::int32_t* height)
{
    std::int32_t w = 0;
    std::int32_t h = 0;
    if (function != nullptr)
        function(display, &w, &h);
    if (width != nullptr)
        *width = w;
    if (height != nullptr)
        *height = h;
}

void Display_GetSystemExtImpl(void* display, std::int32_t* width, std::int32_t* height)
{
    AskSize(s_SystemSize, display, width, height);
}

void Display_GetRenderingExtImpl(void* display, std::int32_t* width, std::int32_t* height)
{
    AskSize(s_RenderingSize, display, width, height);
}

// One display only under the mouse on this platform.
std::int32_t Display_RelativeMouseAtImpl(std::int32_t, std::int32_t, std::int32_t* x,
                                         std::int32_t* y)
{
    if (x != nullptr)
        *x = 0;
    if (y != nullptr)
        *y = 0;
    return 0;
}
} // namespace

void SetScriptDisplaySizeFunctions(ScriptDisplaySizeFunction systemSize,
                                   ScriptDisplaySizeFunction renderingSize)
{
    s_SystemSize = systemSize;
    s_RenderingSize = renderingSize;
}

void RegisterGraphicsInternalCalls()
{
    static const InternalCallEntry kDisplayInternalCalls[] = {
        VELTA_INTERNAL_CALL("Display", "GetSystemExtImpl", Display_GetSystemExtImpl),
        VELTA_INTERNAL_CALL("Display", "GetRenderingExtImpl", Display_GetRenderingExtImpl),
        VELTA_INTERNAL_CALL("Display", "RelativeMouseAtImpl", Display_RelativeMouseAtImpl),
    };
    ScriptingAddInternalCalls(kDisplayInternalCalls);
    RegisterRenderSettingsInternalCalls();
}
