#pragma once

#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Shaders/ComputeShaderData.h"

#include <cstdint>
#include <vector>

class ComputeProgram;
class GfxBuffer;
struct ComputeLooseUniform;

// The device-side state of one kernel: its program and the binding-slot tables (slot j of a
// kind belongs to entry j of the kernel's list of that kind).
struct ComputeKernelState
{
    static constexpr int kSlots = 16;

    ComputeProgram* program = nullptr;
    std::int32_t cbBindPoints[kSlots];
    std::int32_t textureBindPoints[kSlots] = {};
    std::int32_t textureIds[kSlots] = {};
    std::int32_t textureDimensions[kSlots] = {};
    std::uint32_t samplers[kSlots] = {};
    std::int32_t inputBindPoints[kSlots] = {};
    ComputeBufferCounter inputCounters[kSlots];
    std::int32_t inputBufferIds[kSlots] = {};
    std::uint32_t outputBindPoints[kSlots] = {};
    ComputeBufferCounter outputCounters[kSlots];
    std::int32_t outputBufferIds[kSlots] = {};
    std::int32_t outputTextureIds[kSlots] = {};
    std::int32_t outputTextureDimensions[kSlots] = {};
    std::vector<ComputeLooseUniform> looseUniforms;

    ComputeKernelState();
    ~ComputeKernelState();
};

// A compute shader asset: the compiled compute programs of one source for several back ends.
class ComputeShader : public NamedObject
{
public:
    static constexpr std::int32_t kPersistentTypeId = 72;
    static TypeRecord s_TypeRecord;

    ComputeShader(MemLabelIdentifier label, ObjectCreationMode mode);
    static Object* Create(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    std::vector<ComputeShaderVariant>& GetVariants() { return m_Variants; }

    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void ReleaseBeforeDestroy() override { ReleaseDeviceObjects(); }

    static constexpr std::int32_t kCurrentRenderer = 23;
    static constexpr int kMaxConstantBuffers = 16;

    // The variant for the renderer (23: the current device) and OpenGL level; one is appended
    // when none fits, so there always is one.
    ComputeShaderVariant& FindVariant(std::int32_t renderer, std::int32_t level);
    void CreateKernels();
    void FreeKernelStates();
    void ReleaseDeviceObjects();
    bool SetValueParam(std::int32_t id, std::uint32_t byteCount, const void* data);
    bool SetTextureParam(std::uint32_t kernel, std::int32_t id, std::int32_t texture,
                         std::int32_t dimension);
    bool SetBufferParam(std::uint32_t kernel, std::int32_t id, std::int32_t buffer);
    bool PrepareDispatch(std::uint32_t kernel);
    bool Dispatch(std::uint32_t kernel, int groupsX, int groupsY, int groupsZ);
    bool DispatchIndirect(std::uint32_t kernel, std::uint32_t argumentsBuffer,
                          std::uint32_t argumentsOffset);
    void MarkConstantBuffersClean(std::uint32_t kernel);

    std::uint32_t GetKernelCount() const { return m_KernelCount; }
    const ComputeKernelState* GetKernelState(std::uint32_t kernel) const
    {
        return kernel < m_KernelCount ? &m_KernelStates[kernel] : nullptr;
    }
    std::uint32_t GetDirtyMask() const { return m_DirtyMask; }
    const std::uint8_t* GetShadowMemory() const { return m_ShadowMemory.data(); }

protected:
    ~ComputeShader() override;

private:
    template <class TransferFunction>
    void TransferVariants(TransferFunction& transfer);

    std::vector<ComputeShaderVariant> m_Variants;
    std::vector<ComputeKernelState> m_KernelStates;
    std::uint32_t m_KernelCount = 0;
    std::vector<std::uint8_t> m_ShadowMemory;
    std::int32_t m_TotalSize = 0;
    std::uint32_t m_DirtyMask = 0;
    std::int32_t m_CbOffsets[kMaxConstantBuffers] = {};
    std::int32_t m_CbSizes[kMaxConstantBuffers] = {};
    GfxBuffer* m_CbHandles[kMaxConstantBuffers] = {};
};
