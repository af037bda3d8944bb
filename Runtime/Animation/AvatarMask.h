#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Objects/NamedObject.h"

#include <cstdint>

// One transform path below the animator's root and its weight.
struct TransformMaskElement
{
    basic_string m_Path;
    float m_Weight = 0.0f;

    static const char* TypeName() { return "TransformMaskElement"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Which parts of a character a layer may drive: the humanoid body parts, each on or off, and
// weighted transform paths for generic rigs.
class AvatarMask : public NamedObject
{
public:
    static TypeRecord s_TypeRecord;
    static constexpr std::uint32_t kBodyPartCount = 13;

    AvatarMask(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ResetToDefaults() override;
    static void InitializeClass();

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    dynamic_array<std::uint32_t>& GetBodyParts() { return m_Mask; }
    dynamic_array<TransformMaskElement>& GetElements() { return m_Elements; }
    // A body part past the stored entries counts as disabled.
    bool GetBodyPartEnabled(std::uint32_t part) const { return part < m_Mask.size() && m_Mask[part] != 0; }

protected:
    ~AvatarMask() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    dynamic_array<TransformMaskElement> m_Elements;
    dynamic_array<std::uint32_t> m_Mask;
};
