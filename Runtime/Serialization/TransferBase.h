#pragma once

#include "Runtime/Core/Memory/MemLabelFwd.h"
#include "Runtime/Serialization/TransferFlags.h"

// The common head of every transfer object: flags, user data, memory label.
//
// A class describes its persistent fields once, as a template over the transfer kind:
//
//     template <class TransferFunction>
//     void Transfer(TransferFunction& transfer)
//     {
//         Base::Transfer(transfer);
//         transfer.Transfer(m_Speed, "m_Speed");
//         transfer.Transfer(m_Enabled, "m_Enabled");
//         transfer.Align();
//         transfer.Transfer(m_Target, "m_Target", kMetaStrongReference);
//     }
//
// Every transfer kind offers the same operations: Transfer (field, name, meta flags), Align,
// SetClassVersion, and the queries below, so that one function body serves writing, both reads,
// reference remapping and the type-tree transfers. How a type is transferred is chosen by
// SerializeTraits (Runtime/Serialization/SerializeTraits.h).
class TransferBase
{
public:
    explicit TransferBase(TransferFlags flags, MemLabelIdentifier label = 0)
        : m_Flags(flags), m_UserData(nullptr), m_MemLabel(label)
    {
    }

    TransferFlags GetFlags() const { return m_Flags; }
    bool HasFlag(TransferFlags flag) const { return (m_Flags & flag) != 0; }
    // References are converted through the persistent manager (a serialized file is read or
    // written).
    bool NeedsInstanceIdRemapping() const { return HasFlag(kTransferSerializedFileReferences); }
    bool ConvertEndianess() const { return HasFlag(kTransferSwapEndianess); }

    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }
    // The label for containers allocated while reading; 0 for writers and the remap transfer.
    MemLabelIdentifier GetMemLabel() const { return m_MemLabel; }

    // Only the type-tree transfers record versions; the stream transfers ignore them.
    void SetClassVersion(int) {}

    // What the transfer does, for the rare transfer function that must tell the kinds apart.
    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsReferenceRemap() { return false; }
    static constexpr bool IsTypeTreeBuild() { return false; }
    static constexpr bool IsSafeRead() { return false; }

protected:
    TransferFlags m_Flags;
    void* m_UserData;
    MemLabelIdentifier m_MemLabel;
};
