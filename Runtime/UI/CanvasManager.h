#pragma once

#include <map>
#include <set>
#include <vector>

namespace UI
{
class Canvas;
class CanvasRenderer;

// The one registry of canvases: the sorting roots in drawing order and, per canvas, the
// renderers whose changes are not applied yet. Main thread only.
class CanvasManager
{
public:
    const std::vector<Canvas*>& SortingRoots() const { return m_SortingRoots; }
    bool Contains(const Canvas* canvas) const;
    int IndexOf(const Canvas* canvas) const;
    // Inserts by sorting order (overlay canvases) or at the end; a canvas listed stays put.
    void InsertSortingRoot(Canvas& canvas);
    void RemoveSortingRoot(Canvas& canvas);
    void SortSortingRoots();

    void AddDirtyRenderer(Canvas& canvas, CanvasRenderer& renderer);
    void RemoveDirtyRenderer(Canvas& canvas, CanvasRenderer& renderer);
    // Hands over and forgets the canvas's dirty set.
    std::set<CanvasRenderer*> TakeDirtyRenderers(Canvas& canvas);
    void ForgetCanvas(const Canvas& canvas);

private:
    std::vector<Canvas*> m_SortingRoots;
    std::map<const Canvas*, std::set<CanvasRenderer*>> m_DirtyRenderers;
};

// Null before the canvas module starts and after it stops.
CanvasManager* GetCanvasManager();
void CreateCanvasManager();
void DestroyCanvasManager();
} // namespace UI
