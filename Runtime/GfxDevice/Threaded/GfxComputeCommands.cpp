#include "Runtime/GfxDevice/Threaded/GfxComputeCommands.h"

#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/ComputeResourceBindings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Threaded/ClientResourceProxies.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/Threaded/GfxWorkerCommands.h"
#include "Runtime/Shaders/ComputeShaderData.h"

#include <vector>

namespace
{
template <class T>
void WriteColumn(ThreadedStreamBuffer& stream, const T* values, unsigned count)
{
    if (count == 0)
        return;
    const std::uint32_t bytes = static_cast<std::uint32_t>(sizeof(T) * count);
    void* range = stream.GetWriteDataPointer(GfxStream::PaddedSize(bytes), 4);
    if (values != nullptr)
        std::memcpy(range, values, bytes);
    else
        std::memset(range, 0, bytes);
}

template <class T>
const T* ReadColumn(ThreadedStreamBuffer& stream, unsigned count)
{
    return GfxStream::ReadArray<T>(stream, count);
}

void RunResolveResources(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    auto* program = GfxStream::Read<ComputeProgram*>(stream);
    auto* bindings = GfxStream::Read<ComputeResourceBindings*>(stream);
    if (bindings != nullptr)
        worker.GetBackend()->ResolveComputeProgramResources(BackendProgram(program), *bindings);
    worker.SignalCommandDone();
}

void RunBindResources(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    auto* program = GfxStream::Read<ComputeProgram*>(stream);
    ComputeResourceBindings bindings;
    ReadComputeBindings(stream, bindings);
    worker.GetBackend()->BindComputeResources(BackendProgram(program), bindings);
}

void RunFillConstantBuffers(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    auto* program = GfxStream::Read<ComputeProgram*>(stream);
    const auto count = GfxStream::Read<std::uint32_t>(stream);
    std::vector<GfxBuffer*> buffers(count);
    std::vector<const void*> data(count);
    std::vector<std::uint32_t> sizes(count);
    std::vector<std::int32_t> indices(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        buffers[i] = BackendBuffer(GfxStream::Read<GfxBuffer*>(stream));
        indices[i] = GfxStream::Read<std::int32_t>(stream);
        sizes[i] = GfxStream::Read<std::uint32_t>(stream);
        data[i] = GfxStream::ReadArray<std::uint8_t>(stream, sizes[i]);
    }
    worker.GetBackend()->FillComputeConstantBuffers(BackendProgram(program), count, buffers.data(), data.data(),
                                                    sizes.data(), indices.data());
}

void RunSetUniform(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    auto* program = GfxStream::Read<ComputeProgram*>(stream);
    const auto location = GfxStream::Read<std::int32_t>(stream);
    const auto size = GfxStream::Read<std::uint32_t>(stream);
    const auto* data = GfxStream::ReadArray<std::uint8_t>(stream, size);
    worker.GetBackend()->SetComputeUniform(BackendProgram(program), location, size, data);
}
} // namespace

void WriteComputeConstantBlocks(ThreadedStreamBuffer& stream, ComputeProgram* program, unsigned count,
                                GfxBuffer* const* buffers, const void* const* data,
                                const std::uint32_t* sizes, const std::int32_t* bindIndices)
{
    GfxStream::WriteCommand(stream, kGfxCmdFillComputeConstantBuffers);
    GfxStream::Write<ComputeProgram*>(stream, program);
    GfxStream::Write<std::uint32_t>(stream, count);
    for (unsigned i = 0; i < count; ++i)
    {
        const std::uint32_t size = data != nullptr && data[i] != nullptr ? sizes[i] : 0u;
        GfxStream::Write<GfxBuffer*>(stream, buffers != nullptr ? buffers[i] : nullptr);
        GfxStream::Write<std::int32_t>(stream, bindIndices != nullptr ? bindIndices[i] : -1);
        GfxStream::Write<std::uint32_t>(stream, size);
        GfxStream::WriteArray(stream, size != 0 ? static_cast<const std::uint8_t*>(data[i]) : nullptr, size);
    }
}

void WriteComputeBindings(ThreadedStreamBuffer& stream, const ComputeResourceBindings& b)
{
    GfxStream::Write<std::uint32_t>(stream, b.textureCount);
    WriteColumn(stream, b.textureIds, b.textureCount);
    WriteColumn(stream, b.textureDimensions, b.textureCount);
    WriteColumn(stream, b.textureBindPoints, b.textureCount);
    GfxStream::Write<std::uint32_t>(stream, b.samplerCount);
    WriteColumn(stream, b.samplers, b.samplerCount);
    GfxStream::Write<std::uint32_t>(stream, b.inputCount);
    WriteColumn(stream, b.inputBufferIds, b.inputCount);
    WriteColumn(stream, b.inputBindPoints, b.inputCount);
    WriteColumn(stream, b.inputCounters, b.inputCount);
    GfxStream::Write<std::uint32_t>(stream, b.outputCount);
    WriteColumn(stream, b.outputBufferIds, b.outputCount);
    WriteColumn(stream, b.outputTextureIds, b.outputCount);
    WriteColumn(stream, b.outputTextureDimensions, b.outputCount);
    WriteColumn(stream, b.outputBindPoints, b.outputCount);
    WriteColumn(stream, b.outputCounters, b.outputCount);
}

void ReadComputeBindings(ThreadedStreamBuffer& stream, ComputeResourceBindings& b)
{
    b.textureCount = GfxStream::Read<std::uint32_t>(stream);
    b.textureIds = ReadColumn<std::int32_t>(stream, b.textureCount);
    b.textureDimensions = ReadColumn<std::int32_t>(stream, b.textureCount);
    b.textureBindPoints = ReadColumn<std::int32_t>(stream, b.textureCount);
    b.samplerCount = GfxStream::Read<std::uint32_t>(stream);
    b.samplers = ReadColumn<std::uint32_t>(stream, b.samplerCount);
    b.inputCount = GfxStream::Read<std::uint32_t>(stream);
    b.inputBufferIds = ReadColumn<std::int32_t>(stream, b.inputCount);
    b.inputBindPoints = ReadColumn<std::int32_t>(stream, b.inputCount);
    b.inputCounters = ReadColumn<ComputeBufferCounter>(stream, b.inputCount);
    b.outputCount = GfxStream::Read<std::uint32_t>(stream);
    b.outputBufferIds = ReadColumn<std::int32_t>(stream, b.outputCount);
    b.outputTextureIds = ReadColumn<std::int32_t>(stream, b.outputCount);
    b.outputTextureDimensions = ReadColumn<std::int32_t>(stream, b.outputCount);
    b.outputBindPoints = ReadColumn<std::uint32_t>(stream, b.outputCount);
    b.outputCounters = ReadColumn<ComputeBufferCounter>(stream, b.outputCount);
}

void AddComputeWorkerCommands(GfxWorkerCommand* table)
{
    table[kGfxCmdResolveComputeProgramResources - kGfxCmdFirst] = {&RunResolveResources, true};
    table[kGfxCmdBindComputeResources - kGfxCmdFirst] = {&RunBindResources, true};
    table[kGfxCmdSetComputeUniform - kGfxCmdFirst] = {&RunSetUniform, false};
    table[kGfxCmdFillComputeConstantBuffers - kGfxCmdFirst] = {&RunFillConstantBuffers, false};
}
