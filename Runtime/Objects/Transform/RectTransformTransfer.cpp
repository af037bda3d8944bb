#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

namespace UI
{
namespace
{
// Marks the nodes of the maths vector types in the type tree.
constexpr TransferMetaFlags kVectorValueMetaFlags = 0x200000;
} // namespace

template <class TransferFunction>
void RectTransform::TransferLayoutFields(TransferFunction& transfer)
{
    transfer.Transfer(m_AnchorMin, "m_AnchorMin", kVectorValueMetaFlags);
    transfer.Transfer(m_AnchorMax, "m_AnchorMax", kVectorValueMetaFlags);
    transfer.Transfer(m_AnchoredPosition, "m_AnchoredPosition", kVectorValueMetaFlags);
    transfer.Transfer(m_SizeDelta, "m_SizeDelta", kVectorValueMetaFlags);
    transfer.Transfer(m_Pivot, "m_Pivot", kVectorValueMetaFlags);
    if constexpr (TransferFunction::IsReading())
        m_Dirty = 1;
}

void RectTransform::TransferWrite(StreamWriteTransfer& transfer)
{
    Transform::TransferWrite(transfer);
    TransferLayoutFields(transfer);
}

void RectTransform::TransferRead(StreamReadTransfer& transfer)
{
    Transform::TransferRead(transfer);
    TransferLayoutFields(transfer);
}

void RectTransform::TransferRemapReferences(ReferenceRemapTransfer& transfer)
{
    Transform::TransferRemapReferences(transfer);
    TransferLayoutFields(transfer);
}

void RectTransform::TransferBuildTypeTree(TypeTreeBuildTransfer& transfer)
{
    Transform::TransferBuildTypeTree(transfer);
    TransferLayoutFields(transfer);
}

void RectTransform::TransferReadSwapped(StreamReadSwapTransfer& transfer)
{
    Transform::TransferReadSwapped(transfer);
    TransferLayoutFields(transfer);
}

void RectTransform::TransferSafeRead(TypeTreeSafeReadTransfer& transfer)
{
    Transform::TransferSafeRead(transfer);
    TransferLayoutFields(transfer);
}
} // namespace UI
