#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformMath.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr TransferMetaFlags kChildrenMetaFlags = 65;
constexpr TransferMetaFlags kFatherMetaFlags = 1;
// Marks the nodes of the maths vector types in the type tree.
constexpr TransferMetaFlags kVectorValueMetaFlags = 0x200000;

// Reads store every field; a remap stores only when the remapper writes back.
template <class TransferFunction>
bool TransferStoresBack(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsReferenceRemap())
        return transfer.IsWriteBack();
    else
        return TransferFunction::IsReading();
}
} // namespace

template <class TransferFunction>
void Transform::TransferFields(TransferFunction& transfer)
{
    if constexpr (!TransferFunction::IsReading())
        StoreTrsToSerializedFields();
    transfer.Transfer(m_LocalRotation, "m_LocalRotation", kVectorValueMetaFlags);
    transfer.Transfer(m_LocalPosition, "m_LocalPosition", kVectorValueMetaFlags);
    transfer.Transfer(m_LocalScale, "m_LocalScale", kVectorValueMetaFlags);
    if (transfer.HasFlag(kTransferSkipObjectReferences))
        return;

    dynamic_array<PPtr<Transform>> children(kMemTempAlloc);
    children.Resize(m_Children.size());
    for (std::size_t i = 0; i < m_Children.size(); ++i)
        children[i] = PPtr<Transform>(m_Children[i]);
    transfer.Transfer(children, "m_Children", kChildrenMetaFlags);
    PPtr<Transform> father(m_Father);
    transfer.Transfer(father, "m_Father", kFatherMetaFlags);
    if (!TransferStoresBack(transfer))
        return;
    m_Children.Resize(children.size());
    for (std::size_t i = 0; i < children.size(); ++i)
        m_Children[i] = children[i].Get();
    m_Father = father.Get();
}

DEFINE_FIELD_TRANSFERS(Transform, Component, TransferFields)

namespace
{
// A component whose exponent bits are all set (infinite or NaN) becomes 0.
float FiniteOrZero(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return (bits & 0x7F800000u) == 0x7F800000u ? 0.0f : value;
}

Vector3f FiniteOrZero(const Vector3f& v)
{
    return Vector3f(FiniteOrZero(v.x), FiniteOrZero(v.y), FiniteOrZero(v.z));
}

void ReportChildError(const char* message, std::int32_t instanceId)
{
    ErrorStringObject(message, instanceId);
}
} // namespace

void Transform::CheckConsistency()
{
    // A game object has one transform: one that the game object does not list, while it lists
    // another, belongs to no game object rather than becoming a second one.
    GameObject* gameObject = GetGameObject();
    Velta::Component* listed = gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
    if (listed != nullptr && listed != this && gameObject->GetComponentIndex(this) == -1)
    {
        ErrorStringObject("CheckConsistency: Transform claims a GameObject that has another "
                          "Transform; detached from it",
                          GetInstanceID());
        SetGameObjectInternal(nullptr);
    }
    Component::CheckConsistency();
    Quaternionf q(FiniteOrZero(m_LocalRotation.x), FiniteOrZero(m_LocalRotation.y),
                  FiniteOrZero(m_LocalRotation.z), FiniteOrZero(m_LocalRotation.w));
    const float length = std::sqrt(Dot(q, q));
    m_LocalRotation = length < 1e-5f ? Quaternionf::identity : q / length;
    m_LocalPosition = FiniteOrZero(m_LocalPosition);
    m_LocalScale = FiniteOrZero(m_LocalScale);

    if (m_Father != nullptr && m_Father->FindChildSlot(this) == m_Father->m_Children.size())
        m_Father->m_Children.PushBack(this);
    RepairChildList();
}

void Transform::RepairChildList()
{
    auto eraseAt = [this](std::size_t index)
    {
        for (std::size_t i = index + 1; i < m_Children.size(); ++i)
            m_Children[i - 1] = m_Children[i];
        m_Children.Resize(m_Children.size() - 1);
    };
    for (std::size_t i = 0; i < m_Children.size();)
    {
        Transform* child = m_Children[i];
        if (child == nullptr)
        {
            eraseAt(i);
            ReportChildError("CheckConsistency: Transform child can't be loaded", GetInstanceID());
            continue;
        }
        if (child->m_Father != this)
        {
            eraseAt(i);
            // A child that names no father is a root: its own link is the one trusted.
            ReportChildError(child->m_Father != nullptr
                                 ? "CheckConsistency: Transform child has another parent"
                                 : "CheckConsistency: Transform child has no parent; removed "
                                   "from the children",
                             child->GetInstanceID());
            continue;
        }
        bool removedDuplicates = false;
        for (std::size_t j = i + 1; j < m_Children.size();)
        {
            if (m_Children[j] == child)
            {
                eraseAt(j);
                removedDuplicates = true;
            }
            else
            {
                ++j;
            }
        }
        if (removedDuplicates)
            ReportChildError("CheckConsistency: Transform child is linked multiple times to "
                             "parent; removed extraneous links from parent",
                             child->GetInstanceID());
        ++i;
    }
}
