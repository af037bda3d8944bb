#include "Runtime/Meshes/VertexData.h"

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/ConvertFloatToHalf.h"
#include "Runtime/Core/Utilities/HalfConverter.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Serialization/TypelessData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

const char* const kVertexChannelScriptNames[kVertexChannelCount] = {
    "vertices", "normals", "colors", "uv", "uv2", "uv3", "uv4", "tangents"};

const VertexStreamMasks kDefaultVertexStreamMasks = {0xFF, 0, 0, 0};
const VertexStreamMasks kSplitVertexStreamMasks = {0x83, 0x7C, 0, 0};
const VertexChannelFormats kDefaultVertexChannelFormats = {{{kVertexFormatFloat, 3},
                                                            {kVertexFormatFloat, 3},
                                                            {kVertexFormatUNorm8, 4},
                                                            {kVertexFormatFloat, 2},
                                                            {kVertexFormatFloat, 2},
                                                            {kVertexFormatFloat, 2},
                                                            {kVertexFormatFloat, 2},
                                                            {kVertexFormatFloat, 4}}};

// Each entry is four single bytes in every transfer kind.
template <>
struct SerializeTraits<ChannelInfo>
{
    static constexpr bool kIsBasicData = false;
    static constexpr bool kMightContainReferences = false;
    static const char* TypeName() { return "ChannelInfo"; }
    template <class TransferFunction>
    static void Transfer(ChannelInfo& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.stream, "stream", 1);
        transfer.Transfer(data.offset, "offset", 1);
        transfer.Transfer(data.format, "format", 1);
        transfer.Transfer(data.dimension, "dimension", 1);
    }
};

namespace
{
constexpr std::size_t kBlockSlack = 16;
constexpr std::size_t kBlockAlignment = 32;

std::uint32_t AlignTo16(std::uint32_t value)
{
    return (value + 15u) & ~15u;
}

float ReadComponentAsFloat(const std::uint8_t* source, int format)
{
    switch (format)
    {
    case kVertexFormatFloat: {
        float value;
        std::memcpy(&value, source, 4);
        return value;
    }
    case kVertexFormatFloat16: {
        std::uint16_t half;
        std::memcpy(&half, source, 2);
        return HalfConverter::Instance().HalfToFloat(half);
    }
    case kVertexFormatUNorm8:
        return float(*source) / 255.0f;
    case kVertexFormatSNorm8:
        return float(std::int8_t(*source)) * (1.0f / 127.0f);
    default:
        return 0.0f;
    }
}

void WriteComponentFromFloat(std::uint8_t* destination, int format, float value)
{
    switch (format)
    {
    case kVertexFormatFloat:
        std::memcpy(destination, &value, 4);
        break;
    case kVertexFormatFloat16: {
        const std::uint16_t half = ConvertFloatToHalf(value);
        std::memcpy(destination, &half, 2);
        break;
    }
    case kVertexFormatUNorm8:
        *destination = std::uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
        break;
    case kVertexFormatSNorm8:
        *destination =
            std::uint8_t(std::int8_t(std::floor(std::clamp(value, -1.0f, 1.0f) * 127.0f + 0.5f)));
        break;
    default:
        break;
    }
}

// Float16 to Float is the only widening; every conversion has a float on one side at least.
bool IsSupportedConversion(int from, int to)
{
    if (from == kVertexFormatInt32 || to == kVertexFormatInt32)
        return false;
    return from == kVertexFormatFloat || to == kVertexFormatFloat;
}

void ReverseBytes(std::uint8_t* bytes, int size)
{
    std::reverse(bytes, bytes + size);
}
} // namespace

int GetVertexFormatSize(int format)
{
    static constexpr int kSizes[kVertexFormatCount] = {4, 2, 1, 1, 4};
    return format >= 0 && format < kVertexFormatCount ? kSizes[format] : 0;
}

int VertexChannelsStride(int channelMask, const VertexChannelFormats& formats,
                         std::uint8_t* offsets)
{
    if (channelMask <= 0)
        return 0;
    int stride = 0;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if ((channelMask & (1 << c)) == 0)
            continue;
        if (offsets != nullptr)
            offsets[c] = std::uint8_t(stride);
        stride += GetVertexFormatSize(formats[c].format) * formats[c].dimension;
    }
    return stride;
}

int BuildSingleStreamChannels(std::uint32_t channelMask, const VertexChannelFormats& formats,
                              VertexChannelInfos& channels)
{
    int stride = 0;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if ((channelMask & (1u << c)) == 0)
            continue;
        channels[c] = {0, std::uint8_t(stride), formats[c].format, formats[c].dimension};
        stride += GetVertexFormatSize(formats[c].format) * formats[c].dimension;
    }
    return stride;
}

int BuildMergedChannels(std::uint32_t primaryMask, const VertexChannelFormats& primaryFormats,
                        std::uint32_t otherMask, const VertexChannelFormats& otherFormats,
                        VertexChannelInfos& channels)
{
    VertexChannelFormats merged{};
    for (int c = 0; c < kVertexChannelCount; ++c)
        merged[c] = (primaryMask & (1u << c)) != 0 ? primaryFormats[c] : otherFormats[c];
    return BuildSingleStreamChannels(primaryMask | otherMask, merged, channels);
}

VertexData::VertexData(const VertexData& source, std::uint32_t channelMask)
{
    ComputeLayout(source.m_VertexCount, channelMask, 0, source.GetStreamMasks(),
                  source.GetChannelFormats());
    AllocateBlock(m_DataSize);
    if (m_Data == nullptr || source.m_Data == nullptr)
        return;
    if (m_DataSize == source.m_DataSize)
        std::memcpy(m_Data, source.m_Data, m_DataSize);
    else
        CopyChannels(m_VertexCount, channelMask, source, *this);
}

VertexData::VertexData(const VertexData& other)
    : m_Channels(other.m_Channels), m_Streams(other.m_Streams), m_VertexSize(other.m_VertexSize),
      m_CurrentChannels(other.m_CurrentChannels), m_VertexCount(other.m_VertexCount),
      m_DataSize(other.m_DataSize), m_SimpleLayout(other.m_SimpleLayout)
{
    if (other.m_Data != nullptr)
    {
        AllocateBlock(m_DataSize);
        if (m_Data != nullptr)
            std::memcpy(m_Data, other.m_Data, m_DataSize);
    }
}

VertexData& VertexData::operator=(const VertexData& other)
{
    if (this != &other)
    {
        VertexData copy(other);
        Swap(copy);
    }
    return *this;
}

VertexData::~VertexData()
{
    FreeBlock();
}

void VertexData::AllocateBlock(std::uint64_t size)
{
    FreeBlock();
    m_OwnsData = true;
    m_Data = static_cast<std::uint8_t*>(
        LabelAllocate(std::size_t(size) + kBlockSlack, kBlockAlignment, kMemVertexData,
                      kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (m_Data != nullptr)
        std::memset(m_Data, 0, std::size_t(size) + kBlockSlack);
}

void VertexData::FreeBlock()
{
    if (m_OwnsData && m_Data != nullptr)
        LabelFree(m_Data, kMemVertexData);
    m_Data = nullptr;
    m_OwnsData = true;
}

void VertexData::ComputeLayout(std::uint32_t vertexCount, std::uint32_t channelsToSet,
                               std::uint32_t channelsToRemove, const VertexStreamMasks& streams,
                               const VertexChannelFormats& formats)
{
    const std::uint32_t wanted = (m_CurrentChannels & ~channelsToRemove) | channelsToSet;
    m_CurrentChannels = 0;
    m_VertexCount = vertexCount;
    m_VertexSize = 0;
    std::uint64_t running = 0;
    for (int s = 0; s < kVertexStreamCount; ++s)
    {
        VertexStreamLayout& stream = m_Streams[s];
        stream = VertexStreamLayout{};
        const std::uint32_t mask = streams[s] & wanted & ~m_CurrentChannels;
        stream.channelMask = mask;
        if (mask == 0)
            continue;
        m_CurrentChannels |= mask;
        int stride = 0;
        for (int c = 0; c < kVertexChannelCount; ++c)
        {
            if ((mask & (1u << c)) == 0)
                continue;
            ChannelInfo& channel = m_Channels[c];
            channel.stream = std::uint8_t(s);
            channel.offset = std::uint8_t(stride);
            if ((channelsToSet & (1u << c)) != 0)
            {
                channel.format = formats[c].format;
                channel.dimension = formats[c].dimension;
            }
            stride += GetVertexFormatSize(channel.format) * channel.dimension;
        }
        stream.stride = std::uint8_t(stride);
        stream.offset = AlignTo16(std::uint32_t(running));
        running = std::uint64_t(stream.offset) + std::uint64_t(stride) * vertexCount;
        m_VertexSize += std::uint64_t(stride);
    }
    for (int c = 0; c < kVertexChannelCount; ++c)
        if ((m_CurrentChannels & (1u << c)) == 0)
            m_Channels[c] = ChannelInfo{};
    m_DataSize = running;
    UpdateSimpleLayout();
}

bool VertexData::Resize(std::uint32_t vertexCount, std::uint32_t channelsToSet,
                        std::uint32_t channelsToRemove, const VertexStreamMasks& streams,
                        const VertexChannelFormats& formats)
{
    VertexData old;
    old.m_Channels = m_Channels;
    old.m_Streams = m_Streams;
    old.m_CurrentChannels = m_CurrentChannels;
    old.m_VertexCount = m_VertexCount;
    old.m_DataSize = m_DataSize;
    old.m_VertexSize = m_VertexSize;
    ComputeLayout(vertexCount, channelsToSet, channelsToRemove, streams, formats);
    if (vertexCount == 0)
    {
        FreeBlock();
        return true;
    }
    if (m_Data != nullptr && m_OwnsData && old.m_Channels == m_Channels &&
        old.m_Streams == m_Streams)
    {
        void* grown = LabelReallocate(m_Data, std::size_t(m_DataSize) + kBlockSlack,
                                      kBlockAlignment, kMemVertexData,
                                      kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
        if (grown == nullptr)
        {
            FreeBlock();
            return false;
        }
        m_Data = static_cast<std::uint8_t*>(grown);
        const std::uint64_t from = std::min(old.m_DataSize, m_DataSize);
        std::memset(m_Data + from, 0, std::size_t(m_DataSize + kBlockSlack - from));
        return true;
    }
    // The old block moves into the scratch record, which frees it on return.
    old.m_Data = m_Data;
    old.m_OwnsData = m_OwnsData;
    m_Data = nullptr;
    m_OwnsData = true;
    AllocateBlock(m_DataSize);
    if (m_Data == nullptr)
        return false;
    if (old.m_Data != nullptr)
        CopyChannels(std::min(old.m_VertexCount, vertexCount),
                     old.m_CurrentChannels & m_CurrentChannels, old, *this);
    return true;
}

std::uint8_t* VertexData::GetChannelPointer(int channel) const
{
    if (m_Data == nullptr || !HasChannel(channel))
        return nullptr;
    const ChannelInfo& info = m_Channels[channel];
    return m_Data + m_Streams[info.stream].offset + info.offset;
}

void VertexData::CopyChannels(std::uint32_t vertexCount, std::uint32_t channelMask,
                              const VertexData& source, VertexData& destination)
{
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if ((channelMask & (1u << c)) == 0)
            continue;
        const std::uint8_t* from = source.GetChannelPointer(c);
        std::uint8_t* to = destination.GetChannelPointer(c);
        if (from == nullptr || to == nullptr)
            continue;
        const ChannelInfo& in = source.m_Channels[c];
        const ChannelInfo& out = destination.m_Channels[c];
        const int fromStride = source.GetChannelStride(c);
        const int toStride = destination.GetChannelStride(c);
        if (in.format == out.format)
        {
            const int inSize = GetVertexFormatSize(in.format) * in.dimension;
            const int outSize = GetVertexFormatSize(out.format) * out.dimension;
            const int n = std::min(inSize, outSize);
            for (std::uint32_t v = 0; v < vertexCount; ++v, from += fromStride, to += toStride)
            {
                std::memcpy(to, from, std::size_t(n));
                if (outSize > n)
                    std::memset(to + n, 0, std::size_t(outSize - n));
            }
            continue;
        }
        if (!IsSupportedConversion(in.format, out.format))
        {
            ErrorString("Unsupported conversion of vertex formats");
            continue;
        }
        const int inComponent = GetVertexFormatSize(in.format);
        const int outComponent = GetVertexFormatSize(out.format);
        const int k = std::min(in.dimension, out.dimension);
        for (std::uint32_t v = 0; v < vertexCount; ++v, from += fromStride, to += toStride)
        {
            int i = 0;
            for (; i < k; ++i)
                WriteComponentFromFloat(to + i * outComponent, out.format,
                                        ReadComponentAsFloat(from + i * inComponent, in.format));
            for (; i < out.dimension; ++i)
                WriteComponentFromFloat(to + i * outComponent, out.format,
                                        i == 3 && c == kVertexChannelPosition ? 1.0f : 0.0f);
        }
    }
}

void VertexData::Swap(VertexData& other)
{
    std::swap(m_Channels, other.m_Channels);
    std::swap(m_Streams, other.m_Streams);
    std::swap(m_VertexSize, other.m_VertexSize);
    std::swap(m_Data, other.m_Data);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
    std::swap(m_SimpleLayout, other.m_SimpleLayout);
    std::swap(m_OwnsData, other.m_OwnsData);
}

void VertexData::Deallocate()
{
    FreeBlock();
}

void VertexData::FillDefaults(std::uint32_t firstVertex, std::uint32_t count,
                              std::uint32_t channelMask)
{
    if (m_Data == nullptr || firstVertex >= m_VertexCount)
        return;
    count = std::min(count, m_VertexCount - firstVertex);
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if ((channelMask & (1u << c)) == 0 || !HasChannel(c))
            continue;
        const int stride = GetChannelStride(c);
        const int size = GetVertexFormatSize(m_Channels[c].format) * m_Channels[c].dimension;
        const int value = c == kVertexChannelColor ? 0xFF : 0;
        std::uint8_t* at = GetChannelPointer(c) + std::size_t(firstVertex) * stride;
        for (std::uint32_t v = 0; v < count; ++v, at += stride)
            std::memset(at, value, std::size_t(size));
    }
}

void VertexData::WrapSingleChannel(void* memory, std::uint32_t vertexCount, int channel,
                                   VertexChannelFormat format)
{
    FreeBlock();
    *this = VertexData();
    const int stride = GetVertexFormatSize(format.format) * format.dimension;
    m_Channels[channel] = {0, 0, format.format, format.dimension};
    m_Streams[0] = {1u << channel, 0, std::uint8_t(stride)};
    m_CurrentChannels = 1u << channel;
    m_VertexCount = vertexCount;
    m_VertexSize = std::uint64_t(stride);
    m_DataSize = std::uint64_t(stride) * vertexCount;
    m_Data = static_cast<std::uint8_t*>(memory);
    m_OwnsData = false;
    UpdateSimpleLayout();
}

void VertexData::SwapBytes()
{
    if (m_Data == nullptr)
        return;
    for (int s = 0; s < kVertexStreamCount; ++s)
    {
        const VertexStreamLayout& stream = m_Streams[s];
        if (stream.stride == 0)
            continue;
        for (std::uint32_t v = 0; v < m_VertexCount; ++v)
        {
            std::uint8_t* vertex = m_Data + stream.offset + std::size_t(v) * stream.stride;
            int position = 0;
            for (int c = 0; c < kVertexChannelCount; ++c)
            {
                if ((stream.channelMask & (1u << c)) == 0)
                    continue;
                const ChannelInfo& info = m_Channels[c];
                const int component = GetVertexFormatSize(info.format);
                if (info.format == kVertexFormatFloat || info.format == kVertexFormatFloat16)
                    for (int i = 0; i < info.dimension; ++i)
                        ReverseBytes(vertex + position + i * component, component);
                position += component * info.dimension;
            }
        }
    }
}

VertexStreamMasks VertexData::GetStreamMasks() const
{
    VertexStreamMasks masks{};
    for (int s = 0; s < kVertexStreamCount; ++s)
        masks[s] = m_Streams[s].channelMask;
    return masks;
}

VertexChannelFormats VertexData::GetChannelFormats() const
{
    VertexChannelFormats formats{};
    for (int c = 0; c < kVertexChannelCount; ++c)
        formats[c] = {m_Channels[c].format, m_Channels[c].dimension};
    return formats;
}

void VertexData::UpdateSimpleLayout()
{
    for (int c : {kVertexChannelPosition, kVertexChannelNormal, kVertexChannelTangent})
    {
        if (HasChannel(c) && m_Channels[c].format != kVertexFormatFloat)
        {
            m_SimpleLayout = false;
            return;
        }
    }
    int coordinates = 0;
    for (int c = kVertexChannelTexCoord0; c <= kVertexChannelTexCoord3; ++c)
        coordinates += GetVertexFormatSize(m_Channels[c].format) * m_Channels[c].dimension;
    m_SimpleLayout = coordinates % 4 == 0;
}

void VertexData::ApplyReadChannels(const ChannelInfo* entries, std::size_t count)
{
    if (count == 8)
    {
        std::copy(entries, entries + 8, m_Channels.begin());
    }
    else if (count == 6)
    {
        for (int c = 0; c < 5; ++c)
            m_Channels[c] = entries[c];
        m_Channels[5] = ChannelInfo{};
        m_Channels[6] = ChannelInfo{};
        m_Channels[7] = entries[5];
        if (m_Channels[kVertexChannelColor].format == kVertexFormatUNorm8)
            m_Channels[kVertexChannelColor].dimension = 4;
    }
    else if (count == 0)
    {
        m_Channels = VertexChannelInfos{};
        m_CurrentChannels = (m_CurrentChannels & 0x1Fu) | ((m_CurrentChannels & 0x20u) << 2);
    }
    else
    {
        ErrorString("Unknown shader channel count");
        m_CurrentChannels = 0;
    }

    // Entries naming a stream beyond the last one, or an unknown format, are dropped.
    VertexStreamMasks streams{};
    VertexChannelFormats formats{};
    std::uint32_t present = 0;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        const ChannelInfo& info = m_Channels[c];
        if (!info.dimension != 0)
            continue;
        if (info.stream >= kVertexStreamCount || info.format >= kVertexFormatCount ||
            info.dimension > 4)
        {
            m_Channels[c] = ChannelInfo{};
            continue;
        }
        streams[info.stream] |= 1u << c;
        formats[c] = {info.format, info.dimension};
        present |= 1u << c;
    }
    if (present != 0)
        ComputeLayout(m_VertexCount, present, ~present, streams, formats);
    else
        ComputeLayout(m_VertexCount, m_CurrentChannels, ~m_CurrentChannels,
                      kDefaultVertexStreamMasks, kDefaultVertexChannelFormats);
}

template <class TransferFunction>
void VertexData::ReadFields(TransferFunction& transfer)
{
    std::int32_t mask = 0;
    transfer.Transfer(mask, "m_CurrentChannels", 1);
    transfer.Transfer(m_VertexCount, "m_VertexCount", 1);
    m_CurrentChannels = std::uint32_t(mask);
    dynamic_array<ChannelInfo> entries(kMemDynamicArray);
    transfer.Transfer(entries, "m_Channels", 1);
    ApplyReadChannels(entries.data(), entries.size());

    std::uint32_t byteCount = 0;
    TransferTypelessData(transfer, byteCount, "m_DataSize", 1);
    FreeBlock();
    // Stored bytes that cannot hold the vertices of the layout describe no vertices: the
    // record keeps its channels with a count of 0, so that no reader reaches past the bytes.
    if (byteCount < m_DataSize)
        ComputeLayout(0, 0, 0, GetStreamMasks(), GetChannelFormats());
    m_DataSize = byteCount;
    std::uint8_t* target = nullptr;
    if (byteCount != 0)
    {
        AllocateBlock(byteCount);
        target = m_Data;
    }
    TransferTypelessDataBytes(transfer, byteCount, target);
    if constexpr (TransferFunction::IsSafeRead())
        transfer.Align();
}

template <class TransferFunction>
void VertexData::TransferFields(TransferFunction& transfer)
{
    std::int32_t mask = std::int32_t(m_CurrentChannels);
    transfer.Transfer(mask, "m_CurrentChannels", 1);
    transfer.Transfer(m_VertexCount, "m_VertexCount", 1);
    dynamic_array<ChannelInfo> entries(kMemDynamicArray);
    for (const ChannelInfo& channel : m_Channels)
        entries.PushBack(channel);
    transfer.Transfer(entries, "m_Channels", 1);
    std::uint32_t byteCount = m_Data != nullptr ? std::uint32_t(m_DataSize) : 0;
    TransferTypelessData(transfer, byteCount, "m_DataSize", 1);
    TransferTypelessDataBytes(transfer, byteCount, m_Data);
}

void VertexData::TransferTypeTree(TypeTreeBuildTransfer& transfer)
{
    TransferFields(transfer);
}

void VertexData::TransferWrite(StreamWriteTransfer& transfer)
{
    TransferFields(transfer);
}

void VertexData::TransferRead(StreamReadTransfer& transfer)
{
    ReadFields(transfer);
}

void VertexData::TransferReadSwapped(StreamReadSwapTransfer& transfer)
{
    ReadFields(transfer);
}

void VertexData::TransferSafeRead(TypeTreeSafeReadTransfer& transfer)
{
    ReadFields(transfer);
}

VertexChannelsInfo VertexData::GetChannelsInfo() const
{
    VertexChannelsInfo info;
    for (int c = 0; c < kVertexChannelCount; ++c)
        info.channels[c] = m_Channels[c];
    return info;
}
