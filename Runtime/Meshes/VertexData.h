#pragma once

#include "Runtime/GfxDevice/Services/VertexChannelsInfo.h"
#include "Runtime/Serialization/SerializationFwd.h"

#include <array>
#include <cstddef>
#include <cstdint>

enum VertexChannel
{
    kVertexChannelPosition = 0,
    kVertexChannelNormal = 1,
    kVertexChannelColor = 2,
    kVertexChannelTexCoord0 = 3,
    kVertexChannelTexCoord1 = 4,
    kVertexChannelTexCoord2 = 5,
    kVertexChannelTexCoord3 = 6,
    kVertexChannelTangent = 7,
    kVertexChannelCount = 8
};

enum VertexFormat
{
    kVertexFormatFloat = 0,
    kVertexFormatFloat16 = 1,
    kVertexFormatUNorm8 = 2,
    kVertexFormatSNorm8 = 3,
    kVertexFormatInt32 = 4,
    kVertexFormatCount = 5
};

inline constexpr int kVertexStreamCount = 4;
inline constexpr std::uint32_t kVertexChannelMaskAll = 0xFF;

// The script-facing names of the channels, used in messages ("vertices", "normals", ...).
extern const char* const kVertexChannelScriptNames[kVertexChannelCount];

inline bool operator==(const ChannelInfo& a, const ChannelInfo& b)
{
    return a.stream == b.stream && a.offset == b.offset && a.format == b.format &&
           a.dimension == b.dimension;
}
inline bool operator!=(const ChannelInfo& a, const ChannelInfo& b)
{
    return !(a == b);
}

struct VertexStreamLayout
{
    std::uint32_t channelMask = 0;
    std::uint32_t offset = 0;
    std::uint8_t stride = 0;

    bool operator==(const VertexStreamLayout& other) const
    {
        return channelMask == other.channelMask && offset == other.offset && stride == other.stride;
    }
};

// The encoding of one channel: component format and number of components.
struct VertexChannelFormat
{
    std::uint8_t format = 0;
    std::uint8_t dimension = 0;
};

using VertexStreamMasks = std::array<std::uint32_t, kVertexStreamCount>;
using VertexChannelFormats = std::array<VertexChannelFormat, kVertexChannelCount>;
using VertexChannelInfos = std::array<ChannelInfo, kVertexChannelCount>;

// All channels in stream 0.
extern const VertexStreamMasks kDefaultVertexStreamMasks;
// Position, normal and tangent in stream 0; colour and coordinates in stream 1 (skinned and
// blend-shape meshes, whose deformed channels are rewritten apart from the others).
extern const VertexStreamMasks kSplitVertexStreamMasks;
extern const VertexChannelFormats kDefaultVertexChannelFormats;

int GetVertexFormatSize(int format);

// The stride of one tightly packed stream of the channels of the mask; writes each channel's
// offset when offsets is given.
int VertexChannelsStride(int channelMask, const VertexChannelFormats& formats,
                         std::uint8_t* offsets = nullptr);
int BuildSingleStreamChannels(std::uint32_t channelMask, const VertexChannelFormats& formats,
                              VertexChannelInfos& channels);
int BuildMergedChannels(std::uint32_t primaryMask, const VertexChannelFormats& primaryFormats,
                        std::uint32_t otherMask, const VertexChannelFormats& otherFormats,
                        VertexChannelInfos& channels);

// The CPU-side vertex store: one block holding up to eight channels spread over up to four
// streams. Streams follow one another in the block, each starting on a 16-byte boundary; the
// block has 16 zeroed bytes after its data so that vector code may read whole groups.
class VertexData
{
public:
    VertexData() = default;
    VertexData(const VertexData& source, std::uint32_t channelMask);
    VertexData(const VertexData& other);
    VertexData& operator=(const VertexData& other);
    ~VertexData();

    void ComputeLayout(std::uint32_t vertexCount, std::uint32_t channelsToSet,
                       std::uint32_t channelsToRemove, const VertexStreamMasks& streams,
                       const VertexChannelFormats& formats);
    // Changes layout and vertex count, keeping every surviving channel's content. Returns
    // false when the block could not be allocated (the record then has no block).
    bool Resize(std::uint32_t vertexCount, std::uint32_t channelsToSet,
                std::uint32_t channelsToRemove, const VertexStreamMasks& streams,
                const VertexChannelFormats& formats);
    static void CopyChannels(std::uint32_t vertexCount, std::uint32_t channelMask,
                             const VertexData& source, VertexData& destination);
    void Swap(VertexData& other);
    void Deallocate();
    void FillDefaults(std::uint32_t firstVertex, std::uint32_t count, std::uint32_t channelMask);
    // Describes caller-owned memory holding one tightly packed channel; not owned.
    void WrapSingleChannel(void* memory, std::uint32_t vertexCount, int channel,
                           VertexChannelFormat format);
    void SwapBytes();

    VertexStreamMasks GetStreamMasks() const;
    VertexChannelFormats GetChannelFormats() const;

    const ChannelInfo& GetChannel(int channel) const { return m_Channels[channel]; }
    const VertexStreamLayout& GetStream(int stream) const { return m_Streams[stream]; }
    bool HasChannel(int channel) const { return (m_CurrentChannels >> channel) & 1u; }
    // The layout as the device describes vertex declarations.
    VertexChannelsInfo GetChannelsInfo() const;
    std::uint32_t GetChannelMask() const { return m_CurrentChannels; }
    std::uint32_t GetVertexCount() const { return m_VertexCount; }
    std::uint64_t GetVertexSize() const { return m_VertexSize; }
    std::uint64_t GetDataSize() const { return m_DataSize; }
    std::uint8_t* GetData() { return m_Data; }
    const std::uint8_t* GetData() const { return m_Data; }
    bool IsSimpleLayout() const { return m_SimpleLayout; }
    // The first byte of the channel in vertex 0, or null when absent or without a block.
    std::uint8_t* GetChannelPointer(int channel) const;
    int GetChannelStride(int channel) const { return m_Streams[m_Channels[channel].stream].stride; }

    void TransferTypeTree(TypeTreeBuildTransfer& transfer);
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer);
    void TransferRead(StreamReadTransfer& transfer);
    void TransferReadSwapped(StreamReadSwapTransfer& transfer);
    void TransferWrite(StreamWriteTransfer& transfer);
    void TransferRemap(ReferenceRemapTransfer&) {}

    // Nested in an owner's record as a field of type "VertexData".
    static const char* TypeName() { return "VertexData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    template <class TransferFunction>
    void ReadFields(TransferFunction& transfer);
    void ApplyReadChannels(const ChannelInfo* entries, std::size_t count);
    void UpdateSimpleLayout();
    void AllocateBlock(std::uint64_t size);
    void FreeBlock();

    VertexChannelInfos m_Channels{};
    std::array<VertexStreamLayout, kVertexStreamCount> m_Streams{};
    std::uint64_t m_VertexSize = 0;
    std::uint8_t* m_Data = nullptr;
    std::uint32_t m_CurrentChannels = 0;
    std::uint32_t m_VertexCount = 0;
    std::uint64_t m_DataSize = 0;
    bool m_SimpleLayout = true;
    bool m_OwnsData = true;
};
