#pragma once

#include "Runtime/Objects/ObjectEventListener.h"

#include <optional>
#include <vector>

class Object;
class Renderer;
class Transform;

// The renderers of a hierarchy whose visibility a component follows: each carries the
// component's event listener (0 became visible, 1 became invisible, 2 destroyed) while tracked.
class RendererVisibility
{
public:
    RendererVisibility(ObjectEventCallback callback, void* owner) : m_Callback(callback), m_Owner(owner) {}
    ~RendererVisibility() { Drop(); }
    RendererVisibility(const RendererVisibility&) = delete;
    RendererVisibility& operator=(const RendererVisibility&) = delete;

    // Drops the tracked renderers, then tracks every renderer of the hierarchy below and
    // including root, a parent before its children.
    void Track(Transform& root);
    void Drop();
    // A destroyed renderer leaves the list (the last one takes its place).
    void Forget(const Object* renderer);
    // The visibility a renderer event leaves (a destroyed renderer forgotten first); none for
    // other events.
    std::optional<bool> VisibilityAfter(const Object* renderer, int event);
    // Some tracked renderer is in a scene and reported visible there.
    bool AnyVisible() const;
    const std::vector<Renderer*>& Renderers() const { return m_Renderers; }

private:
    ObjectEventCallback m_Callback;
    void* m_Owner;
    std::vector<Renderer*> m_Renderers;
};
