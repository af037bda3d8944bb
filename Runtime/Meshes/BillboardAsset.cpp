#include "Runtime/Meshes/BillboardAsset.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Meshes/SharedRecord.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <new>

TypeRecord BillboardAsset::s_TypeRecord;

namespace
{
// Stored outlines come from outside: a triangle list naming a vertex the outline does not have
// would make the draw read past the instance's vertices, so such an outline draws nothing.
void DropIndicesOutsideVertices(const BillboardAsset& asset, SharedBillboardData& data)
{
    bool inside = data.indices.size() % 3 == 0;
    for (std::size_t i = 0; inside && i < data.indices.size(); ++i)
        inside = data.indices[i] < data.vertices.size();
    if (inside)
        return;
    const basic_string message = FormatString(
        "Billboard asset '%s' has indices outside its outline; it draws nothing.", asset.GetName());
    ErrorStringObject(message, asset.GetInstanceID());
    data.indices.Resize(0);
}
} // namespace

SharedBillboardData::SharedBillboardData(MemLabelIdentifier label)
    : ThreadSharedObject(label), imageTexCoords(label), vertices(label), indices(label)
{
}

SharedBillboardData* SharedBillboardData::Create(MemLabelIdentifier label)
{
    return CreateSharedRecord<SharedBillboardData>(label);
}

void BillboardUserNode::Unlink()
{
    if (next == nullptr)
        return;
    previous->next = next;
    next->previous = previous;
    next = nullptr;
    previous = nullptr;
}

BillboardAsset::BillboardAsset(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Data(SharedBillboardData::Create(label))
{
    m_Users.next = &m_Users;
    m_Users.previous = &m_Users;
    ResetToDefaults();
}

BillboardAsset::~BillboardAsset()
{
    if (m_Data != nullptr)
        m_Data->Release();
}

SharedBillboardData& BillboardAsset::UnshareData()
{
    m_Data = UnshareSharedRecord(m_Data, [](SharedBillboardData& copy, const SharedBillboardData& old)
    {
        copy.width = old.width;
        copy.height = old.height;
        copy.bottom = old.bottom;
        copy.imageTexCoords.Assign(old.imageTexCoords);
        copy.vertices.Assign(old.vertices);
        copy.indices.Assign(old.indices);
    });
    return *m_Data;
}

SharedBillboardData* BillboardAsset::AcquireSharedData()
{
    m_Data->Retain();
    return m_Data;
}

void BillboardAsset::ResetToDefaults()
{
    SharedBillboardData& data = UnshareData();
    data.width = data.height = data.bottom = 0.0f;
    data.imageTexCoords.Resize(0);
    data.vertices.Resize(0);
    data.indices.Resize(0);
}

AABB BillboardAsset::GetLocalBounds() const
{
    const float w = m_Data->width, h = m_Data->height;
    return AABB(Vector3f(0.0f, h * 0.5f + m_Data->bottom, 0.0f), Vector3f(w * 0.5f, h * 0.5f, w * 0.5f));
}

void BillboardAsset::AddUser(BillboardUserNode& node)
{
    node.Unlink();
    node.next = m_Users.next;
    node.previous = &m_Users;
    m_Users.next->previous = &node;
    m_Users.next = &node;
}

void BillboardAsset::NotifyChanged()
{
    // Oldest first; a user may unlink itself while being told.
    for (BillboardUserNode* node = m_Users.previous; node != &m_Users;)
    {
        BillboardUserNode* newer = node->previous;
        node->owner->OnAssetChanged();
        node = newer;
    }
}

void BillboardAsset::ReleaseBeforeDestroy()
{
    for (BillboardUserNode* node = m_Users.previous; node != &m_Users;)
    {
        BillboardUserNode* newer = node->previous;
        node->owner->OnAssetDestroyed();
        node = newer;
    }
    while (m_Users.next != &m_Users)
        m_Users.next->Unlink();
    if (m_Data != nullptr)
        m_Data->Release();
    m_Data = nullptr;
    NamedObject::ReleaseBeforeDestroy();
}

void BillboardAsset::ActivateAfterLoad(std::int32_t awakeMode)
{
    NamedObject::ActivateAfterLoad(awakeMode);
    NotifyChanged();
}

template <class TransferFunction>
void BillboardAsset::TransferFields(TransferFunction& transfer)
{
    transfer.SetClassVersion(2);
    if constexpr (TransferFunction::IsReading())
        UnshareData();
    if constexpr (!TransferFunction::IsReferenceRemap())
    {
        SharedBillboardData& data = *m_Data;
        transfer.Transfer(data.width, "width");
        transfer.Transfer(data.bottom, "bottom");
        transfer.Transfer(data.height, "height");
        transfer.Transfer(data.imageTexCoords, "imageTexCoords");
        transfer.Transfer(data.vertices, "vertices");
        transfer.Transfer(data.indices, "indices");
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
            DropIndicesOutsideVertices(*this, data);
    }
    PPtr<Material> material(m_Material);
    transfer.Transfer(material, "material");
    if constexpr (TransferFunction::IsReferenceRemap())
    {
        if (transfer.IsWriteBack())
            m_Material = material.GetInstanceID();
    }
    else if constexpr (TransferFunction::IsReading())
    {
        m_Material = material.GetInstanceID();
    }
}

DEFINE_FIELD_TRANSFERS(BillboardAsset, NamedObject, TransferFields)

BillboardAsset* ResolveBillboardAsset(std::int32_t instanceId)
{
    if (instanceId == 0)
        return nullptr;
    return PPtr<BillboardAsset>(instanceId).Get();
}
