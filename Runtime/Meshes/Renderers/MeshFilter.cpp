#include "Runtime/Meshes/Renderers/MeshFilter.h"

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshMessages.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/ComponentMessages.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/FieldRenameRegistry.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

TypeRecord MeshFilter::s_TypeRecord;

namespace
{
void HandleDidAddComponent(Object* receiver, std::int32_t, MessageData&)
{
    static_cast<MeshFilter*>(receiver)->AssignMeshToRenderer();
}

MeshRenderer* RendererOf(const Velta::Component& component)
{
    const GameObject* gameObject = component.GetGameObject();
    return gameObject != nullptr ? gameObject->QueryComponent<MeshRenderer>() : nullptr;
}
} // namespace

MeshFilter::MeshFilter(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode)
{
}

void MeshFilter::InitializeClass()
{
    GetMessageHandlerRegistry().RegisterHandler(s_TypeRecord, kOnDidAddComponent,
                                                &HandleDidAddComponent,
                                                &Velta::Component::s_TypeRecord);
    RegisterRenamedField("MeshFilter", "m_LodMesh", "m_Mesh");
}

void MeshFilter::ActivateAfterLoad(std::int32_t awakeMode)
{
    Component::ActivateAfterLoad(awakeMode);
    AssignMeshToRenderer();
}

void MeshFilter::SendFilterChanged()
{
    MessageData data;
    SendMessageToGameObject(kOnMeshFilterChanged, data);
}

void MeshFilter::AssignMeshToRenderer()
{
    if (MeshRenderer* renderer = RendererOf(*this))
        if (renderer->GetSharedMeshID() != m_Mesh)
            renderer->SetSharedMeshID(m_Mesh);
    SendFilterChanged();
}

void MeshFilter::SetSharedMesh(std::int32_t meshId)
{
    m_Mesh = meshId;
    if (MeshRenderer* renderer = RendererOf(*this))
        renderer->SetSharedMeshID(meshId);
    SendFilterChanged();
}

Mesh* MeshFilter::GetSharedMesh() const
{
    return PPtr<Mesh>(m_Mesh).Get();
}

Mesh* MeshFilter::GetInstantiatedMesh()
{
    Mesh* mesh = Mesh::GetInstantiatedMesh(GetSharedMesh(), *this);
    if (mesh->GetInstanceID() != m_Mesh)
    {
        MeshRenderer* renderer = RendererOf(*this);
        const std::uint16_t first = renderer != nullptr ? renderer->GetStaticBatchFirstSubMesh() : 0;
        const std::uint16_t count = renderer != nullptr ? renderer->GetStaticBatchSubMeshCount() : 0;
        SetSharedMesh(mesh->GetInstanceID());
        if (renderer != nullptr)
            renderer->SetStaticBatchInfo(first, count);
    }
    return mesh;
}

void MeshFilter::SetInstantiatedMesh(Mesh* mesh)
{
    SetSharedMesh(mesh != nullptr ? mesh->GetInstanceID() : 0);
}

void MeshFilter::WillDestroy()
{
    if (GetGameObject() == nullptr)
        return;
    if (MeshRenderer* renderer = RendererOf(*this))
        if (renderer->GetSharedMeshID() != 0)
            renderer->SetSharedMeshID(0);
    SendFilterChanged();
}

template <class TransferFunction>
void MeshFilter::TransferFields(TransferFunction& transfer)
{
    PPtr<Mesh> mesh(m_Mesh);
    transfer.Transfer(mesh, "m_Mesh");
    if constexpr (TransferFunction::IsReferenceRemap())
    {
        if (transfer.IsWriteBack())
            m_Mesh = mesh.GetInstanceID();
    }
    else if constexpr (TransferFunction::IsReading())
    {
        m_Mesh = mesh.GetInstanceID();
    }
}

DEFINE_FIELD_TRANSFERS(MeshFilter, Component, TransferFields)
