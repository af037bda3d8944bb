#include "Runtime/GfxDevice/ScreenManager.h"

namespace
{
ScreenManager* s_ScreenManager = nullptr;
} // namespace

void ScreenManager::RequestResolution(int width, int height, bool fullscreen, int refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullscreen = fullscreen ? 1 : 0;
    m_RequestedRefreshRate = refreshRate;
    m_ResolutionRequestPending = true;
}

bool ScreenManager::ApplyRequestedResolution()
{
    if (!m_ResolutionRequestPending)
        return false;
    m_ResolutionRequestPending = false;
    if (m_RequestedFullscreen != kNoRequest)
        m_Fullscreen = m_RequestedFullscreen != 0;
    return true;
}

std::vector<ScreenResolution> ScreenManager::GetResolutions() const
{
    return {};
}

void ScreenManager::ReapplyRequestedResolution()
{
    const int width = m_RequestedWidth == kNoRequest ? GetWidth() : m_RequestedWidth;
    const int height = m_RequestedHeight == kNoRequest ? GetHeight() : m_RequestedHeight;
    const bool fullscreen =
        m_RequestedFullscreen == kNoRequest ? GetFullscreenFlag() : m_RequestedFullscreen != 0;
    const int refreshRate = m_RequestedRefreshRate == kNoRequest
                                ? GetCurrentResolution().refreshRate
                                : m_RequestedRefreshRate;
    RequestResolution(width, height, fullscreen, refreshRate);
}

void ScreenManager::SetAllowedAutorotation(int orientationBit, bool allowed)
{
    if (allowed)
        m_AllowedOrientations |= orientationBit;
    else
        m_AllowedOrientations &= ~orientationBit;
}

ScreenManager* GetScreenManagerPointer()
{
    return s_ScreenManager;
}

void SetScreenManager(ScreenManager* manager)
{
    s_ScreenManager = manager;
}
