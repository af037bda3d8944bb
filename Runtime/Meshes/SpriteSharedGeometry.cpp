#include "Runtime/Meshes/SpriteSharedGeometry.h"

void SpriteSharedGeometry::SetLayout(
    const VertexChannelsInfo& layout,
    const VertexStreamInfo (&layoutStreams)[VertexDataDescription::kStreamCount])
{
    channels = layout;
    for (int i = 0; i < VertexDataDescription::kStreamCount; ++i)
        streams[i] = layoutStreams[i];
    floatAligned = channels.IsFloatAligned();
}
