#include "Runtime/Animation/RendererVisibility.h"

#include "Runtime/Meshes/Renderers/Renderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"

#include <algorithm>

void RendererVisibility::Track(Transform& root)
{
    Drop();
    // Depth first, a node before its children, bounded by the hierarchy's size.
    std::vector<Transform*> pending{&root};
    const std::uint32_t bound = root.CountSubtree();
    for (std::uint32_t visited = 0; !pending.empty() && visited <= bound; ++visited)
    {
        Transform* transform = pending.back();
        pending.pop_back();
        if (GameObject* owner = transform->GetGameObject())
            if (Renderer* renderer = owner->QueryComponent<Renderer>())
            {
                m_Renderers.push_back(renderer);
                renderer->AddEventListener(m_Callback, m_Owner);
            }
        for (std::size_t i = transform->GetChildCount(); i > 0; --i)
            pending.push_back(transform->GetChild(i - 1));
    }
}

void RendererVisibility::Drop()
{
    for (Renderer* renderer : m_Renderers)
        renderer->RemoveEventListener(m_Callback, m_Owner);
    m_Renderers.clear();
}

void RendererVisibility::Forget(const Object* renderer)
{
    const auto found = std::find(m_Renderers.begin(), m_Renderers.end(), renderer);
    if (found == m_Renderers.end())
        return;
    *found = m_Renderers.back();
    m_Renderers.pop_back();
}

bool RendererVisibility::AnyVisible() const
{
    return std::any_of(m_Renderers.begin(), m_Renderers.end(),
                       [](const Renderer* renderer) { return renderer->IsVisibleInScene(); });
}

std::optional<bool> RendererVisibility::VisibilityAfter(const Object* renderer, int event)
{
    if (event == 0)
        return true;
    if (event == kObjectEventWillDestroy)
        Forget(renderer);
    else if (event != 1)
        return std::nullopt;
    return AnyVisible();
}
