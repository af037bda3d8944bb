#pragma once

#include "Runtime/GfxDevice/Services/VertexChannelsInfo.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

class VertexDeclaration;

// One distinct channel layout, shared by every mesh with that layout, with the device vertex
// declarations built for it, cached by requested channel mask.
class MeshVertexFormat
{
public:
    MeshVertexFormat(std::uint32_t id, const VertexChannelsInfo& channels);

    std::uint32_t GetId() const { return m_Id; }
    std::uint32_t GetAvailableChannels() const { return m_AvailableChannels; }
    const VertexChannelsInfo& GetChannels() const { return m_Channels; }

    // The declaration for the channels a shader wants, built on first request. Missing channels
    // the device fills in read its default streams; flag 1 reads the float form of the default
    // normal and tangent, otherwise the packed bytes.
    VertexDeclaration* GetCachedDeclaration(std::uint32_t channelMask,
                                            const MeshVertexFormat* second = nullptr,
                                            std::uint32_t flag = 0);

private:
    VertexDeclaration* BuildDeclaration(std::uint32_t channelMask, const MeshVertexFormat* second,
                                        std::uint32_t flag) const;

    std::uint32_t m_Id;
    std::uint32_t m_AvailableChannels = 0;
    VertexChannelsInfo m_Channels;
    std::vector<std::pair<std::uint64_t, VertexDeclaration*>> m_Declarations;
};

// The registry that makes equal layouts share one format. Formats live until shutdown.
class MeshVertexFormatManager
{
public:
    MeshVertexFormat* GetOrCreate(const VertexChannelsInfo& channels);
    void Clear();

private:
    struct Less
    {
        bool operator()(const VertexChannelsInfo& a, const VertexChannelsInfo& b) const
        {
            return std::memcmp(&a, &b, sizeof(a)) < 0;
        }
    };
    std::map<VertexChannelsInfo, MeshVertexFormat*, Less> m_Formats;
    std::uint32_t m_Counter = 0;
};

MeshVertexFormatManager& GetMeshVertexFormatManager();
// Frees every format; called at engine cleanup.
void CleanupMeshVertexFormatManager();
