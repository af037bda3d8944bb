#include "tests/Runtime/Objects/Transform/LiveTransformNode.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectLifetime.h"

Transform* MakeLiveNode(const char* name, Transform* parent, bool active,
                        const TypeRecord& transformClass)
{
    auto* gameObject = static_cast<GameObject*>(
        ProduceObject(GameObject::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->ResetToDefaults();
    gameObject->SetName(name);
    auto* transform = static_cast<Transform*>(
        ProduceObject(transformClass, 0, kMemBaseObject, kCreateObjectDefault));
    transform->ResetToDefaults();
    gameObject->AddComponentPair(*transform);
    transform->EnsureHierarchy();
    if (parent != nullptr)
        transform->SetParent(parent, Transform::kLocalValuesStay);
    gameObject->ActivateAfterLoad(kAwakeAddedOrCloned);
    transform->ActivateAfterLoad(kAwakeAddedOrCloned);
    if (active)
        gameObject->Activate();
    else
        gameObject->Deactivate(0);
    return transform;
}
