#include "Runtime/GfxDevice/ScreenManager.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/LowerResBlitTexture.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Player/PlayerSettings.h"

namespace
{
ScreenManager* s_ScreenManager = nullptr;
ScreenRotationHook s_RotationHook = nullptr;
constexpr std::uint32_t kLowerResBlitTextureHideFlags = 61;
} // namespace

void ScreenManager::RequestResolution(int width, int height, int fullscreen,
                                      int preferredRefreshRate)
{
    m_PendingWidth = width;
    m_PendingHeight = height;
    m_PendingFullscreen = fullscreen;
    m_PendingRefreshRate = preferredRefreshRate;
}

bool ScreenManager::HasPendingResolution() const
{
    return m_PendingWidth != kNoRequest || m_PendingHeight != kNoRequest ||
           m_PendingFullscreen != kNoRequest || m_PendingRefreshRate != kNoRequest;
}

ScreenResolution ScreenManager::ResolvePendingResolution(bool& fullscreen) const
{
    ScreenResolution resolution;
    resolution.width = m_PendingWidth != kNoRequest ? m_PendingWidth : GetWidth();
    resolution.height = m_PendingHeight != kNoRequest ? m_PendingHeight : GetHeight();
    fullscreen = m_PendingFullscreen != kNoRequest ? m_PendingFullscreen == 1 : IsFullscreen();
    resolution.refreshRate = m_PendingRefreshRate != kNoRequest
                                 ? m_PendingRefreshRate
                                 : GetCurrentResolution().refreshRate;
    return resolution;
}

bool ScreenManager::ApplyPendingResolution()
{
    if (!HasPendingResolution())
        return false;
    bool fullscreen = false;
    const ScreenResolution resolution = ResolvePendingResolution(fullscreen);
    SetResolutionImmediate(resolution.width, resolution.height, fullscreen, resolution.refreshRate);
    RequestResolution(kNoRequest, kNoRequest, kNoRequest, kNoRequest);
    return true;
}

bool ScreenManager::SetResolutionImmediate(int, int, bool, int)
{
    return false;
}

void ScreenManager::SetCurrentDisplay(int) {}

std::vector<ScreenResolution> ScreenManager::GetSupportedResolutions() const
{
    return {};
}

ScreenResolution ScreenManager::GetCurrentResolutionEntry() const
{
    return GetCurrentResolution();
}

ScreenResolution ScreenManager::GetCurrentResolution() const
{
    return {GetWidth(), GetHeight(), 0};
}

bool ScreenManager::GetShowCursor() const
{
    return true;
}

void ScreenManager::SetShowCursor(bool) {}

int ScreenManager::GetCursorLockMode() const
{
    return 0;
}

void ScreenManager::SetCursorLockMode(int) {}

int ScreenManager::GetSleepTimeout() const
{
    return -1;
}

void ScreenManager::SetSleepTimeout(int) {}

bool ScreenManager::GetIsFocused() const
{
    return m_Focused;
}

void ScreenManager::SetIsFocused(bool focused)
{
    m_Focused = focused;
    const bool wish = m_CursorShownWish;
    if (GetShowCursor())
        SetShowCursor(GetCursorLockMode() != 1);
    else
        SetShowCursor(false);
    m_CursorShownWish = wish;
}

void ScreenManager::ReapplyResolution()
{
    bool fullscreen = false;
    const ScreenResolution resolution = ResolvePendingResolution(fullscreen);
    RequestResolution(resolution.width, resolution.height, fullscreen ? 1 : 0,
                      resolution.refreshRate);
}

float ScreenManager::GetDPI() const
{
    return 0.0f;
}

bool ScreenManager::IsFullscreen() const
{
    return m_Fullscreen;
}

bool ScreenManager::IsStereoEnabled() const
{
    return false;
}

void ScreenManager::SetRequestedOrientation(int orientation)
{
    m_RequestedOrientation = orientation;
}

int ScreenManager::GetScreenOrientation() const
{
    return m_ScreenOrientation;
}

void ScreenManager::SetScreenOrientation(int orientation)
{
    m_ScreenOrientation = orientation;
}

void ScreenManager::SetAllowedAutorotation(int orientationBit, bool enabled)
{
    if (enabled)
        m_AllowedAutorotation |= orientationBit;
    else
        m_AllowedAutorotation &= ~orientationBit;
    if (s_RotationHook != nullptr)
        s_RotationHook();
}

void ScreenManager::SetAllowCursorLock(bool allowed)
{
    m_AllowCursorLock = allowed;
    if (!allowed)
        SetCursorLockMode(0);
}

void ScreenManager::ApplyOrientationSettings()
{
    if (!PlayerSettingsExists())
        return;
    const PlayerSettings& settings = *GetPlayerSettingsInstance();
    SetAllowedAutorotation(kAutorotateToPortrait, settings.GetAutorotationAllowed(0));
    SetAllowedAutorotation(kAutorotateToPortraitUpsideDown, settings.GetAutorotationAllowed(1));
    SetAllowedAutorotation(kAutorotateToLandscapeRight, settings.GetAutorotationAllowed(2));
    SetAllowedAutorotation(kAutorotateToLandscapeLeft, settings.GetAutorotationAllowed(3));
}

void ScreenManager::ApplyDefaultOrientation(int setting)
{
    static constexpr int kOrientationForSetting[] = {kPortrait, kPortraitUpsideDown,
                                                     kLandscapeRight, kLandscapeLeft};
    if (setting >= 0 && setting < 4)
        SetRequestedOrientation(kOrientationForSetting[setting]);
}

void SetScreenRotationHook(ScreenRotationHook hook)
{
    s_RotationHook = hook;
}

LowerResBlitTexture* ScreenManager::GetLowerResBlitTexture()
{
    if (const InstanceIdMap* map = GetInstanceIdMap())
        if (Object* existing = map->Find(m_LowerResBlitTextureId))
            return static_cast<LowerResBlitTexture*>(existing);
    Object* object =
        ProduceObject(LowerResBlitTexture::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    auto* texture = static_cast<LowerResBlitTexture*>(object);
    texture->ResetToDefaults();
    texture->ActivateAfterLoad(kAwakeAddedOrCloned);
    texture->SetHideFlags(kLowerResBlitTextureHideFlags);
    m_LowerResBlitTextureId = texture->GetInstanceID();
    return texture;
}

ScreenManager* GetScreenManagerPointer()
{
    return s_ScreenManager;
}

void SetScreenManager(ScreenManager* manager)
{
    s_ScreenManager = manager;
}
