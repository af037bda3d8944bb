#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"

#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>

// The element rules of the device command stream, shared by the writer (the client) and the
// reader (the worker): every value starts at a multiple of 4, values and records with 8-byte
// members at a multiple of 8; a one-byte value takes a 4-byte cell. Both sides ask the stream
// for the same ranges in the same order, so the gaps agree.
namespace GfxStream
{
constexpr std::uint32_t ElementAlignment(std::size_t alignment)
{
    return alignment < 4 ? 4u : static_cast<std::uint32_t>(alignment);
}

constexpr std::uint32_t PaddedSize(std::uint32_t size)
{
    return (size + 3u) & ~3u;
}

template <class T>
void Write(ThreadedStreamBuffer& stream, const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>, "stream elements are copied byte-wise");
    void* range = stream.GetWriteDataPointer(sizeof(T), ElementAlignment(alignof(T)));
    std::memcpy(range, &value, sizeof(T));
}

inline void WriteCommand(ThreadedStreamBuffer& stream, GfxCommand id)
{
    Write<std::uint32_t>(stream, id);
}

// A zero-filled value when the stream has nothing more (a stream no other thread writes).
template <class T>
T Read(ThreadedStreamBuffer& stream)
{
    static_assert(std::is_trivially_copyable_v<T>, "stream elements are copied byte-wise");
    T value{};
    if (const void* range = stream.GetReadDataPointer(sizeof(T), ElementAlignment(alignof(T))))
        std::memcpy(&value, range, sizeof(T));
    return value;
}

// `count` elements left in the stream and read where they lie; valid until the reader
// publishes its position. Null for no elements or a stream that ran out.
template <class T>
const T* ReadArray(ThreadedStreamBuffer& stream, std::uint32_t count)
{
    if (count == 0)
        return nullptr;
    return static_cast<const T*>(stream.GetReadDataPointer(
        PaddedSize(static_cast<std::uint32_t>(sizeof(T) * count)), ElementAlignment(alignof(T))));
}

template <class T>
void WriteArray(ThreadedStreamBuffer& stream, const T* values, std::uint32_t count)
{
    if (count == 0)
        return;
    const std::uint32_t bytes = static_cast<std::uint32_t>(sizeof(T) * count);
    void* range = stream.GetWriteDataPointer(PaddedSize(bytes), ElementAlignment(alignof(T)));
    std::memcpy(range, values, bytes);
}

// A data block that does not travel by pointer: streamed in published chunks on a live
// stream (so a block larger than the ring passes while the reader drains it), inline in a
// display list (so the list keeps its own copy). Ends published.
void WriteDataBlock(ThreadedStreamBuffer& stream, const void* data, std::uint32_t size,
                    bool recordingDisplayList);
// The reader's half: streamed blocks land in `scratch`, inline ones are read in place.
const void* ReadDataBlock(ThreadedStreamBuffer& stream, std::uint32_t size, bool playingDisplayList,
                          dynamic_array<std::uint8_t>& scratch);

// A block by pointer (when byPointer; the caller keeps the data alive until it is consumed)
// or by the rule above.
void WriteUploadData(ThreadedStreamBuffer& stream, const void* data, std::uint32_t size,
                     bool byPointer, bool recordingDisplayList);
const void* ReadUploadData(ThreadedStreamBuffer& stream, std::uint32_t size, bool byPointer,
                           bool playingDisplayList, dynamic_array<std::uint8_t>& scratch);

// A name: its length with the terminating zero, then the bytes inline, padded to 4. Null
// travels as the empty name.
void WriteDebugName(ThreadedStreamBuffer& stream, const char* name);
const char* ReadDebugName(ThreadedStreamBuffer& stream);

// A device operation whose arguments are plain values travels as its arguments, each one
// stream element in argument order; the reader calls the same operation with them.
template <auto Method>
struct PlainCommand;

template <class Device, class Result, class... Args, Result (Device::*Method)(Args...)>
struct PlainCommand<Method>
{
    template <class... Values>
    static void Write(ThreadedStreamBuffer& stream, GfxCommand id, const Values&... values)
    {
        static_assert(sizeof...(Values) == sizeof...(Args), "one value per argument");
        WriteCommand(stream, id);
        (GfxStream::Write<std::decay_t<Args>>(stream, static_cast<std::decay_t<Args>>(values)),
         ...);
    }

    static void Execute(Device& device, ThreadedStreamBuffer& stream)
    {
        // Braced initialisation reads the arguments in order.
        std::tuple<std::decay_t<Args>...> arguments{GfxStream::Read<std::decay_t<Args>>(stream)...};
        std::apply([&device](auto&... values) { (device.*Method)(values...); }, arguments);
    }
};
} // namespace GfxStream
