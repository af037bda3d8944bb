#include "Runtime/GfxDevice/GfxStateDescriptions.h"

#include <cstring>

namespace
{
template <class T>
bool SameBytes(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
} // namespace

bool operator==(const GfxBlendState& a, const GfxBlendState& b)
{
    return SameBytes(a, b);
}

bool operator==(const GfxDepthState& a, const GfxDepthState& b)
{
    return SameBytes(a, b);
}

bool operator==(const GfxStencilState& a, const GfxStencilState& b)
{
    return SameBytes(a, b);
}

bool operator==(const GfxRasterState& a, const GfxRasterState& b)
{
    return a.cullMode == b.cullMode && a.depthBias == b.depthBias &&
           a.slopeScaledDepthBias == b.slopeScaledDepthBias;
}
