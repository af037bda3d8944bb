#pragma once

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class RenderTexture;

// What the render loop knows of the camera it renders: the viewport as fractions of the
// target, the target (a render texture, or the screen of the given pixel size), whether it
// renders in HDR and whether single-pass stereo rendering is active for it.
class Camera
{
public:
    void SetNormalizedViewportRect(const Rectf& rect) { m_NormalizedViewportRect = rect; }
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewportRect; }
    void SetTargetTexture(RenderTexture* texture) { m_TargetTexture = texture; }
    RenderTexture* GetTargetTexture() const { return m_TargetTexture; }
    void SetScreenSize(int width, int height);
    void SetAllowHDR(bool hdr) { m_AllowHDR = hdr; }
    bool GetAllowHDR() const { return m_AllowHDR; }
    void SetSinglePassStereo(bool active) { m_SinglePassStereo = active; }
    bool IsSinglePassStereoActive() const { return m_SinglePassStereo; }

    // The viewport in pixels of the target texture (when useTarget is set and there is one)
    // or of the screen.
    Rectf ComputePixelViewport(bool useTarget) const;
    // The device's default render texture format for this camera's HDR setting.
    int DefaultRenderTextureFormat() const;

private:
    Rectf m_NormalizedViewportRect{0.0f, 0.0f, 1.0f, 1.0f};
    RenderTexture* m_TargetTexture = nullptr;
    int m_ScreenWidth = 0;
    int m_ScreenHeight = 0;
    bool m_AllowHDR = false;
    bool m_SinglePassStereo = false;
};

// Each value floor(value + 0.5).
RectInt RectToPixelRectRounded(const Rectf& rect);
