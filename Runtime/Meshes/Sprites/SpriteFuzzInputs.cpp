#include "Runtime/Meshes/Sprites/SpriteFuzzInputs.h"

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Meshes/FuzzObjectStreams.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ProduceInstance.h"

#include <cstring>

namespace
{
// A read sprite's mesh fits its vertex block and names only its own vertices, and every use of
// it ends.
bool KeepsItsPromises(Sprite& sprite)
{
    SpriteRenderData& rd = sprite.GetRenderData();
    if (!rd.MeshIsConsistent())
        return false;
    if (!FuzzObjectStreams::StreamsFitBlock(rd.GetMeshData().m_VertexData))
        return false;
    rd.MarkStale();
    sprite.PrepareRenderData();
    sprite.GetBounds(Vector2f(0, 0), true, true);
    sprite.GetInnerUV();
    sprite.GetPadding();
    SpriteOutlines outlines;
    sprite.GenerateOutline(200, true, outlines, -1, 0.25f);
    return FuzzObjectStreams::WritesBack(sprite);
}
} // namespace

SpriteFuzzResult ReadSpriteFuzzInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzObjectStreams::ReadBothByteOrders<Sprite, SpriteFuzzResult>(
        data, size,
        [](Sprite& sprite, bool& kept, bool& drawable)
        {
            kept = KeepsItsPromises(sprite);
            const SharedMeshData& mesh = sprite.GetRenderData().GetMeshData();
            drawable = mesh.GetIndexCount() != 0 && mesh.m_SubMeshes.size() == 1;
        });
}
