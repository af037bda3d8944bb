#include "Runtime/Camera/Camera.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Textures/RenderTexture.h"

#include <cmath>

void Camera::SetScreenSize(int width, int height)
{
    m_ScreenWidth = width;
    m_ScreenHeight = height;
}

Rectf Camera::ComputePixelViewport(bool useTarget) const
{
    float width = static_cast<float>(m_ScreenWidth);
    float height = static_cast<float>(m_ScreenHeight);
    if (useTarget && m_TargetTexture != nullptr)
    {
        width = static_cast<float>(m_TargetTexture->DataWidth());
        height = static_cast<float>(m_TargetTexture->DataHeight());
    }
    const Rectf& v = m_NormalizedViewportRect;
    return Rectf{v.x * width, v.y * height, v.width * width, v.height * height};
}

int Camera::DefaultRenderTextureFormat() const
{
    const GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return 0;
    return m_AllowHDR ? device->GetDefaultHdrRenderTextureFormat()
                      : device->GetDefaultRenderTextureFormat();
}

RectInt RectToPixelRectRounded(const Rectf& rect)
{
    auto round = [](float value) { return static_cast<std::int32_t>(std::floor(value + 0.5f)); };
    RectInt result;
    result.x = round(rect.x);
    result.y = round(rect.y);
    result.width = round(rect.width);
    result.height = round(rect.height);
    return result;
}
