#pragma once

#include "Runtime/GfxDevice/Services/VertexChannelsInfo.h"

// A vertex layout made into a device object: the back ends derive their own and keep one per
// distinct layout, so the pointer identifies the layout.
class VertexDeclaration
{
public:
    explicit VertexDeclaration(const VertexChannelsInfo& channels) : m_Channels(channels) {}
    virtual ~VertexDeclaration() = default;

    const VertexChannelsInfo& GetChannels() const { return m_Channels; }

private:
    VertexChannelsInfo m_Channels;
};
