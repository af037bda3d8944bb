#include "Runtime/GfxDevice/Services/VertexChannelsInfo.h"

#include "Runtime/GfxDevice/VertexDataDescription.h"

#include <initializer_list>

namespace
{
constexpr int kPositionChannel = 0, kNormalChannel = 1, kTangentChannel = 7;
constexpr int kFirstTexCoordChannel = 3, kLastTexCoordChannel = 6;
} // namespace

bool VertexChannelsInfo::IsFloatAligned() const
{
    for (const int channel : {kPositionChannel, kNormalChannel, kTangentChannel})
        if (channels[channel].dimension != 0 && channels[channel].format != kChannelFormatFloat)
            return false;
    std::uint32_t texCoordBytes = 0;
    for (int channel = kFirstTexCoordChannel; channel <= kLastTexCoordChannel; ++channel)
        if (channels[channel].dimension != 0)
            texCoordBytes += VertexChannelBytes(channels[channel]);
    return texCoordBytes % 4 == 0;
}
