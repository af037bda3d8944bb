#include "TransformTestFixture.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/Transform/TransformMessages.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "tests/Runtime/Objects/RegisteredClassesStartup.h"

TypeRecord TransformProbe::s_TypeRecord;
std::function<void()> TransformProbe::s_OnDeactivate;

std::vector<std::string>& TransformEvents()
{
    static std::vector<std::string> events;
    return events;
}

namespace
{
void Record(Object* receiver, const char* what)
{
    TransformEvents().push_back(std::string(receiver->GetName()) + ":" + what);
}

void OnChanged(Object* receiver, std::int32_t, MessageData& data)
{
    Record(receiver, ("changed:" + std::to_string(data.GetData<std::int32_t>())).c_str());
}
void OnBeforeParent(Object* receiver, std::int32_t, MessageData&)
{
    Record(receiver, "beforeParent");
}
void OnParent(Object* receiver, std::int32_t, MessageData&)
{
    Record(receiver, "parent");
}
void OnChildren(Object* receiver, std::int32_t, MessageData&)
{
    Record(receiver, "children");
}

void DeleteAllObjects()
{
    std::vector<Object*> objects;
    CollectObjectsOfTypeRecord(Object::s_TypeRecord, objects, false);
    for (Object* object : objects)
        DeleteObjectAndFree(object);
}
} // namespace

void TransformProbe::InitializeClass()
{
    MessageHandlerRegistry& registry = GetMessageHandlerRegistry();
    registry.RegisterHandler(s_TypeRecord, kOnTransformChanged, &OnChanged,
                             &MessageParameterTypes::Int);
    registry.RegisterHandler(s_TypeRecord, kOnBeforeTransformParentChanged, &OnBeforeParent,
                             nullptr);
    registry.RegisterHandler(s_TypeRecord, kOnTransformParentChanged, &OnParent, nullptr);
    registry.RegisterHandler(s_TypeRecord, kOnTransformChildrenChanged, &OnChildren, nullptr);
}

void TransformTest::SetUp()
{
    CleanupObjectModel();
    InitializeObjectModel();
    RegisterAllEngineClasses();
    ClassRegistrationDescriptor probe;
    probe.fields.base = &Velta::Component::s_TypeRecord;
    probe.fields.factory = &ProduceInstanceOf<TransformProbe>;
    probe.fields.className = "TransformProbe";
    probe.fields.persistentTypeId = 92001;
    probe.record = &TransformProbe::s_TypeRecord;
    probe.initializeClass = &TransformProbe::InitializeClass;
    GetTypeRegistry()->Register(probe);
    StartRegisteredClasses();
    TransformEvents().clear();
}

void TransformTest::TearDown()
{
    TransformProbe::s_OnDeactivate = nullptr;
    GetMessageHandlerRegistry().Clear();
    DeleteAllObjects();
    GetTypeRegistry()->CleanupAllClasses();
    CleanupObjectModel();
}

Transform* TransformTest::MakeNode(const char* name, Transform* parent, bool probed)
{
    auto* gameObject = static_cast<GameObject*>(
        ProduceObject(GameObject::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->ResetToDefaults();
    gameObject->SetName(name);
    auto* transform = static_cast<Transform*>(
        ProduceObject(Transform::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    transform->ResetToDefaults();
    gameObject->AddComponentPair(*transform);
    if (probed)
        gameObject->AddComponentPair(*static_cast<TransformProbe*>(
            ProduceObject(TransformProbe::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault)));
    transform->EnsureHierarchy();
    if (parent != nullptr)
        transform->SetParent(parent, Transform::kLocalValuesStay);
    gameObject->ActivateAfterLoad(kAwakeAddedOrCloned);
    gameObject->Activate();
    TransformEvents().clear();
    return transform;
}
