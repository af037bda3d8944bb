#pragma once

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/Behaviour.h"

#include <cstdint>

class GUIElement;
struct PassContext;

// What a hit test needs of the layer's camera and the screen: the screen point converted to
// the camera's viewport, the screen's size in pixels, the camera's pixel rectangle and its
// culling mask.
struct GUIHitTestView
{
    Vector3f viewportPoint;
    Vector2f screenSize;
    Rectf pixelRect;
    std::uint32_t cullingMask = 0xFFFFFFFFu;
};

// On a camera's game object: the camera draws the GUI elements after the scene, and scripts
// ask which element is under a screen point.
class GUILayer : public Behaviour
{
public:
    static constexpr std::int32_t kPersistentTypeId = 92;
    static TypeRecord s_TypeRecord;

    GUILayer(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void AddToManager() override {}
    void RemoveFromManager() override {}

    // Applies the queued joins and leaves, then draws the registered elements whose layer is
    // in the mask back to front by local z, with the device's sRGB write off meanwhile.
    void Render(std::uint32_t cullingMask, PassContext& context, const Rectf& pixelRect);
    // The registered element with the largest local z whose screen rectangle holds the point
    // (the first found on equal z); null outside the viewport. Layer 2 is never hit.
    GUIElement* HitTest(const GUIHitTestView& view) const;
    // The same for a screen point with the camera of the layer's game object and the screen's
    // size; null without a camera.
    GUIElement* HitTest(const Vector2f& screenPosition) const;

    // Make and destroy the element manager.
    static void InitializeClass();
    static void CleanupClass();

protected:
    ~GUILayer() override = default;
};
