#pragma once

#include <functional>

class SpriteRenderData;

// Every live nine-slice render data of the sprite renderers, so that all of them can be told to
// upload again after the device lost its resources. Main thread only.
namespace NineSliceRenderDataRegistry
{
// Appends; a pointer already present logs "Attempt to insert 9Slice RenderData twice" and is
// not added again.
void Insert(SpriteRenderData* data);
// Swaps the last entry into the hole; an absent pointer is ignored.
void Remove(SpriteRenderData* data);
void ForEach(const std::function<void(SpriteRenderData&)>& visit);
int Count();
void Clear();
} // namespace NineSliceRenderDataRegistry
