#include "Runtime/Meshes/Sprites/NineSliceRenderDataRegistry.h"

#include "Runtime/Core/Log/LogAssert.h"

#include <algorithm>
#include <vector>

namespace
{
std::vector<SpriteRenderData*>& Entries()
{
    static std::vector<SpriteRenderData*> entries;
    return entries;
}
} // namespace

void NineSliceRenderDataRegistry::Insert(SpriteRenderData* data)
{
    std::vector<SpriteRenderData*>& entries = Entries();
    if (std::find(entries.begin(), entries.end(), data) != entries.end())
    {
        WarningString("Attempt to insert 9Slice RenderData twice");
        return;
    }
    entries.push_back(data);
}

void NineSliceRenderDataRegistry::Remove(SpriteRenderData* data)
{
    std::vector<SpriteRenderData*>& entries = Entries();
    const auto found = std::find(entries.begin(), entries.end(), data);
    if (found == entries.end())
        return;
    *found = entries.back();
    entries.pop_back();
}

void NineSliceRenderDataRegistry::ForEach(const std::function<void(SpriteRenderData&)>& visit)
{
    for (SpriteRenderData* data : Entries())
        visit(*data);
}

int NineSliceRenderDataRegistry::Count()
{
    return int(Entries().size());
}

void NineSliceRenderDataRegistry::Clear()
{
    Entries().clear();
}
