#pragma once

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Objects/Behaviour.h"

#include <cstdint>
#include <set>
#include <vector>

struct PassContext;

// Something drawn in a camera's screen space after the scene. The element's transform places
// it: the x and y of its world position are a point of the viewport (0..1), its world scale a
// size as a share of the viewport, and its local z orders the drawing (back to front).
class GUIElement : public Behaviour
{
public:
    static TypeRecord s_TypeRecord;

    GUIElement(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    // Queue the element's id to join or leave the registered set at the next layer render.
    void AddToManager() override;
    void RemoveFromManager() override;

    // Draws the element for a camera whose pixel rectangle is given.
    virtual void RenderGUIElement(const Rectf& cameraPixelRect, PassContext& context) = 0;
    // The element's rectangle in pixels relative to the camera's pixel rectangle, y upward.
    virtual Rectf GetScreenRect(const Rectf& cameraPixelRect) = 0;

protected:
    ~GUIElement() override = default;
};

// The registered elements (ascending instance id) and the joins and leaves queued since the
// last layer render. Main thread only.
class GUIElementManager
{
public:
    void QueueAdd(std::int32_t instanceId) { m_Pending.push_back({true, instanceId}); }
    void QueueRemove(std::int32_t instanceId) { m_Pending.push_back({false, instanceId}); }
    // Applies the queued operations in order and clears them.
    void ApplyPending();
    const std::set<std::int32_t>& Registered() const { return m_Registered; }

private:
    struct Pending
    {
        bool add;
        std::int32_t instanceId;
    };
    std::set<std::int32_t> m_Registered;
    std::vector<Pending> m_Pending;
};

// Made when the GUI layer class starts, destroyed when it is cleaned up; null otherwise.
GUIElementManager* GetGUIElementManager();
void CreateGUIElementManager();
void DestroyGUIElementManager();
