// Program binding, per-draw constants, texture binding and draws.
#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MTLRenderCommandEncoder.h"
#include "Platform/Metal/MTLRenderPipelineState.h"
#include "Platform/Metal/MTLSamplerState.h"
#include "Platform/Metal/MTLTexture.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/GfxDevice/metal/GfxBufferMetal.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"

#include <cmath>
#include <cstring>

namespace
{
const char* const kBuiltinMatrixNames[6] = {
    "velta_ObjectToWorld",       "velta_WorldToObject", "velta_MatrixV", "velta_MatrixInvV",
    "glstate_matrix_projection", "velta_MatrixVP",
};
enum
{
    kMatrixObjectToWorld,
    kMatrixWorldToObject,
    kMatrixView,
    kMatrixInverseView,
    kMatrixProjection,
    kMatrixViewProjection,
};

MTLPrimitiveType PrimitiveOf(GfxPrimitiveType topology)
{
    switch (topology)
    {
    case kPrimitiveTriangleStrip:
        return MTLPrimitiveTypeTriangleStrip;
    case kPrimitiveLines:
        return MTLPrimitiveTypeLine;
    case kPrimitiveLineStrip:
        return MTLPrimitiveTypeLineStrip;
    case kPrimitivePoints:
        return MTLPrimitiveTypePoint;
    default:
        return MTLPrimitiveTypeTriangle;
    }
}

std::uint32_t PrimitiveCount(GfxPrimitiveType topology, std::uint32_t count)
{
    switch (topology)
    {
    case kPrimitiveTriangles:
        return count / 3;
    case kPrimitiveTriangleStrip:
        return count >= 2 ? count - 2 : 0;
    case kPrimitiveQuads:
        return count / 4 * 2;
    case kPrimitiveLines:
        return count / 2;
    case kPrimitiveLineStrip:
        return count >= 1 ? count - 1 : 0;
    case kPrimitivePoints:
        return count;
    default:
        return 0;
    }
}

// Stores `count` floats of the stream converted to the member's type.
void StoreConverted(std::uint8_t* destination, const float* values, std::size_t count, std::int32_t type)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        switch (type)
        {
        case 0:
            std::memcpy(destination + i * 4, &values[i], 4);
            break;
        case 2:
        {
            const std::uint32_t truth = values[i] != 0.0f ? 1u : 0u;
            std::memcpy(destination + i * 4, &truth, 4);
            break;
        }
        default:
        {
            const float clamped = std::isfinite(values[i]) ? std::fmax(std::fmin(values[i], 2147483520.0f), -2147483648.0f) : 0.0f;
            const auto integer = static_cast<std::int32_t>(clamped);
            std::memcpy(destination + i * 4, &integer, 4);
            break;
        }
        }
    }
}
} // namespace

void GfxDeviceMetal::SetShadersMainThread(GpuProgram* const programs[kShaderStageCount],
                                          const GpuProgramParameters* const parameters[kShaderStageCount],
                                          const ShaderPropertySheet* properties,
                                          const ShaderPropertySheet* globals)
{
    dynamic_array<std::uint8_t> streams[2];
    const std::uint8_t* valueStreams[kShaderStageCount] = {};
    for (int stage = 0; stage < 2; ++stage)
        if ((properties != nullptr || globals != nullptr) && parameters[stage] != nullptr &&
            parameters[stage]->PrepareValuesWithDefaults(properties, globals, &GetBuiltinParamValues(),
                                                         streams[stage], nullptr, nullptr) != 0)
            valueStreams[stage] = streams[stage].data();
    BindShaderProgramsThreadable(programs, parameters, valueStreams);
}

void GfxDeviceMetal::BindShaderProgramsThreadable(
    GpuProgram* const programs[kShaderStageCount],
    const GpuProgramParameters* const parameters[kShaderStageCount],
    const std::uint8_t* const valueStreams[kShaderStageCount])
{
    for (int stage = 0; stage < 2; ++stage)
    {
        StageBinding& binding = m_Stages[stage];
        auto* program = static_cast<GpuProgramMetal*>(programs[stage]);
        if (program != nullptr && program->Function() == nullptr)
            program = nullptr;
        binding.program = program;
        binding.parameters = parameters[stage];
        binding.buffers.clear();
        for (int& slot : binding.matrixBuffer)
            slot = -1;
        if (program == nullptr)
            continue;
        const MetalProgramReflection& reflection = program->Reflection();
        for (std::size_t i = 0; i < reflection.constantBuffers.size(); ++i)
        {
            const MetalProgramReflection::ConstantBuffer& buffer = reflection.constantBuffers[i];
            ConstantBufferShadow shadow;
            shadow.index = buffer.index;
            shadow.bytes.assign(static_cast<std::size_t>(std::max(buffer.size, 16)), 0);
            binding.buffers.push_back(std::move(shadow));
            for (const MetalProgramReflection::Member& member : buffer.members)
                for (int matrix = 0; matrix < 6; ++matrix)
                    if (member.matrix && member.name == kBuiltinMatrixNames[matrix] &&
                        binding.matrixBuffer[matrix] < 0)
                    {
                        binding.matrixBuffer[matrix] = static_cast<std::int32_t>(i);
                        binding.matrixOffset[matrix] = member.offset;
                    }
        }
        if (binding.parameters != nullptr && valueStreams != nullptr && valueStreams[stage] != nullptr)
            ApplyProgramValues(binding, valueStreams[stage], binding.parameters->GetValueStreamSize());
    }
    // A newly bound program holds none of the matrices yet.
    m_MatrixChangeFlags |= 3;
    CountConstantBytesPerDraw();
}

void GfxDeviceMetal::CountConstantBytesPerDraw()
{
    m_ConstantBytesPerDraw = 0;
    for (const StageBinding& binding : m_Stages)
        if (binding.program != nullptr)
            for (const ConstantBufferShadow& shadow : binding.buffers)
                m_ConstantBytesPerDraw += AlignConstants(static_cast<std::uint32_t>(shadow.bytes.size()));
}

void GfxDeviceMetal::ApplyPropertySheet(const ShaderPropertySheet& sheet)
{
    for (StageBinding& binding : m_Stages)
    {
        if (binding.program == nullptr || binding.parameters == nullptr)
            continue;
        dynamic_array<std::uint8_t>& stream = GetProgramValueScratch();
        stream.Clear();
        const std::uint32_t size = binding.parameters->PrepareValues(sheet, &GetBuiltinParamValues(), stream);
        if (size != 0)
            ApplyProgramValues(binding, stream.data(), size);
    }
}

void GfxDeviceMetal::ApplyProgramValues(StageBinding& binding, const std::uint8_t* stream, std::size_t size)
{
    const GpuProgramParameters& parameters = *binding.parameters;
    std::size_t position = GpuProgramParameters::ValueListSectionSize(parameters.GetGlobalValues(), stream, size);
    if (position == 0)
        return;
    const std::vector<GpuProgramParameters::ConstantBuffer>& lists = parameters.GetConstantBuffers();
    const std::vector<MetalProgramReflection::ConstantBuffer>& reflected =
        binding.program->Reflection().constantBuffers;
    for (std::size_t list = 0; list < lists.size(); ++list)
    {
        const std::uint8_t* section = stream + position;
        const std::size_t left = size - position;
        const std::size_t read = GpuProgramParameters::ValueListSectionSize(lists[list].list, section, left);
        if (read == 0)
            return;
        if (list < reflected.size() && list < binding.buffers.size())
        {
            std::vector<std::uint8_t>& bytes = binding.buffers[list].bytes;
            const dynamic_array<GpuProgramParameters::ValueParameter>& values = lists[list].list.values;
            std::size_t at = 0;
            while (at + 4 <= read)
            {
                std::uint16_t index = 0, count = 0;
                std::memcpy(&index, section + at, 2);
                std::memcpy(&count, section + at + 2, 2);
                at += 4;
                if (index == GpuProgramParameters::kListEnd || index >= values.size())
                    break;
                const GpuProgramParameters::ValueParameter& value = values[index];
                const bool matrix = (value.flags & 1) != 0 && value.rows > 1;
                const std::size_t element = matrix ? 64 : value.columns == 1 ? 4 : 16;
                const std::size_t payload = element * count;
                if (value.index >= 0 && static_cast<std::size_t>(value.index) < reflected[list].members.size())
                {
                    const MetalProgramReflection::Member& member = reflected[list].members[value.index];
                    const auto* floats = reinterpret_cast<const float*>(section + at);
                    for (std::size_t e = 0; e < count; ++e)
                    {
                        // Array elements and matrix columns are 16 bytes apart in the layout.
                        const std::size_t stride = matrix ? 64 : member.arraySize > 0 ? 16 : 0;
                        const std::size_t values16 = matrix ? 16 : value.columns;
                        const std::size_t offset = static_cast<std::size_t>(member.offset) + e * stride;
                        if (offset + values16 * 4 > bytes.size())
                            break;
                        StoreConverted(bytes.data() + offset, floats + e * (element / 4), values16, member.type);
                        if (stride == 0)
                            break;
                    }
                }
                at += payload;
            }
        }
        position += read;
    }
    if (binding.program->Stage() == GpuProgramMetal::kStageVertex)
        ReadTextureBindings(stream + position, size - position, *this, kShaderStageVertex);
    else
        ReadTextureBindings(stream + position, size - position, *this, kShaderStageFragment);
}

bool GfxDeviceMetal::IsProgramStageActive(ShaderStage stage) const
{
    if (stage == kShaderStageVertex)
        return m_Stages[0].program != nullptr;
    if (stage == kShaderStageFragment)
        return m_Stages[1].program != nullptr;
    return false;
}

void GfxDeviceMetal::ReleaseGpuProgram(GpuProgram* program)
{
    if (program == nullptr)
        return;
    for (StageBinding& binding : m_Stages)
        if (binding.program == program)
        {
            binding.program = nullptr;
            binding.parameters = nullptr;
        }
    CountConstantBytesPerDraw();
    for (auto it = m_Pipelines.begin(); it != m_Pipelines.end();)
    {
        if (it->first.vertex == program || it->first.fragment == program)
        {
            if (it->second == m_CurrentPipeline)
                m_CurrentPipeline = nullptr;
            Release(it->second);
            it = m_Pipelines.erase(it);
        }
        else
            ++it;
    }
    delete program;
}

void GfxDeviceMetal::WriteBuiltinMatrix(int slot, const Matrix4x4f& matrix)
{
    for (StageBinding& binding : m_Stages)
    {
        const int buffer = binding.matrixBuffer[slot];
        if (binding.program == nullptr || buffer < 0 || static_cast<std::size_t>(buffer) >= binding.buffers.size())
            continue;
        std::vector<std::uint8_t>& bytes = binding.buffers[static_cast<std::size_t>(buffer)].bytes;
        const auto offset = static_cast<std::size_t>(binding.matrixOffset[slot]);
        if (offset + 64 <= bytes.size())
            std::memcpy(bytes.data() + offset, matrix.GetPtr(), 64);
    }
}

void GfxDeviceMetal::PrepareDrawConstants()
{
    if (m_DrawingClear)
    {
        BindConstantBlocks();
        return;
    }
    const Matrix4x4f& world = FetchWorldMatrix();
    WriteBuiltinMatrix(kMatrixObjectToWorld, world);
    if (m_Stages[0].matrixBuffer[kMatrixWorldToObject] >= 0 || m_Stages[1].matrixBuffer[kMatrixWorldToObject] >= 0)
    {
        Matrix4x4f inverse;
        if (!world.InvertAffine(inverse))
            inverse = Matrix4x4f();
        WriteBuiltinMatrix(kMatrixWorldToObject, inverse);
    }
    const std::uint32_t changes = GetMatrixChangeFlags();
    if (changes != 0)
    {
        const Matrix4x4f& view = FetchViewMatrix();
        if ((changes & 1) != 0)
        {
            WriteBuiltinMatrix(kMatrixView, view);
            Matrix4x4f inverseView;
            if (!view.InvertAffine(inverseView))
                inverseView = Matrix4x4f();
            WriteBuiltinMatrix(kMatrixInverseView, inverseView);
        }
        if ((changes & 2) != 0)
            WriteBuiltinMatrix(kMatrixProjection, FetchDeviceProjectionMatrix());
        WriteBuiltinMatrix(kMatrixViewProjection, FetchDeviceProjectionMatrix() * view);
        ClearMatrixChangeFlags(changes);
    }
    BindConstantBlocks();
}

void GfxDeviceMetal::BindConstantBlocks()
{
    if (m_Encoder == nullptr || m_ConstantBytesPerDraw == 0)
        return;
    MTLBuffer* page = nullptr;
    std::uint32_t offset = 0;
    std::uint8_t* memory = AllocateConstants(m_ConstantBytesPerDraw, page, offset);
    if (memory == nullptr)
        return;
    // Each draw reads its own copy: the next draw's changes go into a new block.
    for (int stage = 0; stage < 2; ++stage)
    {
        const StageBinding& binding = m_Stages[stage];
        if (binding.program == nullptr)
            continue;
        for (const ConstantBufferShadow& shadow : binding.buffers)
        {
            std::memcpy(memory, shadow.bytes.data(), shadow.bytes.size());
            const auto index = static_cast<NSUInteger>(shadow.index);
            if (binding.program->Stage() == GpuProgramMetal::kStageVertex)
                m_Encoder->setVertexBuffer(page, offset, index);
            else
                m_Encoder->setFragmentBuffer(page, offset, index);
            const std::uint32_t step = AlignConstants(static_cast<std::uint32_t>(shadow.bytes.size()));
            memory += step;
            offset += step;
        }
    }
}

void GfxDeviceMetal::BindTextures(ShaderStage stage, int count, const GfxTextureBinding* textures)
{
    if (stage != kShaderStageVertex && stage != kShaderStageFragment)
        return;
    StageBinding& binding = m_Stages[stage == kShaderStageVertex ? 0 : 1];
    for (int i = 0; i < count; ++i)
    {
        const GfxTextureBinding& entry = textures[i];
        if (entry.unit < 0 || entry.unit >= 32 || FindTexture(entry.texture) == nullptr)
            continue;
        binding.textures[entry.unit] = entry;
        binding.textureMask |= 1u << entry.unit;
    }
    if (m_Encoder != nullptr)
        BindStageTextures(stage == kShaderStageVertex ? 0 : 1);
}

void GfxDeviceMetal::BindStageTextures(int stage)
{
    if (m_Encoder == nullptr)
        return;
    StageBinding& binding = m_Stages[stage];
    for (int unit = 0; unit < 32; ++unit)
    {
        if ((binding.textureMask >> unit & 1u) == 0)
            continue;
        const GfxTextureBinding& entry = binding.textures[unit];
        TextureMetal* texture = FindTexture(entry.texture);
        if (texture == nullptr || texture->texture == nullptr)
            continue;
        MTLSamplerState* sampler = LookUpSampler(texture->sampler);
        const int samplerUnit = entry.samplerUnit >= 0 ? entry.samplerUnit : unit;
        if (stage == 0)
        {
            m_Encoder->setVertexTexture(texture->texture, static_cast<NSUInteger>(unit));
            if (sampler != nullptr && samplerUnit < 16)
                m_Encoder->setVertexSamplerState(sampler, static_cast<NSUInteger>(samplerUnit));
        }
        else
        {
            m_Encoder->setFragmentTexture(texture->texture, static_cast<NSUInteger>(unit));
            if (sampler != nullptr && samplerUnit < 16)
                m_Encoder->setFragmentSamplerState(sampler, static_cast<NSUInteger>(samplerUnit));
        }
    }
}

void GfxDeviceMetal::CountDraw(GfxPrimitiveType topology, std::uint32_t count, std::uint32_t instances,
                               bool firstOfBatch)
{
    GfxDeviceStats::DrawStats& stats = GetFrameStats().GetDrawStats();
    const std::uint32_t primitives = PrimitiveCount(topology, count) * instances;
    ++stats.drawCalls;
    if (firstOfBatch)
        ++stats.batches;
    stats.triangles += static_cast<std::int32_t>(primitives);
    stats.vertices += static_cast<std::int32_t>(count * instances);
}

void GfxDeviceMetal::DrawBufferRanges(GfxBuffer* indexBuffer, GfxBuffer* const* vertexBuffers,
                                      const std::uint32_t* strides, int vertexStreamCount,
                                      const DrawBufferRange* ranges, int rangeCount,
                                      VertexDeclaration* declaration)
{
    if (declaration == nullptr || rangeCount < 1 || ranges == nullptr)
        return;
    const DrawBufferRange& first = ranges[0];
    if (!PrepareDrawState(declaration, vertexBuffers, strides, vertexStreamCount, first.topology))
        return;
    const auto firstStream = static_cast<NSUInteger>(m_Stages[0].program->OwnBufferCount());
    auto* indices = static_cast<GfxBufferMetal*>(indexBuffer);
    for (int r = 0; r < rangeCount; ++r)
    {
        const DrawBufferRange& range = ranges[r];
        if (r == 0 || range.baseVertex != ranges[r - 1].baseVertex)
            for (int stream = 0; stream < vertexStreamCount && stream < 4; ++stream)
            {
                auto* buffer = static_cast<GfxBufferMetal*>(vertexBuffers[stream]);
                if (buffer == nullptr || buffer->Buffer() == nullptr)
                    continue;
                buffer->MarkUsed(m_SubmitSerial);
                m_Encoder->setVertexBuffer(buffer->Buffer(), range.baseVertex * (strides != nullptr ? strides[stream] : 0),
                                           firstStream + static_cast<NSUInteger>(stream));
            }
        const NSUInteger instances = range.instanceCount == 0 ? 1 : range.instanceCount;
        if (indices != nullptr && indices->Buffer() != nullptr)
        {
            indices->MarkUsed(m_SubmitSerial);
            m_Encoder->drawIndexedPrimitives(PrimitiveOf(range.topology), range.indexCount, MTLIndexTypeUInt16,
                                             indices->Buffer(), range.firstIndexByte, instances);
        }
        else
            m_Encoder->drawPrimitives(PrimitiveOf(range.topology), range.firstVertex, range.vertexCount,
                                      instances);
        CountDraw(range.topology, indices != nullptr ? range.indexCount : range.vertexCount,
                  static_cast<std::uint32_t>(instances), r == 0);
    }
}

void GfxDeviceMetal::DrawProcedural(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    if (vertexCount <= 0 || !PrepareDrawState(nullptr, nullptr, nullptr, 0, topology))
        return;
    const NSUInteger instances = instanceCount <= 0 ? 1 : static_cast<NSUInteger>(instanceCount);
    m_Encoder->drawPrimitives(PrimitiveOf(topology), 0, static_cast<NSUInteger>(vertexCount), instances);
    CountDraw(topology, static_cast<std::uint32_t>(vertexCount), static_cast<std::uint32_t>(instances), true);
}

void GfxDeviceMetal::DrawProceduralIndexed(GfxBuffer* indexBuffer, GfxPrimitiveType topology, int indexCount,
                                           int instanceCount)
{
    auto* indices = static_cast<GfxBufferMetal*>(indexBuffer);
    if (indices == nullptr || indices->Buffer() == nullptr || indexCount <= 0 ||
        !PrepareDrawState(nullptr, nullptr, nullptr, 0, topology))
        return;
    const NSUInteger instances = instanceCount <= 0 ? 1 : static_cast<NSUInteger>(instanceCount);
    indices->MarkUsed(m_SubmitSerial);
    m_Encoder->drawIndexedPrimitives(PrimitiveOf(topology), static_cast<NSUInteger>(indexCount),
                                     MTLIndexTypeUInt16, indices->Buffer(), 0, instances);
    CountDraw(topology, static_cast<std::uint32_t>(indexCount), static_cast<std::uint32_t>(instances), true);
}
