#pragma once

#include "Platform/Quenix/Delegate.h"
#include "ScriptApi/VeltaEngine/Behaviour.h"

#include <cstdint>

namespace VeltaEngine
{
class Camera;
class Material;

// The script-side handle of an engine canvas: its render settings, sorting and scale, and the
// one event the engine raises before canvases render each frame, in which the UI package
// rebuilds its layouts and meshes.
class Canvas : public Behaviour
{
    QUENIX_CLASS(Canvas, Behaviour);

public:
    using BeforeCanvasRenderHandler = Quenix::Delegate<void()>;

    Canvas() = default;

    std::int32_t get_renderMode();
    bool get_isRootCanvas();
    Quenix::Ref<Camera> get_worldCamera();
    float get_scaleFactor();
    void set_scaleFactor(float value);
    float get_referencePixelsPerUnit();
    void set_referencePixelsPerUnit(float value);
    bool get_pixelPerfect();
    std::int32_t get_renderOrder();
    bool get_overrideSorting();
    void set_overrideSorting(bool value);
    std::int32_t get_sortingOrder();
    void set_sortingOrder(std::int32_t value);
    std::int32_t get_targetDisplay();
    std::int32_t get_sortingLayerID();
    void set_sortingLayerID(std::int32_t value);
    Quenix::Ref<Canvas> get_rootCanvas();
    static Quenix::Ref<Material> GetDefaultCanvasMaterial();
    static Quenix::Ref<Material> GetETC1SupportedCanvasMaterial();

    static void add_BeforeCanvasRender(const BeforeCanvasRenderHandler& handler);
    static void remove_BeforeCanvasRender(const BeforeCanvasRenderHandler& handler);
    // Called by the engine once per frame: the handlers run in the order they were added; one
    // that throws leaves the rest unrun.
    static void SendWillRenderCanvases();
    static void ForceRebuildAll() { SendWillRenderCanvases(); }

    static inline BeforeCanvasRenderHandler BeforeCanvasRender;
};
} // namespace VeltaEngine
