#include "Runtime/GfxDevice/Services/GfxFuzzInputs.h"

#include "Runtime/Camera/RenderLoopState.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/Services/ETCDecoder.h"
#include "Runtime/GfxDevice/Services/RenderingCommandBuffer.h"

#include <cstring>
#include <vector>

bool ExecuteCommandBufferFuzzInput(const std::uint8_t* data, std::size_t size)
{
    auto* buffer = new RenderingCommandBuffer("fuzz");
    dynamic_array<std::uint8_t>& stream = buffer->Stream();
    stream.Resize(size);
    if (size != 0)
        std::memcpy(stream.data(), data, size);
    // Clear the callback of every plug-in event record and the buffers of every counter copy
    // the walk would reach: recorders write live pointers there.
    for (std::size_t offset = 0; offset < stream.size();)
    {
        const std::size_t recordSize = buffer->RecordSize(offset);
        if (recordSize == 0)
            break;
        std::uint32_t id;
        std::memcpy(&id, stream.data() + offset, 4);
        const std::size_t pointer = ((offset + 4 + 7) & ~std::size_t(7));
        if (id == RenderingCommandBuffer::kIssuePluginEvent)
            std::memset(stream.data() + pointer, 0, sizeof(void*));
        if (id == RenderingCommandBuffer::kCopyCounterValue)
            std::memset(stream.data() + pointer, 0, 2 * sizeof(void*));
        offset = (offset + recordSize + 3) & ~std::size_t(3);
    }

    GfxDeviceNull device;
    RenderLoopState state;
    device.SetGlobalDepthOffset(0.5f, 0.25f);
    buffer->Execute(device, state, false);
    float bias = 0.0f, slope = 0.0f;
    device.GetGlobalDepthOffset(bias, slope);
    const bool restored = state.commandBufferFlag == 0 && bias == 0.5f && slope == 0.25f;
    buffer->Execute(device, state, true);
    buffer->CleanupAfterExecution();
    buffer->Release();
    return restored;
}

bool DecodeEtcFuzzInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 5)
        return true;
    const int kind = data[0] % 3;
    const int width = 1 + data[1] % 64, height = 1 + data[2] % 64;
    const int destinationWidth = 1 + data[3] % 64, destinationHeight = 1 + data[4] % 64;
    const std::size_t blockBytes = kind == 2 ? 16 : 8;
    const std::size_t needed = std::size_t((width + 3) / 4) * std::size_t((height + 3) / 4) * blockBytes;
    if (size - 5 < needed)
        return true;
    // A guard row after the destination shows writes past its end.
    const std::size_t destinationBytes = std::size_t(destinationWidth) * destinationHeight * 4;
    std::vector<std::uint8_t> pixels(destinationBytes + 64, 0xA5);
    void (*const decoders[3])(void*, const void*, int, int, int, int) = {
        &DecodeETC2RGB, &DecodeETC2RGBA1, &DecodeETC2RGBA8};
    decoders[kind](pixels.data(), data + 5, width, height, destinationWidth, destinationHeight);
    for (std::size_t i = destinationBytes; i < pixels.size(); ++i)
        if (pixels[i] != 0xA5)
            return false;
    return true;
}
