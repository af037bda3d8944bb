#include "Runtime/Scripting/InternalCalls/ScreenInternalCalls.h"

#include "Runtime/GfxDevice/QualitySettings.h"
#include "Runtime/GfxDevice/ScreenManager.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
void SetAutorotation(int orientationBit, bool enabled)
{
    if (ScreenManager* screen = GetScreenManagerPointer())
        screen->SetAllowedAutorotation(orientationBit, enabled);
}
} // namespace

std::int32_t Screen_get_width()
{
    const ScreenManager* screen = GetScreenManagerPointer();
    return screen != nullptr ? screen->GetWidth() : 0;
}

std::int32_t Screen_get_height()
{
    const ScreenManager* screen = GetScreenManagerPointer();
    return screen != nullptr ? screen->GetHeight() : 0;
}

float Screen_get_dpi()
{
    const ScreenManager* screen = GetScreenManagerPointer();
    return screen != nullptr ? screen->GetDPI() : 0.0f;
}

void Screen_set_autorotateToPortrait(bool enabled)
{
    SetAutorotation(kAutorotateToPortrait, enabled);
}

void Screen_set_autorotateToPortraitUpsideDown(bool enabled)
{
    SetAutorotation(kAutorotateToPortraitUpsideDown, enabled);
}

void Screen_set_autorotateToLandscapeLeft(bool enabled)
{
    SetAutorotation(kAutorotateToLandscapeLeft, enabled);
}

void Screen_set_autorotateToLandscapeRight(bool enabled)
{
    SetAutorotation(kAutorotateToLandscapeRight, enabled);
}

void Screen_set_orientation(std::int32_t orientation)
{
    if (ScreenManager* screen = GetScreenManagerPointer())
        screen->SetRequestedOrientation(orientation);
}

void Screen_set_sleepTimeout(std::int32_t seconds)
{
    if (ScreenManager* screen = GetScreenManagerPointer())
        screen->SetSleepTimeout(seconds);
}

void QualitySettings_SetQualityLevel(std::int32_t index, bool applyExpensiveChanges)
{
    if (QualitySettings* settings = GetQualitySettings())
        settings->SetCurrentIndex(index, applyExpensiveChanges);
}

std::int32_t QualitySettings_get_activeColorSpace()
{
    return GetActiveColorSpaceSetting();
}

void RegisterScreenAndQualityInternalCalls()
{
    static const InternalCallEntry kScreenInternalCalls[] = {
        VELTA_INTERNAL_CALL("Screen", "get_width", Screen_get_width),
        VELTA_INTERNAL_CALL("Screen", "get_height", Screen_get_height),
        VELTA_INTERNAL_CALL("Screen", "get_dpi", Screen_get_dpi),
        VELTA_INTERNAL_CALL("Screen", "set_autorotateToPortrait", Screen_set_autorotateToPortrait),
        VELTA_INTERNAL_CALL("Screen", "set_autorotateToPortraitUpsideDown",
                            Screen_set_autorotateToPortraitUpsideDown),
        VELTA_INTERNAL_CALL("Screen", "set_autorotateToLandscapeLeft", Screen_set_autorotateToLandscapeLeft),
        VELTA_INTERNAL_CALL("Screen", "set_autorotateToLandscapeRight",
                            Screen_set_autorotateToLandscapeRight),
        VELTA_INTERNAL_CALL("Screen", "set_orientation", Screen_set_orientation),
        VELTA_INTERNAL_CALL("Screen", "set_sleepTimeout", Screen_set_sleepTimeout),
        VELTA_INTERNAL_CALL("QualitySettings", "SetQualityLevel", QualitySettings_SetQualityLevel),
        VELTA_INTERNAL_CALL("QualitySettings", "get_activeColorSpace", QualitySettings_get_activeColorSpace),
    };
    ScriptingAddInternalCalls(kScreenInternalCalls);
}
