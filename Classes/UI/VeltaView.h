#pragma once

#include "Platform/iOS/PlatformTouch.h"

#include <cstdint>
#include <map>

struct PlatformEvent;

// The engine view: it carries the rendering surface, receives touches and keeps the engine
// informed of the screen size and the content orientation. Sizes are in points; the content
// scale factor turns them into pixels. Main thread.
class VeltaView
{
public:
    VeltaView(float width, float height, float scale);

    // Stores the size and tells the engine the size in pixels with the content orientation;
    // the orientation the engine answers becomes the content orientation.
    void OnUpdateSurfaceSize(float width, float height);
    // A new bounds size; a changed one marks the main surface for a rebuild.
    void LayoutSubviews(float width, float height);
    void WillRotateToOrientation(int to, int from);
    void DidRotate();
    // Rebuilds the main surface when its wanted parameters changed (or a rebuild is marked).
    void RecreateGLESSurfaceIfNeeded();
    void RecreateGLESSurface();

    // A touch of the window: becomes a platform touch of this view and reaches the engine.
    void HandleTouchEvent(const PlatformEvent& event, double now);

    int ContentOrientation() const { return m_CurOrientation; }
    void SetContentScaleFactor(float scale) { m_Scale = scale; }
    float ContentScaleFactor() const { return m_Scale; }
    bool NeedsRecreate() const { return m_RecreateView; }
    float Width() const { return m_SurfaceWidth; }
    float Height() const { return m_SurfaceHeight; }
    const TouchView* AsTouchView() const { return &m_TouchView; }
    bool MultipleTouchEnabled() const { return true; }

private:
    struct TrackedTouch
    {
        float x = 0.0f;
        float y = 0.0f;
        std::int32_t taps = 1;
    };

    float m_SurfaceWidth = 0.0f;
    float m_SurfaceHeight = 0.0f;
    float m_Scale = 1.0f;
    std::int32_t m_CurOrientation = 0;
    bool m_RecreateView = false;
    TouchView m_TouchView;
    std::map<std::uint64_t, TrackedTouch> m_Touches;
};
