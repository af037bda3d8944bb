#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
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

DEFINE_FIELD_TRANSFERS(RectTransform, Transform, TransferLayoutFields)
} // namespace UI
