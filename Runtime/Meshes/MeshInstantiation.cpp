#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Storage/Serialization/CopySerialized.h"

#include <string>

// The per-owner mesh instance behind MeshFilter.mesh.
Mesh* Mesh::GetInstantiatedMesh(Mesh* mesh, Object& owner)
{
    const std::int32_t ownerId = owner.GetInstanceID();
    if (mesh != nullptr && mesh->GetOwnerInstanceID() == ownerId)
        return mesh;
    if (!IsWorldPlaying())
        ErrorStringObject("Instantiating mesh due to calling MeshFilter.mesh during edit mode. "
                          "This will leak meshes. Please use MeshFilter.sharedMesh instead.",
                          ownerId);
    if (mesh != nullptr && mesh->GetVertexData().GetData() != nullptr)
    {
        auto* copy = static_cast<Mesh*>(
            ProduceObject(Mesh::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        CopySerialized(*mesh, *copy);
        copy->SetName((std::string(mesh->GetName()) + " Instance").c_str());
        copy->SetOwnerInstanceID(ownerId);
        return copy;
    }
    if (mesh == nullptr)
        mesh = static_cast<Mesh*>(
            ProduceObject(Mesh::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->ResetToDefaults();
    mesh->SetName(owner.GetName());
    mesh->SetOwnerInstanceID(ownerId);
    mesh->ActivateAfterLoad(kAwakeAddedOrCloned);
    return mesh;
}
