// The compute shader on the current device: variant choice, kernel programs and binding tables,
// constant-buffer shadow copies, parameters and dispatch.
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/ComputeResourceBindings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
constexpr std::int32_t kDefaultTextureDimension = 2;
constexpr std::uint32_t kOutputIsTexture = 0x80000000u;

bool IsOpenGLFamily(std::int32_t renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
           renderer == kGfxRendererOpenGLCore;
}

bool IsGlesLevel(std::int32_t level)
{
    return level >= 1 && level <= 4;
}

std::int32_t CurrentRenderer()
{
    GfxDevice* device = GetGfxDevicePointer();
    return device != nullptr ? static_cast<std::int32_t>(device->GetRenderer()) : 0;
}

void ReportKernelIndex(const char* format, std::uint32_t kernel)
{
    char message[96];
    std::snprintf(message, sizeof(message), format, static_cast<int>(kernel));
    ErrorString(static_cast<const char*>(message));
}

std::uint32_t ParamByteSize(const ComputeShaderParam& param)
{
    if (param.rowCount >= 2)
        return static_cast<std::uint32_t>(param.colCount) * 16u *
               (param.arraySize >= 1 ? static_cast<std::uint32_t>(param.arraySize) : 1u);
    if (param.arraySize >= 1)
        return static_cast<std::uint32_t>(param.arraySize) * 16u;
    return static_cast<std::uint32_t>(param.colCount) * 4u;
}
} // namespace

ComputeKernelState::ComputeKernelState()
{
    std::fill(std::begin(cbBindPoints), std::end(cbBindPoints), -1);
    std::fill(std::begin(textureDimensions), std::end(textureDimensions), kDefaultTextureDimension);
    std::fill(std::begin(outputTextureDimensions), std::end(outputTextureDimensions),
              kDefaultTextureDimension);
}

ComputeKernelState::~ComputeKernelState() = default;

ComputeShader::~ComputeShader()
{
    FreeKernelStates();
}

void ComputeShader::ActivateAfterLoad(std::int32_t awakeMode)
{
    (void)awakeMode;
    ReleaseDeviceObjects();
    FreeKernelStates();
    CreateKernels();
}

ComputeShaderVariant& ComputeShader::FindVariant(std::int32_t renderer, std::int32_t level)
{
    bool mayChooseLower = false;
    bool deviceIsGles = false;
    if (renderer == kCurrentRenderer)
    {
        renderer = CurrentRenderer();
        if (IsOpenGLFamily(renderer))
        {
            level = GetGraphicsCaps().gles.contextLevel;
            deviceIsGles = IsGlesLevel(level);
            mayChooseLower = true;
        }
    }
    if (IsOpenGLFamily(renderer))
    {
        ComputeShaderVariant* candidate = nullptr;
        for (ComputeShaderVariant& variant : m_Variants)
        {
            if (variant.targetRenderer != renderer)
                continue;
            if (variant.targetLevel == level)
                return variant;
            if (mayChooseLower && IsGlesLevel(variant.targetLevel) == deviceIsGles &&
                variant.targetLevel < level &&
                (candidate == nullptr || variant.targetLevel > candidate->targetLevel))
                candidate = &variant;
        }
        if (candidate != nullptr)
            return *candidate;
    }
    else
    {
        for (ComputeShaderVariant& variant : m_Variants)
            if (variant.targetRenderer == renderer)
                return variant;
    }
    ComputeShaderVariant added;
    added.targetRenderer = renderer;
    added.targetLevel = level;
    m_Variants.push_back(std::move(added));
    return m_Variants.back();
}

void ComputeShader::CreateKernels()
{
    GfxDevice* device = GetGfxDevicePointer();
    ComputeShaderVariant& variant = FindVariant(kCurrentRenderer, 0);
    if (IsOpenGLFamily(CurrentRenderer()))
        variant.constantBuffers.clear();
    m_KernelCount = static_cast<std::uint32_t>(variant.kernels.size());
    m_KernelStates.clear();
    m_KernelStates.resize(m_KernelCount);
    for (std::uint32_t i = 0; i < m_KernelCount; ++i)
    {
        ComputeShaderKernel& kernel = variant.kernels[i];
        ComputeKernelState& state = m_KernelStates[i];
        if (device != nullptr)
        {
            state.program = device->BuildComputeProgram(kernel.code.data(), kernel.code.size());
            ComputeResourceBindings resolve;
            resolve.kernel = &kernel;
            resolve.constantBuffers = &variant.constantBuffers;
            resolve.looseUniforms = &state.looseUniforms;
            resolve.resourcesResolved = variant.resourcesResolved;
            device->ResolveComputeProgramResources(state.program, resolve);
        }
        std::fill(std::begin(state.cbBindPoints), std::end(state.cbBindPoints), -1);
        const std::size_t cbCount =
            std::min<std::size_t>(variant.constantBuffers.size(), kMaxConstantBuffers);
        for (const ComputeShaderResource& used : kernel.cbs)
            for (std::size_t k = 0; k < cbCount; ++k)
                if (variant.constantBuffers[k].name == used.name)
                {
                    state.cbBindPoints[k] = used.bindPoint;
                    break;
                }
        const auto slots = [](std::size_t count)
        { return std::min<std::size_t>(count, ComputeKernelState::kSlots); };
        for (std::size_t j = 0; j < slots(kernel.textures.size()); ++j)
            state.textureBindPoints[j] = kernel.textures[j].bindPoint;
        for (std::size_t j = 0; j < slots(kernel.builtinSamplers.size()); ++j)
            state.samplers[j] =
                static_cast<std::uint32_t>(kernel.builtinSamplers[j].bindPoint) |
                (static_cast<std::uint32_t>(kernel.builtinSamplers[j].sampler) << 16);
        for (std::size_t j = 0; j < slots(kernel.inBuffers.size()); ++j)
        {
            state.inputBindPoints[j] = kernel.inBuffers[j].bindPoint;
            state.inputCounters[j] = kernel.inBuffers[j].counter;
        }
        for (std::size_t j = 0; j < slots(kernel.outBuffers.size()); ++j)
        {
            state.outputBindPoints[j] = static_cast<std::uint32_t>(kernel.outBuffers[j].bindPoint);
            state.outputCounters[j] = kernel.outBuffers[j].counter;
        }
    }
    m_TotalSize = 0;
    m_DirtyMask = 0;
    const std::size_t cbCount =
        std::min<std::size_t>(variant.constantBuffers.size(), kMaxConstantBuffers);
    for (std::size_t k = 0; k < cbCount; ++k)
    {
        m_CbSizes[k] = std::max(variant.constantBuffers[k].byteSize, 0);
        m_CbOffsets[k] = m_TotalSize;
        m_TotalSize += m_CbSizes[k];
    }
    m_ShadowMemory.assign(static_cast<std::size_t>(m_TotalSize), 0);
    if (device != nullptr && cbCount != 0)
    {
        std::uint32_t sizes[kMaxConstantBuffers];
        for (int k = 0; k < kMaxConstantBuffers; ++k)
            sizes[k] = static_cast<std::uint32_t>(m_CbSizes[k]);
        device->MakeComputeConstantBuffers(static_cast<unsigned>(cbCount), sizes, m_CbHandles);
    }
}

void ComputeShader::FreeKernelStates()
{
    GfxDevice* device = GetGfxDevicePointer();
    for (ComputeKernelState& state : m_KernelStates)
        if (state.program != nullptr && device != nullptr)
            device->DropComputeProgram(state.program);
    m_KernelStates.clear();
    m_KernelCount = 0;
    m_ShadowMemory.clear();
    m_TotalSize = 0;
}

void ComputeShader::ReleaseDeviceObjects()
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device != nullptr)
        device->DropComputeConstantBuffers(kMaxConstantBuffers, m_CbHandles);
    std::fill(std::begin(m_CbHandles), std::end(m_CbHandles), nullptr);
}

bool ComputeShader::SetValueParam(std::int32_t id, std::uint32_t byteCount, const void* data)
{
    ComputeShaderVariant& variant = FindVariant(kCurrentRenderer, 0);
    const std::size_t cbCount =
        std::min<std::size_t>(variant.constantBuffers.size(), kMaxConstantBuffers);
    for (std::size_t k = 0; k < cbCount; ++k)
        for (const ComputeShaderParam& param : variant.constantBuffers[k].params)
        {
            if (param.name != id)
                continue;
            m_DirtyMask |= 1u << k;
            const std::size_t start = static_cast<std::size_t>(m_CbOffsets[k]) +
                                      static_cast<std::size_t>(std::max(param.offset, 0));
            const std::size_t end = static_cast<std::size_t>(m_CbOffsets[k] + m_CbSizes[k]);
            std::size_t bytes = std::min<std::size_t>(ParamByteSize(param), byteCount);
            // Never past the buffer's own bytes, whatever the stored offsets say.
            bytes = start < end ? std::min(bytes, end - start) : 0;
            if (bytes != 0 && data != nullptr && end <= m_ShadowMemory.size())
                std::memcpy(m_ShadowMemory.data() + start, data, bytes);
            return true;
        }
    GfxDevice* device = GetGfxDevicePointer();
    for (ComputeKernelState& state : m_KernelStates)
        for (const ComputeLooseUniform& uniform : state.looseUniforms)
            if (uniform.propertyId == id && device != nullptr)
                device->SetComputeUniform(state.program, uniform.location, byteCount, data);
    return true;
}

bool ComputeShader::SetTextureParam(std::uint32_t kernel, std::int32_t id, std::int32_t texture,
                                    std::int32_t dimension)
{
    if (kernel >= m_KernelCount)
        return false;
    const ComputeShaderKernel& data = FindVariant(kCurrentRenderer, 0).kernels[kernel];
    ComputeKernelState& state = m_KernelStates[kernel];
    for (std::size_t j = 0;
         j < std::min<std::size_t>(data.textures.size(), ComputeKernelState::kSlots); ++j)
        if (data.textures[j].name == id)
        {
            state.textureIds[j] = texture;
            state.textureDimensions[j] = dimension;
        }
    for (std::size_t j = 0;
         j < std::min<std::size_t>(data.outBuffers.size(), ComputeKernelState::kSlots); ++j)
        if (data.outBuffers[j].name == id)
        {
            state.outputTextureIds[j] = texture;
            state.outputTextureDimensions[j] = dimension;
            state.outputBindPoints[j] |= kOutputIsTexture;
            break;
        }
    return true;
}

bool ComputeShader::SetBufferParam(std::uint32_t kernel, std::int32_t id, std::int32_t buffer)
{
    if (kernel >= m_KernelCount)
    {
        ReportKernelIndex("Kernel index (%i) out of range", kernel);
        return false;
    }
    const ComputeShaderKernel& data = FindVariant(kCurrentRenderer, 0).kernels[kernel];
    ComputeKernelState& state = m_KernelStates[kernel];
    for (std::size_t j = 0;
         j < std::min<std::size_t>(data.inBuffers.size(), ComputeKernelState::kSlots); ++j)
        if (data.inBuffers[j].name == id)
        {
            state.inputBufferIds[j] = buffer;
            break;
        }
    for (std::size_t j = 0;
         j < std::min<std::size_t>(data.outBuffers.size(), ComputeKernelState::kSlots); ++j)
        if (data.outBuffers[j].name == id)
        {
            state.outputBufferIds[j] = buffer;
            state.outputBindPoints[j] &= ~kOutputIsTexture;
            break;
        }
    return true;
}

bool ComputeShader::PrepareDispatch(std::uint32_t kernel)
{
    if (!GetGraphicsCaps().hasComputeShaders)
    {
        ErrorString("Platform does not support compute shaders");
        return false;
    }
    if (kernel >= m_KernelCount)
    {
        ReportKernelIndex("Kernel index (%i) out of range", kernel);
        return false;
    }
    ComputeKernelState& state = m_KernelStates[kernel];
    if (state.program == nullptr)
    {
        ReportKernelIndex("Kernel at index (%i) is invalid", kernel);
        return false;
    }
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return false;
    device->BindComputeProgram(state.program);

    const ComputeShaderVariant& variant = FindVariant(kCurrentRenderer, 0);
    GfxBuffer* buffers[kMaxConstantBuffers];
    const void* data[kMaxConstantBuffers];
    std::uint32_t sizes[kMaxConstantBuffers];
    std::int32_t bindIndices[kMaxConstantBuffers];
    unsigned used = 0;
    const std::size_t cbCount =
        std::min<std::size_t>(variant.constantBuffers.size(), kMaxConstantBuffers);
    for (std::size_t k = 0; k < cbCount; ++k)
        if (state.cbBindPoints[k] >= 0 && (m_DirtyMask & (1u << k)) != 0)
        {
            buffers[used] = m_CbHandles[k];
            data[used] = m_ShadowMemory.data() + m_CbOffsets[k];
            sizes[used] = static_cast<std::uint32_t>(m_CbSizes[k]);
            bindIndices[used] = state.cbBindPoints[k];
            ++used;
        }
    if (used != 0)
        device->FillComputeConstantBuffers(state.program, used, buffers, data, sizes, bindIndices);

    const ComputeShaderKernel& k = variant.kernels[kernel];
    const auto slots = [](std::size_t count)
    { return static_cast<unsigned>(std::min<std::size_t>(count, ComputeKernelState::kSlots)); };
    ComputeResourceBindings bind;
    bind.textureCount = slots(k.textures.size());
    bind.textureIds = state.textureIds;
    bind.textureDimensions = state.textureDimensions;
    bind.textureBindPoints = state.textureBindPoints;
    bind.samplerCount = slots(k.builtinSamplers.size());
    bind.samplers = state.samplers;
    bind.inputCount = slots(k.inBuffers.size());
    bind.inputBufferIds = state.inputBufferIds;
    bind.inputBindPoints = state.inputBindPoints;
    bind.inputCounters = state.inputCounters;
    bind.outputCount = slots(k.outBuffers.size());
    bind.outputBufferIds = state.outputBufferIds;
    bind.outputTextureIds = state.outputTextureIds;
    bind.outputTextureDimensions = state.outputTextureDimensions;
    bind.outputBindPoints = state.outputBindPoints;
    bind.outputCounters = state.outputCounters;
    device->BindComputeResources(state.program, bind);
    return true;
}

bool ComputeShader::Dispatch(std::uint32_t kernel, int groupsX, int groupsY, int groupsZ)
{
    if (!PrepareDispatch(kernel))
        return false;
    GetGfxDevicePointer()->DispatchCompute(m_KernelStates[kernel].program, groupsX, groupsY,
                                           groupsZ);
    MarkConstantBuffersClean(kernel);
    return true;
}

bool ComputeShader::DispatchIndirect(std::uint32_t kernel, std::uint32_t argumentsBuffer,
                                     std::uint32_t argumentsOffset)
{
    if (!PrepareDispatch(kernel))
        return false;
    GetGfxDevicePointer()->DispatchComputeIndirect(m_KernelStates[kernel].program, argumentsBuffer,
                                                   argumentsOffset);
    MarkConstantBuffersClean(kernel);
    return true;
}

void ComputeShader::MarkConstantBuffersClean(std::uint32_t kernel)
{
    if (kernel >= m_KernelCount)
        return;
    const ComputeKernelState& state = m_KernelStates[kernel];
    for (int k = 0; k < kMaxConstantBuffers; ++k)
        if (state.cbBindPoints[k] >= 0)
            m_DirtyMask &= ~(1u << k);
}
