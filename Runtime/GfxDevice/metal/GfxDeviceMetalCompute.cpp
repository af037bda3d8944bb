// Compute kernels: programs, random-write buffers and dispatches.
#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MTLCommandBuffer.h"
#include "Platform/Metal/MTLComputeCommandEncoder.h"
#include "Platform/Metal/MTLComputePipelineState.h"
#include "Platform/Metal/MTLDevice.h"
#include "Platform/Metal/MTLFunction.h"
#include "Platform/Metal/MTLLibrary.h"
#include "Platform/Metal/NSError.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/ComputeResourceBindings.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <cstdio>
#include <cstring>

namespace
{
// A kernel with its pipeline and the thread-group size it was written for.
class ComputeProgramMetal : public ComputeProgram
{
public:
    ComputeProgramMetal(MTLComputePipelineState* pipeline, std::uint32_t x, std::uint32_t y, std::uint32_t z)
        : pipeline(pipeline), threads{x, y, z}
    {
    }
    ~ComputeProgramMetal() override { Release(pipeline); }

    MTLComputePipelineState* pipeline;
    MTLSize threads;
};
} // namespace

ComputeProgram* GfxDeviceMetal::BuildComputeProgram(const std::uint8_t* code, std::size_t codeSize)
{
    if (!GetGraphicsCaps().hasComputeShaders || code == nullptr || codeSize <= 12)
        return nullptr;
    AutoreleasePool pool;
    const std::size_t sourceLength = codeSize - 12;
    MTLLibrary* library = CompileMetalLibrary(reinterpret_cast<const char*>(code), sourceLength, false);
    if (library == nullptr)
    {
        PrintfToConsole("Metal: Failed to create compute library\n");
        return nullptr;
    }
    MTLRef<MTLFunction> function = MTLRef<MTLFunction>::Adopt(library->newFunctionWithName("computeMain"));
    if (!function)
    {
        PrintfToConsole("Metal: Failed to get shader entry point\n");
        return nullptr;
    }
    NSError* error = nullptr;
    MTLComputePipelineState* pipeline = m_Metal->newComputePipelineStateWithFunction(function.get(), &error);
    if (pipeline == nullptr)
    {
        PrintfToConsole("Metal: Error creating compute pipeline state: %s\n",
                        error != nullptr ? error->localizedDescription() : "<unknown>");
        return nullptr;
    }
    std::uint32_t size[3] = {};
    std::memcpy(size, code + sourceLength, 12);
    const std::uint64_t threads = static_cast<std::uint64_t>(size[0]) * size[1] * size[2];
    if (threads == 0 || threads > pipeline->maxTotalThreadsPerThreadgroup())
    {
        PrintfToConsole("Metal: Compute shader has %d threads in a threadgroup which is more than the "
                        "supported max of %d in this device\n",
                        static_cast<int>(std::min<std::uint64_t>(threads, 0x7FFFFFFF)),
                        static_cast<int>(pipeline->maxTotalThreadsPerThreadgroup()));
        Release(pipeline);
        return nullptr;
    }
    return new ComputeProgramMetal(pipeline, size[0], size[1], size[2]);
}

void GfxDeviceMetal::DropComputeProgram(ComputeProgram* program)
{
    if (program == nullptr)
        return;
    if (program == m_BoundComputeProgram)
    {
        EndEncoding();
        m_BoundComputeProgram = nullptr;
    }
    delete program;
}

void GfxDeviceMetal::BindRandomWriteBuffer(int index, ComputeBufferID buffer)
{
    if (static_cast<unsigned>(index) > 7u)
    {
        WarningString("Random write target index out of bounds");
        return;
    }
    m_HighestRandomWrite = std::max(m_HighestRandomWrite, index);
    m_RandomWriteBuffers[index] = buffer;
}

void GfxDeviceMetal::ClearRandomWriteTargets()
{
    for (ComputeBufferID& buffer : m_RandomWriteBuffers)
        buffer = 0;
    m_HighestRandomWrite = -1;
}

void GfxDeviceMetal::BindComputeProgram(ComputeProgram* program)
{
    if (program == nullptr)
        return;
    EndEncoding();
    AutoreleasePool pool;
    m_ComputeEncoder = Retain(EnsureCommandBuffer()->computeCommandEncoder());
    ResetCachedState();
    m_BoundComputeProgram = program;
    m_CurrentComputePipeline = nullptr;
}

bool GfxDeviceMetal::ApplyComputePipeline()
{
    if (m_BoundComputeProgram == nullptr || m_ComputeEncoder == nullptr)
        return false;
    MTLComputePipelineState* pipeline = static_cast<ComputeProgramMetal*>(m_BoundComputeProgram)->pipeline;
    if (pipeline != m_CurrentComputePipeline)
    {
        m_ComputeEncoder->setComputePipelineState(pipeline);
        m_CurrentComputePipeline = pipeline;
    }
    return true;
}

void GfxDeviceMetal::BindComputeTexture(TextureID texture, std::uint32_t unit)
{
    const TextureMetal* record = texture != 0 ? FindTexture(texture) : nullptr;
    if (record != nullptr && record->texture != nullptr && unit < 32)
        m_ComputeEncoder->setTexture(record->texture, unit);
}

void GfxDeviceMetal::BindComputeBufferToCompute(ComputeBufferID buffer, std::uint32_t index)
{
    const auto found = m_ComputeBuffers.find(buffer);
    if (found != m_ComputeBuffers.end() && found->second != nullptr && index < 31)
        m_ComputeEncoder->setBuffer(found->second, 0, index);
}

// Inputs are read-only buffers at their indices; outputs are buffers, or textures when the top
// bit of their index is set (the rest naming the texture unit).
void GfxDeviceMetal::BindComputeResources(ComputeProgram*, const ComputeResourceBindings& resources)
{
    if (!ApplyComputePipeline())
        return;
    for (unsigned i = 0; i < resources.textureCount; ++i)
        BindComputeTexture(static_cast<TextureID>(resources.textureIds[i]),
                           static_cast<std::uint32_t>(resources.textureBindPoints[i]) & 0xFFFFu);
    for (unsigned i = 0; i < resources.inputCount; ++i)
        BindComputeBufferToCompute(static_cast<ComputeBufferID>(resources.inputBufferIds[i]),
                                   static_cast<std::uint32_t>(resources.inputBindPoints[i]));
    for (unsigned i = 0; i < resources.outputCount; ++i)
    {
        const std::uint32_t index = resources.outputBindPoints[i];
        if ((index & 0x80000000u) != 0)
            BindComputeTexture(static_cast<TextureID>(resources.outputTextureIds[i]), index & 0x7FFFFFFFu);
        else
            BindComputeBufferToCompute(static_cast<ComputeBufferID>(resources.outputBufferIds[i]), index);
    }
}

void GfxDeviceMetal::FillComputeConstantBuffers(ComputeProgram*, unsigned count, GfxBuffer* const*,
                                                const void* const* data, const std::uint32_t* sizes,
                                                const std::int32_t* bindIndices)
{
    if (m_ComputeEncoder == nullptr || data == nullptr || sizes == nullptr || bindIndices == nullptr)
        return;
    std::uint32_t total = 0;
    for (unsigned i = 0; i < count; ++i)
        if (bindIndices[i] >= 0)
            total += AlignConstants(sizes[i]);
    if (total == 0)
        return;
    MTLBuffer* page = nullptr;
    std::uint32_t offset = 0;
    std::uint8_t* memory = AllocateConstants(total, page, offset);
    if (memory == nullptr)
        return;
    for (unsigned i = 0; i < count; ++i)
    {
        if (bindIndices[i] < 0)
            continue;
        if (data[i] != nullptr)
            std::memcpy(memory, data[i], sizes[i]);
        m_ComputeEncoder->setBuffer(page, offset, static_cast<NSUInteger>(bindIndices[i]));
        const std::uint32_t step = AlignConstants(sizes[i]);
        memory += step;
        offset += step;
    }
}

// The program's encoder ends with its dispatch; the next draw begins a new render pass.
void GfxDeviceMetal::DispatchCompute(ComputeProgram* program, int groupsX, int groupsY, int groupsZ)
{
    if (program == nullptr || groupsX <= 0 || groupsY <= 0 || groupsZ <= 0)
        return;
    if (m_BoundComputeProgram != program || m_ComputeEncoder == nullptr)
        BindComputeProgram(program);
    if (!ApplyComputePipeline())
        return;
    m_ComputeEncoder->dispatchThreadgroups({static_cast<NSUInteger>(groupsX), static_cast<NSUInteger>(groupsY),
                                            static_cast<NSUInteger>(groupsZ)},
                                           static_cast<ComputeProgramMetal*>(program)->threads);
    EndEncoding();
}

void GfxDeviceMetal::DispatchComputeIndirect(ComputeProgram* program, ComputeBufferID argumentsBuffer,
                                             std::uint32_t argumentsOffset)
{
    if (program == nullptr)
        return;
    if (m_BoundComputeProgram != program || m_ComputeEncoder == nullptr)
        BindComputeProgram(program);
    const auto found = m_ComputeBuffers.find(argumentsBuffer);
    MTLBuffer* arguments = found != m_ComputeBuffers.end() ? found->second : nullptr;
    const bool holdsCounts = arguments != nullptr && (argumentsOffset & 3u) == 0 && arguments->length() >= 12 &&
                             argumentsOffset <= arguments->length() - 12;
    if (holdsCounts && ApplyComputePipeline())
    {
        const MTLSize threads = static_cast<ComputeProgramMetal*>(program)->threads;
        if (GetGraphicsCaps().metal.metalGPUFamily3v1Buffers)
            m_ComputeEncoder->dispatchThreadgroupsWithIndirectBuffer(arguments, argumentsOffset, threads);
        else
        {
            std::uint32_t groups[3] = {};
            std::memcpy(groups, static_cast<const std::uint8_t*>(arguments->contents()) + argumentsOffset,
                        sizeof groups);
            m_ComputeEncoder->dispatchThreadgroups({groups[0], groups[1], groups[2]}, threads);
        }
    }
    EndEncoding();
}
