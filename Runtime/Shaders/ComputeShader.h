#pragma once

#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Shaders/ComputeShaderData.h"

#include <vector>

// A compute shader asset: the compiled compute programs of one source for several back ends.
class ComputeShader : public NamedObject
{
public:
    static constexpr std::int32_t kPersistentTypeId = 72;
    static TypeRecord s_TypeRecord;

    ComputeShader(MemLabelIdentifier label, ObjectCreationMode mode);
    static Object* Create(MemLabelIdentifier label, ObjectCreationMode mode);
    static void RegisterType();

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    std::vector<ComputeShaderVariant>& GetVariants() { return m_Variants; }

protected:
    ~ComputeShader() override = default;

private:
    template <class TransferFunction>
    void TransferVariants(TransferFunction& transfer);

    std::vector<ComputeShaderVariant> m_Variants;
};
