#include "Runtime/Meshes/MeshVertexFormat.h"

#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>

namespace
{
MeshVertexFormatManager* s_Manager = nullptr;

// The formats are freed with the runtime.
const StaticInitCleanupRegistrar s_FormatManagerCleanup(
    nullptr, [](void*) { CleanupMeshVertexFormatManager(); });

int StreamCount(const VertexChannelsInfo& channels)
{
    int count = 0;
    for (const ChannelInfo& channel : channels.channels)
        if (channel.dimension != 0)
            count = std::max(count, channel.stream + 1);
    return count;
}
} // namespace

MeshVertexFormat::MeshVertexFormat(std::uint32_t id, const VertexChannelsInfo& channels)
    : m_Id(id), m_Channels(channels)
{
    for (int c = 0; c < VertexChannelsInfo::kChannelCount; ++c)
        if (channels.channels[c].dimension != 0)
            m_AvailableChannels |= 1u << c;
}

VertexDeclaration* MeshVertexFormat::GetCachedDeclaration(std::uint32_t channelMask,
                                                          const MeshVertexFormat* second,
                                                          std::uint32_t flag)
{
    const std::uint32_t mask =
        channelMask &
        (m_AvailableChannels | GetGraphicsCaps().defaultVertexChannelMask | 0x78u);
    const std::uint64_t key = std::uint64_t(mask & 0xFFFFFFu) | (std::uint64_t(flag & 0xFF) << 24) |
                              (std::uint64_t(second != nullptr ? second->GetId() : 0) << 32);
    auto found = std::lower_bound(m_Declarations.begin(), m_Declarations.end(), key,
                                  [](const auto& entry, std::uint64_t k) { return entry.first < k; });
    if (found != m_Declarations.end() && found->first == key)
        return found->second;
    VertexDeclaration* declaration = BuildDeclaration(mask, second, flag);
    m_Declarations.insert(found, {key, declaration});
    return declaration;
}

VertexDeclaration* MeshVertexFormat::BuildDeclaration(std::uint32_t mask,
                                                      const MeshVertexFormat* second,
                                                      std::uint32_t flag) const
{
    VertexChannelsInfo merged = m_Channels;
    int streams = StreamCount(m_Channels);
    if (second != nullptr)
    {
        for (int c = 0; c < VertexChannelsInfo::kChannelCount; ++c)
        {
            ChannelInfo channel = second->m_Channels.channels[c];
            if (channel.dimension == 0)
                continue;
            channel.stream = std::uint8_t(channel.stream + streams);
            merged.channels[c] = channel;
        }
        streams += StreamCount(second->m_Channels);
    }
    const std::uint32_t defaults = GetGraphicsCaps().defaultVertexChannelMask;
    VertexChannelsInfo result{};
    int lastCoordinate = -1;
    int kindStream[2] = {-1, -1};
    for (int c = 0; c < VertexChannelsInfo::kChannelCount && (1u << c) <= mask; ++c)
    {
        const ChannelInfo& channel = merged.channels[c];
        const bool coordinate = c >= 3 && c <= 6;
        if (channel.dimension != 0)
        {
            if (coordinate)
                lastCoordinate = c;
            if ((mask & (1u << c)) != 0)
                result.channels[c] = channel;
            continue;
        }
        if ((mask & (1u << c)) == 0)
            continue;
        if (coordinate && lastCoordinate >= 0)
        {
            result.channels[c] = merged.channels[lastCoordinate];
        }
        else if ((defaults & (1u << c)) != 0)
        {
            const int kind = (c == 1 || c == 7) ? 1 : 0;
            if (kindStream[kind] < 0)
                kindStream[kind] = streams++;
            ChannelInfo stand{std::uint8_t(kindStream[kind]), 0, 2, 4};
            if (kind == 1)
            {
                if (flag == 1)
                    stand = {std::uint8_t(kindStream[1]), std::uint8_t(c == 1 ? 0 : 12), 0,
                             std::uint8_t(c == 1 ? 3 : 4)};
                else
                    stand.offset = std::uint8_t(c == 1 ? 0 : 4);
            }
            else if (c != 2)
            {
                stand.offset = 4;
            }
            result.channels[c] = stand;
        }
    }
    GfxDevice& device = GetGfxDevice();
    return device.LookupVertexDeclaration(result);
}

MeshVertexFormat* MeshVertexFormatManager::GetOrCreate(const VertexChannelsInfo& channels)
{
    auto found = m_Formats.find(channels);
    if (found != m_Formats.end())
        return found->second;
    MeshVertexFormat* format = new MeshVertexFormat(++m_Counter, channels);
    m_Formats.emplace(channels, format);
    return format;
}

void MeshVertexFormatManager::Clear()
{
    for (auto& entry : m_Formats)
        delete entry.second;
    m_Formats.clear();
}

MeshVertexFormatManager& GetMeshVertexFormatManager()
{
    if (s_Manager == nullptr)
        s_Manager = new MeshVertexFormatManager();
    return *s_Manager;
}

void CleanupMeshVertexFormatManager()
{
    if (s_Manager != nullptr)
        s_Manager->Clear();
    delete s_Manager;
    s_Manager = nullptr;
}
