#pragma once

#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <memory>
#include <vector>

// A test device that keeps every declaration it is asked for, so that tests can read which
// stream and offset each channel is drawn from.
template <class Device>
class DeclaringDevice : public Device
{
public:
    VertexDeclaration* LookupVertexDeclaration(const VertexChannelsInfo& channels) override
    {
        m_Declarations.push_back(std::make_unique<VertexDeclaration>(channels));
        return m_Declarations.back().get();
    }

private:
    std::vector<std::unique_ptr<VertexDeclaration>> m_Declarations;
};

// Sets the channels the device fills in with default streams for one scope.
class ScopedDefaultVertexChannels
{
public:
    explicit ScopedDefaultVertexChannels(std::uint32_t mask)
        : m_Saved(GetGraphicsCaps().defaultVertexChannelMask)
    {
        GetGraphicsCaps().defaultVertexChannelMask = mask;
    }
    ~ScopedDefaultVertexChannels() { GetGraphicsCaps().defaultVertexChannelMask = m_Saved; }
    ScopedDefaultVertexChannels(const ScopedDefaultVertexChannels&) = delete;
    ScopedDefaultVertexChannels& operator=(const ScopedDefaultVertexChannels&) = delete;

private:
    std::uint32_t m_Saved;
};
