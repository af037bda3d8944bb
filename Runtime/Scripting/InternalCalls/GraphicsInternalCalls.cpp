#include "Runtime/Scripting/InternalCalls/GraphicsInternalCalls.h"

#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"
#include "Runtime/Scripting/InternalCalls/ComputeBufferInternalCalls.h"
#include "Runtime/Scripting/InternalCalls/CullingGroupInternalCalls.h"
#include "Runtime/Scripting/InternalCalls/GradientInternalCalls.h"
#include "Runtime/Scripting/InternalCalls/ImmediateDrawingInternalCalls.h"
#include "Runtime/Scripting/InternalCalls/LightingInternalCalls.h"
#include "Runtime/Scripting/InternalCalls/ScreenInternalCalls.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingArray.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Textures/RenderTexture.h"

#include <vector>

// The Graphics family: its display group and the blits; the other groups come with the
// renderer's script API.
namespace
{
template <class T>
T* NativeOrNull(const ScriptingObject* object)
{
    Object* native = object != nullptr ? ManagedObjectNativePointer(object) : nullptr;
    return native != nullptr && native->IsDerivedFrom(T::s_TypeRecord) ? static_cast<T*>(native)
                                                                        : nullptr;
}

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

// Blits run inside the engine's lifetime only: outside it there is no pass context.
void Graphics_Blit(ScriptingObject* source, ScriptingObject* destination)
{
    if (PassContext::GetGlobal() == nullptr)
        return;
    ImageFilters::Blit(*PassContext::GetGlobal(), NativeOrNull<Texture>(source),
                       NativeOrNull<RenderTexture>(destination), 0, false);
}

void Graphics_Internal_BlitMaterial(ScriptingObject* source, ScriptingObject* destination,
                                    ScriptingObject* material, std::int32_t pass, bool setTarget)
{
    Material* blitMaterial = NativeOrNull<Material>(material);
    if (blitMaterial == nullptr)
        RaiseArgumentException("material is null");
    if (PassContext::GetGlobal() == nullptr)
        return;
    BlitWithMaterial(*PassContext::GetGlobal(), NativeOrNull<Texture>(source),
                     NativeOrNull<RenderTexture>(destination), 0, *blitMaterial, pass,
                     setTarget ? kBlitBindTarget : 0u, -1, Vector2f(1.0f, 1.0f),
                     Vector2f(0.0f, 0.0f));
}

void Graphics_Internal_BlitMultiTap(ScriptingObject* source, ScriptingObject* destination,
                                    ScriptingObject* material, ScriptingObject* offsets)
{
    Material* blitMaterial = NativeOrNull<Material>(material);
    if (blitMaterial == nullptr)
        RaiseArgumentException("material is null");
    if (offsets == nullptr)
        RaiseArgumentException("offsets is null");
    const std::int32_t count = ScriptingArrayLength(offsets);
    std::vector<Vector2f> taps(static_cast<std::size_t>(count > 0 ? count : 0));
    for (std::int32_t i = 0; i < count; ++i)
        taps[static_cast<std::size_t>(i)] =
            *static_cast<const Vector2f*>(ScriptingArrayElementAddress(offsets, i));
    if (PassContext::GetGlobal() == nullptr)
        return;
    ImageFilters::BlitMultiTap(*PassContext::GetGlobal(), NativeOrNull<Texture>(source),
                               NativeOrNull<RenderTexture>(destination), 0, *blitMaterial, count,
                               taps.data(), -1);
}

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
    RegisterScreenAndQualityInternalCalls();
    RegisterImmediateDrawingInternalCalls();
    RegisterGradientInternalCalls();
    RegisterComputeBufferInternalCalls();
    RegisterCullingGroupInternalCalls();
    static const InternalCallEntry kBlitInternalCalls[] = {
        VELTA_INTERNAL_CALL("Graphics", "Blit", Graphics_Blit),
        VELTA_INTERNAL_CALL("Graphics", "Internal_BlitMaterial", Graphics_Internal_BlitMaterial),
        VELTA_INTERNAL_CALL("Graphics", "Internal_BlitMultiTap", Graphics_Internal_BlitMultiTap),
    };
    ScriptingAddInternalCalls(kBlitInternalCalls);
}
