#include "Runtime/GfxDevice/FillVertexDataDescription.h"

#include "Runtime/GfxDevice/VertexDataDescription.h"
#include "Runtime/Meshes/SpriteSharedGeometry.h"

void FillVertexDataDescription(const SpriteSharedGeometry& geometry, VertexDataDescription& out,
                               std::uint32_t vertexCount)
{
    out.channels = geometry.channels;
    for (int i = 0; i < VertexDataDescription::kStreamCount; ++i)
        out.streams[i] = geometry.streams[i];
    out.data = geometry.vertexData;
    out.dataSize = geometry.vertexDataSize;
    out.vertexCount = vertexCount;
}
