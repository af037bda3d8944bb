#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"

namespace GfxStream
{
namespace
{
constexpr std::uint32_t kStreamingChunkSize = 4096;

bool StreamsBlock(const ThreadedStreamBuffer& stream, std::uint32_t size, bool displayList)
{
    return size > stream.GetHalfSizeField() && !displayList;
}
} // namespace

void WriteDataBlock(ThreadedStreamBuffer& stream, const void* data, std::uint32_t size,
                    bool recordingDisplayList)
{
    if (StreamsBlock(stream, size, recordingDisplayList))
    {
        stream.WriteStreamingData(data, size, 4, kStreamingChunkSize);
        return;
    }
    stream.PublishWrittenData();
    if (size != 0)
    {
        void* range = stream.GetWriteDataPointer(PaddedSize(size), 4);
        std::memcpy(range, data, size);
    }
    stream.PublishWrittenData();
}

const void* ReadDataBlock(ThreadedStreamBuffer& stream, std::uint32_t size, bool playingDisplayList,
                          dynamic_array<std::uint8_t>& scratch)
{
    if (StreamsBlock(stream, size, playingDisplayList))
    {
        scratch.Resize(size);
        stream.ReadStreamingData(scratch.data(), size, 4, kStreamingChunkSize);
        return scratch.data();
    }
    stream.PublishReadData();
    if (size == 0)
        return nullptr;
    return stream.GetReadDataPointer(PaddedSize(size), 4);
}

void WriteUploadData(ThreadedStreamBuffer& stream, const void* data, std::uint32_t size,
                     bool byPointer, bool recordingDisplayList)
{
    if (byPointer)
    {
        Write<const void*>(stream, data);
        return;
    }
    WriteDataBlock(stream, data, size, recordingDisplayList);
}

const void* ReadUploadData(ThreadedStreamBuffer& stream, std::uint32_t size, bool byPointer,
                           bool playingDisplayList, dynamic_array<std::uint8_t>& scratch)
{
    if (byPointer)
    {
        const void* data = Read<const void*>(stream);
        stream.PublishReadData();
        return data;
    }
    return ReadDataBlock(stream, size, playingDisplayList, scratch);
}

void WriteDebugName(ThreadedStreamBuffer& stream, const char* name)
{
    if (name == nullptr)
        name = "";
    const std::uint32_t length = static_cast<std::uint32_t>(std::strlen(name)) + 1;
    Write<std::uint32_t>(stream, length);
    std::memcpy(stream.GetWriteDataPointer(PaddedSize(length), 4), name, length);
}

const char* ReadDebugName(ThreadedStreamBuffer& stream)
{
    const std::uint32_t length = Read<std::uint32_t>(stream);
    if (length == 0)
        return "";
    const char* name = static_cast<const char*>(stream.GetReadDataPointer(PaddedSize(length), 4));
    // A name without its terminating zero (a damaged stream) is not read past its end.
    if (name == nullptr || name[length - 1] != '\0')
        return "";
    return name;
}
} // namespace GfxStream
