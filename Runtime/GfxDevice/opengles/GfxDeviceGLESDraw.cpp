#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/MemoryBarriersGLES.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/ConstantBuffersGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>

// Program binding, the built-in matrices of the bound program, vertex attributes and draws.
namespace
{
static_assert(kBuiltinMatrixSlotCount <= GlslGpuProgramGLES::kRememberedLocationSlots);
const char* const kBuiltinMatrixNames[kBuiltinMatrixSlotCount] = {
    "velta_ObjectToWorld",       "velta_WorldToObject", "velta_MatrixV", "velta_MatrixInvV",
    "glstate_matrix_projection", "velta_MatrixVP",
};

GlesTopology ToGlesTopology(GfxPrimitiveType topology)
{
    switch (topology)
    {
    case kPrimitiveTriangleStrip:
        return kGlesTopologyTriangleStrip;
    case kPrimitiveQuads:
        return kGlesTopologyQuads;
    case kPrimitiveLines:
        return kGlesTopologyLines;
    case kPrimitiveLineStrip:
        return kGlesTopologyLineStrip;
    case kPrimitivePoints:
        return kGlesTopologyPoints;
    default:
        return kGlesTopologyTriangles;
    }
}

std::int32_t PrimitiveCount(GfxPrimitiveType topology, std::int32_t n)
{
    switch (topology)
    {
    case kPrimitiveTriangles:
        return n / 3;
    case kPrimitiveTriangleStrip:
        return n > 2 ? n - 2 : 0;
    case kPrimitiveQuads:
        return (n / 4) * 2;
    case kPrimitiveLines:
        return n / 2;
    case kPrimitiveLineStrip:
        return n > 1 ? n - 1 : 0;
    case kPrimitivePoints:
        return n;
    default:
        return 0;
    }
}

// Indirect arguments: {count, instances, first vertex, reserved} for arrays and {count,
// instances, first index, base vertex, reserved} for elements, each a 32-bit word.
constexpr std::uint32_t kIndirectArgumentBytes = 16;
// Desktop GL's switch for shader-written point sizes (always on in GL ES).
constexpr GLenum kProgramPointSize = 0x8642;
constexpr std::uint32_t kIndexedIndirectArgumentBytes = 20;

BufferGLES* AsBuffer(GfxBuffer* buffer)
{
    return static_cast<BufferGLES*>(buffer);
}

void MarkUsed(GfxBuffer* buffer)
{
    if (buffer != nullptr && AsBuffer(buffer)->Data() != nullptr)
        AsBuffer(buffer)->Data()->MarkUsed();
}
} // namespace

void GfxDeviceGLES::ApplyPropertySheet(const ShaderPropertySheet& sheet)
{
    if (m_State.program == nullptr || m_State.programParameters == nullptr)
        return;
    dynamic_array<std::uint8_t>& stream = GetProgramValueScratch();
    stream.Clear();
    const std::uint32_t size =
        m_State.programParameters->PrepareValues(sheet, &GetBuiltinParamValues(), stream);
    if (size != 0)
    {
        m_Api.UseProgram(m_State.program->GLProgram(), m_State.program->HasTessellation());
        ApplyProgramValues(*m_State.program, *m_State.programParameters, stream.data(), size);
    }
}

void GfxDeviceGLES::BindProgramBlocks(const GlslGpuProgramGLES& program)
{
    ConstantBuffersGLES* buffers = m_State.uniformBuffers.get();
    if (buffers == nullptr)
        return;
    buffers->ResetBindings();
    for (const GlslUniformBlock& block : program.Parameters().blocks)
        if (buffers->FindOrCreate(block.nameId, block.size, nullptr) >= 0)
            buffers->SetBinding(block.nameId, block.binding, block.size);
}

void GfxDeviceGLES::ApplyProgramValues(GlslGpuProgramGLES& program,
                                       const GpuProgramParameters& parameters,
                                       const std::uint8_t* stream, std::size_t size)
{
    GlslUniformCache* cache = program.UniformCache();
    std::size_t position =
        cache != nullptr ? cache->UploadSection(m_Api, stream, size)
                         : GpuProgramParameters::ValueListSectionSize(parameters.GetGlobalValues(),
                                                                      stream, size);
    if (position == 0)
        return;
    const std::vector<GlslUniformBlock>& blocks = program.Parameters().blocks;
    const std::vector<GpuProgramParameters::ConstantBuffer>& sections =
        parameters.GetConstantBuffers();
    ConstantBuffersGLES* buffers = m_State.uniformBuffers.get();
    for (std::size_t i = 0; i < sections.size(); ++i)
    {
        const std::uint8_t* section = stream + position;
        const std::size_t left = size - position;
        std::size_t read = 0;
        // A block the device holds no buffer for drops its values.
        const int record = buffers != nullptr && i < blocks.size()
                               ? buffers->Find(blocks[i].nameId, blocks[i].size)
                               : -1;
        if (record >= 0)
            read = WriteBlockSection(*buffers, record, blocks[i], section, left);
        else
            read = GpuProgramParameters::ValueListSectionSize(sections[i].list, section, left);
        if (read == 0)
            return;
        position += read;
    }
    ReadTextureBindings(stream + position, size - position, *this, kShaderStageFragment);
}

bool GfxDeviceGLES::IsProgramStageActive(ShaderStage stage) const
{
    const GlslGpuProgramGLES* program = m_State.program;
    if (program == nullptr)
        return false;
    switch (stage)
    {
    case kShaderStageVertex:
    case kShaderStageFragment:
        return program->GLProgram() != 0;
    case kShaderStageGeometry:
        return program->HasGeometry();
    case kShaderStageHull:
    case kShaderStageDomain:
        return program->HasTessellation();
    default:
        return false;
    }
}

void GfxDeviceGLES::ReleaseSubProgram(ShaderSubProgram*) {}

void GfxDeviceGLES::ReleaseGpuProgram(GpuProgram* program)
{
    if (program == nullptr)
        return;
    if (GlslGpuProgramGLES::FromProgram(program) == m_State.program)
    {
        m_State.program = nullptr;
        m_State.programParameters = nullptr;
    }
    delete program;
}

void GfxDeviceGLES::StoreWorldMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::StoreWorldMatrix(matrix);
    m_State.worldMatrixDirty = true;
}

void GfxDeviceGLES::BindShaderProgramsThreadable(
    GpuProgram* const programs[kShaderStageCount],
    const GpuProgramParameters* const parameters[kShaderStageCount],
    const std::uint8_t* const valueStreams[kShaderStageCount])
{
    GlslGpuProgramGLES* program =
        programs != nullptr ? GlslGpuProgramGLES::FromProgram(programs[kShaderStageVertex]) : nullptr;
    if (program != nullptr && (!program->IsSupported() || program->GLProgram() == 0))
        program = nullptr;
    const GpuProgramParameters* programParameters =
        parameters != nullptr ? parameters[kShaderStageVertex] : nullptr;
    if (program != m_State.program)
        m_State.worldMatrixDirty = true;
    m_State.program = program;
    m_State.programParameters = program != nullptr ? programParameters : nullptr;
    for (BuiltinMatrixSlot& slot : m_BuiltinMatrices)
        slot = BuiltinMatrixSlot();
    if (program == nullptr)
        return;
    m_Api.UseProgram(program->GLProgram(), program->HasTessellation());
    BindProgramBlocks(*program);
    const std::uint8_t* stream = valueStreams != nullptr ? valueStreams[kShaderStageVertex] : nullptr;
    if (stream != nullptr && programParameters != nullptr)
        ApplyProgramValues(*program, *programParameters, stream,
                           programParameters->GetValueStreamSize());
    const std::vector<GlslUniformBlock>& blocks = program->Parameters().blocks;
    for (int i = 0; i < kBuiltinMatrixSlotCount; ++i)
    {
        BuiltinMatrixSlot& slot = m_BuiltinMatrices[i];
        slot.location = program->RememberedUniformLocation(i, kBuiltinMatrixNames[i]);
        if (slot.location >= 0 || blocks.empty() || m_State.uniformBuffers == nullptr)
            continue;
        const GlslGpuProgramGLES::BlockMember member =
            program->RememberedBlockMember(i, kBuiltinMatrixNames[i]);
        if (member.block < 0)
            continue;
        const GlslUniformBlock& block = blocks[static_cast<std::size_t>(member.block)];
        slot.buffer = m_State.uniformBuffers->Find(block.nameId, block.size);
        slot.offset = member.offset;
    }
    // A newly bound program holds none of the matrices yet.
    m_MatrixChangeFlags |= 3;
}

void GfxDeviceGLES::UploadBuiltinMatrix(int slot, const Matrix4x4f& matrix)
{
    const BuiltinMatrixSlot& entry = m_BuiltinMatrices[slot];
    if (entry.location >= 0)
        m_Api.gl.glUniformMatrix4fv(entry.location, 1, GL_FALSE, matrix.GetPtr());
    else if (entry.buffer >= 0 && m_State.uniformBuffers != nullptr)
        m_State.uniformBuffers->SetData(entry.buffer, entry.offset, matrix.GetPtr(), 64);
}

void GfxDeviceGLES::PrepareDrawConstants()
{
    Targets().BeginPendingPass();
    ApplyPendingBarriersGLES(m_State);
    if (m_State.program != nullptr)
    {
        const Matrix4x4f& world = FetchWorldMatrix();
        if (m_State.worldMatrixDirty)
        {
            UploadBuiltinMatrix(kBuiltinMatrixObjectToWorld, world);
            const BuiltinMatrixSlot& inverseSlot = m_BuiltinMatrices[kBuiltinMatrixWorldToObject];
            if (inverseSlot.location >= 0 || inverseSlot.buffer >= 0)
            {
                Matrix4x4f inverse;
                if (!world.InvertAffine(inverse))
                    inverse = Matrix4x4f();
                UploadBuiltinMatrix(kBuiltinMatrixWorldToObject, inverse);
            }
        }
        const std::uint32_t changes = GetMatrixChangeFlags();
        if (changes != 0)
        {
            const Matrix4x4f& view = FetchViewMatrix();
            if ((changes & 1) != 0)
            {
                UploadBuiltinMatrix(kBuiltinMatrixView, view);
                Matrix4x4f inverseView;
                if (!view.InvertAffine(inverseView))
                    inverseView = Matrix4x4f();
                UploadBuiltinMatrix(kBuiltinMatrixInverseView, inverseView);
            }
            if ((changes & 2) != 0)
                UploadBuiltinMatrix(kBuiltinMatrixProjection, FetchDeviceProjectionMatrix());
            UploadBuiltinMatrix(kBuiltinMatrixViewProjection, FetchDeviceProjectionMatrix() * view);
            ClearMatrixChangeFlags(changes);
        }
    }
    m_State.worldMatrixDirty = false;
    if (m_State.uniformBuffers && m_Api.Features().hasUniformBuffers)
        m_State.uniformBuffers->UploadAndBind(m_Api);
}

void GfxDeviceGLES::UploadConstantBuffer(std::uint32_t id, std::uint32_t size, const void* data)
{
    if (m_State.uniformBuffers)
        m_State.uniformBuffers->FindOrCreate(static_cast<int>(id), static_cast<int>(size), data);
}

void GfxDeviceGLES::BindVertexAttributes(std::uint32_t channelMask,
                                         const VertexDeclaration& declaration,
                                         GfxBuffer* const* streams, const std::uint32_t* strides,
                                         std::uint32_t baseVertex, int streamCount)
{
    const VertexChannelsInfo& channels = declaration.GetChannels();
    const int maxAttributes =
        std::min(GetGraphicsCaps().gles.maxVertexAttribs, CallLayerGLES::kMaxVertexAttributes);
    std::uint32_t enabled = 0;
    int attribute = 0;
    for (int j = 0; j < VertexChannelsInfo::kChannelCount && (1u << j) <= channelMask; ++j)
    {
        if ((channelMask & (1u << j)) == 0)
            continue;
        const int index = attribute++;
        const ChannelInfo& channel = channels.channels[j];
        if (channel.dimension == 0 || channel.stream >= streamCount)
            continue;
        BufferGLES* buffer = AsBuffer(streams[channel.stream]);
        if (buffer == nullptr || buffer->Name() == 0)
            continue;
        if (index >= maxAttributes)
        {
            PrintfToConsole("OpenGL warning: Trying to bind too many vertex attributes (got %i max "
                            "is %i).\n",
                            index, maxAttributes);
            continue;
        }
        const std::uint32_t stride = strides[channel.stream];
        const int components = channel.format == 2 ? 4 : channel.dimension;
        const int kind = channel.format == 4 ? 2 : channel.format == 2 ? 1 : 0;
        m_Api.SetVertexAttribute(index, buffer->Name(), kind, components,
                                 m_Api.Translation().GetVertexComponentType(channel.format), stride,
                                 std::uintptr_t(stride) * baseVertex + channel.offset);
        enabled |= 1u << index;
    }
    for (int i = 1; i < maxAttributes; ++i)
        if ((enabled & (1u << i)) == 0)
            m_Api.DisableVertexAttribute(i);
}

void GfxDeviceGLES::DrawBufferRanges(GfxBuffer* indexBuffer, GfxBuffer* const* vertexBuffers,
                                     const std::uint32_t* strides, int vertexStreamCount,
                                     const DrawBufferRange* ranges, int rangeCount,
                                     VertexDeclaration* declaration)
{
    if (declaration == nullptr || ranges == nullptr || rangeCount <= 0)
        return;
    // An index buffer without GL storage (its context was lost) would be read as client memory.
    if (indexBuffer != nullptr && AsBuffer(indexBuffer)->Name() == 0)
        return;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const std::uint32_t channelMask =
        m_State.program != nullptr ? m_State.program->ChannelMask() : GlslGpuProgramGLES::kAllChannels;
    const bool baseVertexDraws = caps.gles.hasDrawBaseVertex;
    if (baseVertexDraws)
        BindVertexAttributes(channelMask, *declaration, vertexBuffers, strides, 0, vertexStreamCount);
    PrepareDrawConstants();
    std::int64_t boundBaseVertex = -1;
    GfxDeviceStats::DrawStats& stats = GetFrameStats().GetDrawStats();
    for (int r = 0; r < rangeCount; ++r)
    {
        const DrawBufferRange& range = ranges[r];
        std::uint32_t baseVertex = range.baseVertex;
        if (!baseVertexDraws)
        {
            if (boundBaseVertex != range.baseVertex)
            {
                BindVertexAttributes(channelMask, *declaration, vertexBuffers, strides,
                                     range.baseVertex, vertexStreamCount);
                boundBaseVertex = range.baseVertex;
            }
            baseVertex = 0;
        }
        CheckGeometryTopology(range.topology);
        const bool points = range.topology == kPrimitivePoints && caps.gles.hasProgramPointSize;
        if (points && m_Api.gl.glEnable != nullptr)
            m_Api.gl.glEnable(kProgramPointSize);
        const int instances = static_cast<int>(range.instanceCount);
        const GlesTopology topology = ToGlesTopology(range.topology);
        std::int32_t elements = 0;
        if (indexBuffer != nullptr)
        {
            m_Api.BindElementArrayBuffer(AsBuffer(indexBuffer)->Name());
            m_Api.DrawElements(topology, range.firstIndexByte, range.indexCount,
                               static_cast<int>(baseVertex), instances);
            elements = static_cast<std::int32_t>(range.indexCount);
        }
        else
        {
            m_Api.DrawArrays(topology, range.firstVertex, range.vertexCount, instances);
            elements = static_cast<std::int32_t>(range.vertexCount);
        }
        if (points && m_Api.gl.glDisable != nullptr)
            m_Api.gl.glDisable(kProgramPointSize);
        const std::int32_t count = std::max(1, instances);
        const std::int32_t primitives = PrimitiveCount(range.topology, elements) * count;
        ++stats.drawCalls;
        if (r == 0)
            ++stats.batches;
        stats.triangles += primitives;
        stats.indices += primitives;
        stats.vertices += static_cast<std::int32_t>(range.vertexCount) * count;
    }
    MarkUsed(indexBuffer);
    if (m_State.uniformBuffers)
        m_State.uniformBuffers->MarkAllUsed();
    for (int s = 0; s < vertexStreamCount; ++s)
        MarkUsed(vertexBuffers[s]);
    FinishDrawCall();
}

void GfxDeviceGLES::CheckGeometryTopology(GfxPrimitiveType topology)
{
    if (m_State.program != nullptr && m_State.program->HasGeometry() &&
        m_State.program->GeometryInputTopology() != topology && !m_TopologyReported)
    {
        m_TopologyReported = true;
        ErrorString("The given primitive topology does not match with the topology expected "
                    "by the geometry shader");
    }
}

void GfxDeviceGLES::PrepareIndirectDraw()
{
    m_State.barrierMask = kBarrierIndirectDrawMask;
    // Compute work leaves its buffers visible to shaders, not yet to the command stream.
    m_Api.MemoryBarrier(GL_COMMAND_BARRIER_BIT);
}

void GfxDeviceGLES::DrawFromBuffersIndirect(GfxBuffer* indexBuffer, GfxBuffer* const* vertexBuffers,
                                            const std::uint32_t* strides, int vertexStreamCount,
                                            VertexDeclaration* declaration,
                                            GfxPrimitiveType topology,
                                            ComputeBufferID argumentsBuffer,
                                            std::uint32_t argumentsOffset)
{
    const std::uint32_t arguments = IndirectArgumentsBuffer(
        argumentsBuffer, argumentsOffset,
        indexBuffer != nullptr ? kIndexedIndirectArgumentBytes : kIndirectArgumentBytes);
    if (arguments == 0 || !m_Api.Features().hasDrawIndirect)
        return;
    PrepareIndirectDraw();
    if (declaration == nullptr)
        return;
    if (indexBuffer != nullptr && AsBuffer(indexBuffer)->Name() == 0)
        return;
    const std::uint32_t channelMask = m_State.program != nullptr ? m_State.program->ChannelMask()
                                                                 : GlslGpuProgramGLES::kAllChannels;
    BindVertexAttributes(channelMask, *declaration, vertexBuffers, strides, 0, vertexStreamCount);
    PrepareDrawConstants();
    CheckGeometryTopology(topology);
    const bool points = topology == kPrimitivePoints && GetGraphicsCaps().gles.hasProgramPointSize;
    if (points)
        m_Api.gl.glEnable(kProgramPointSize);
    if (indexBuffer != nullptr)
    {
        m_Api.BindElementArrayBuffer(AsBuffer(indexBuffer)->Name());
        m_Api.DrawElementsIndirect(ToGlesTopology(topology), arguments, argumentsOffset);
    }
    else
    {
        m_Api.DrawArraysIndirect(ToGlesTopology(topology), arguments, argumentsOffset);
    }
    if (points)
        m_Api.gl.glDisable(kProgramPointSize);
    MarkUsed(indexBuffer);
    if (m_State.uniformBuffers)
        m_State.uniformBuffers->MarkAllUsed();
    for (int s = 0; s < vertexStreamCount; ++s)
        MarkUsed(vertexBuffers[s]);
    FinishDrawCall();
}

void GfxDeviceGLES::DrawProceduralIndirect(GfxPrimitiveType topology,
                                           ComputeBufferID argumentsBuffer,
                                           std::uint32_t argumentsOffset)
{
    const std::uint32_t arguments =
        IndirectArgumentsBuffer(argumentsBuffer, argumentsOffset, kIndirectArgumentBytes);
    if (arguments == 0 || !m_Api.Features().hasDrawIndirect)
        return;
    PrepareIndirectDraw();
    PrepareDrawConstants();
    m_Api.DrawArraysIndirect(ToGlesTopology(topology), arguments, argumentsOffset);
}

void GfxDeviceGLES::DrawProceduralIndexedIndirect(GfxBuffer* indexBuffer, GfxPrimitiveType topology,
                                                  ComputeBufferID argumentsBuffer,
                                                  std::uint32_t argumentsOffset)
{
    if (indexBuffer == nullptr || AsBuffer(indexBuffer)->Name() == 0)
        return;
    const std::uint32_t arguments =
        IndirectArgumentsBuffer(argumentsBuffer, argumentsOffset, kIndexedIndirectArgumentBytes);
    if (arguments == 0 || !m_Api.Features().hasDrawIndirect)
        return;
    PrepareIndirectDraw();
    PrepareDrawConstants();
    m_Api.BindElementArrayBuffer(AsBuffer(indexBuffer)->Name());
    m_Api.DrawElementsIndirect(ToGlesTopology(topology), arguments, argumentsOffset);
}

void GfxDeviceGLES::DrawProcedural(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    PrepareDrawConstants();
    m_Api.DrawArrays(ToGlesTopology(topology), 0, vertexCount, instanceCount);
}

void GfxDeviceGLES::DrawProceduralIndexed(GfxBuffer* indexBuffer, GfxPrimitiveType topology,
                                          int indexCount, int instanceCount)
{
    if (indexBuffer == nullptr || AsBuffer(indexBuffer)->Name() == 0)
        return;
    PrepareDrawConstants();
    m_Api.BindElementArrayBuffer(AsBuffer(indexBuffer)->Name());
    m_Api.DrawElements(ToGlesTopology(topology), 0, indexCount, 0, instanceCount);
}
