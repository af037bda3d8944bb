#include "Runtime/UI/CanvasManager.h"

#include "Runtime/UI/Canvas.h"

#include <algorithm>

namespace UI
{
namespace
{
CanvasManager* s_CanvasManager = nullptr;
}

bool CanvasManager::Contains(const Canvas* canvas) const
{
    return IndexOf(canvas) >= 0;
}

int CanvasManager::IndexOf(const Canvas* canvas) const
{
    const auto found = std::find(m_SortingRoots.begin(), m_SortingRoots.end(), canvas);
    return found == m_SortingRoots.end() ? -1 : int(found - m_SortingRoots.begin());
}

void CanvasManager::InsertSortingRoot(Canvas& canvas)
{
    const int order = canvas.GetSortingRoot()->m_SortingOrder;
    auto at = m_SortingRoots.end();
    for (auto it = m_SortingRoots.begin(); it != m_SortingRoots.end(); ++it)
    {
        if (*it == &canvas)
            return;
        if (at == m_SortingRoots.end() && (*it)->GetSortingRoot()->m_SortingOrder > order)
            at = it;
    }
    if (canvas.GetRenderMode() == RenderModeOverlay)
        m_SortingRoots.insert(at, &canvas);
    else
        m_SortingRoots.push_back(&canvas);
}

void CanvasManager::RemoveSortingRoot(Canvas& canvas)
{
    const auto found = std::find(m_SortingRoots.begin(), m_SortingRoots.end(), &canvas);
    if (found != m_SortingRoots.end())
        m_SortingRoots.erase(found);
    ForgetCanvas(canvas);
}

void CanvasManager::SortSortingRoots()
{
    std::sort(m_SortingRoots.begin(), m_SortingRoots.end(), &RenderOrderLess);
}

void CanvasManager::AddDirtyRenderer(Canvas& canvas, CanvasRenderer& renderer)
{
    m_DirtyRenderers[&canvas].insert(&renderer);
}

void CanvasManager::RemoveDirtyRenderer(Canvas& canvas, CanvasRenderer& renderer)
{
    const auto found = m_DirtyRenderers.find(&canvas);
    if (found != m_DirtyRenderers.end())
        found->second.erase(&renderer);
}

std::set<CanvasRenderer*> CanvasManager::TakeDirtyRenderers(Canvas& canvas)
{
    const auto found = m_DirtyRenderers.find(&canvas);
    if (found == m_DirtyRenderers.end())
        return {};
    std::set<CanvasRenderer*> taken = std::move(found->second);
    m_DirtyRenderers.erase(found);
    return taken;
}

void CanvasManager::ForgetCanvas(const Canvas& canvas)
{
    m_DirtyRenderers.erase(&canvas);
}

CanvasManager* GetCanvasManager()
{
    return s_CanvasManager;
}

void CreateCanvasManager()
{
    if (s_CanvasManager == nullptr)
        s_CanvasManager = new CanvasManager();
}

void DestroyCanvasManager()
{
    delete s_CanvasManager;
    s_CanvasManager = nullptr;
}
} // namespace UI
