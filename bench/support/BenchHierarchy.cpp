#include "bench/support/BenchHierarchy.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/TypeRegistry.h"

namespace
{
Transform* MakeNode(Transform* parent, const char* name)
{
    auto* gameObject = static_cast<GameObject*>(
        ProduceObject(GameObject::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->ResetToDefaults();
    gameObject->SetName(name);
    auto* transform = static_cast<Transform*>(
        ProduceObject(Transform::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    transform->ResetToDefaults();
    gameObject->AddComponentPair(*transform);
    transform->EnsureHierarchy();
    if (parent != nullptr)
        transform->SetParent(parent, Transform::kLocalValuesStay);
    gameObject->ActivateAfterLoad(kAwakeAddedOrCloned);
    gameObject->Activate();
    return transform;
}
} // namespace

void StartBenchObjectModel()
{
    InitializeObjectModel();
    RegisterAllEngineClasses();
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    GetMessageHandlerRegistry().Initialize(GetTypeRegistry(), &Object::s_TypeRecord);
    GetTypeRegistry()->InitializeAllClasses();
    GetMessageHandlerRegistry().BuildHandledBits();
}

GameObject* BuildBenchHierarchy(int children, int grandchildrenPerChild, const char* name)
{
    Transform* root = MakeNode(nullptr, name);
    for (int i = 0; i < children; ++i)
    {
        Transform* child = MakeNode(root, name);
        for (int j = 0; j < grandchildrenPerChild; ++j)
            MakeNode(child, name);
    }
    return root->GetGameObject();
}
