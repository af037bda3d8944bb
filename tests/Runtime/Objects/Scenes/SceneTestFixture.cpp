#include "SceneTestFixture.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ClassRegistrationDescriptor.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Objects/Transform/RectTransformClassRegistration.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "tests/Runtime/Objects/RegisteredClassesStartup.h"
#include "tests/Runtime/Objects/Transform/LiveTransformNode.h"

TypeRecord LinkComponent::s_TypeRecord;
TypeRecord CountingBehaviour::s_TypeRecord;

namespace
{
template <class TransferFunction>
void TransferLink(LinkComponent& link, TransferFunction& transfer)
{
    transfer.Transfer(link.m_Target, "m_Target");
    transfer.Transfer(link.m_Value, "m_Value");
    transfer.Transfer(link.m_Text, "m_Text");
}

template <class T>
void Register(const TypeRecord* base, const char* name, std::int32_t id)
{
    GetTypeRegistry()->Register(
        DescribeClass(T::s_TypeRecord, base, &ProduceInstanceOf<T>, name, id));
}

void DeleteAllObjects()
{
    std::vector<Object*> objects;
    CollectObjectsOfTypeRecord(Object::s_TypeRecord, objects, false);
    for (Object* object : objects)
        DeleteObjectAndFree(object);
}
} // namespace

void LinkComponent::TransferWrite(StreamWriteTransfer& transfer)
{
    Component::TransferWrite(transfer);
    TransferLink(*this, transfer);
}

void LinkComponent::TransferRead(StreamReadTransfer& transfer)
{
    Component::TransferRead(transfer);
    TransferLink(*this, transfer);
}

void LinkComponent::TransferRemapReferences(ReferenceRemapTransfer& transfer)
{
    Component::TransferRemapReferences(transfer);
    TransferLink(*this, transfer);
}

void SceneTest::SetUp()
{
    CleanupObjectModel();
    InitializeObjectModel();
    RegisterAllEngineClasses();
    if (FindTypeByName("RectTransform") == nullptr)
        RegisterRectTransformClasses();
    Register<LinkComponent>(&Velta::Component::s_TypeRecord, "LinkComponent", 93001);
    Register<CountingBehaviour>(&Behaviour::s_TypeRecord, "CountingBehaviour", 93002);
    Register<TestRenderSettings>(&LevelGameManager::s_TypeRecord, "RenderSettings", 93003);
    StartRegisteredClasses();
    ResolveManagerTypeRecords();
    if (m_WithSceneManager)
        CreateRuntimeSceneManager();
}

void SceneTest::TearDown()
{
    DestroyRuntimeSceneManager();
    GetMessageHandlerRegistry().Clear();
    DeleteAllObjects();
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        SetManagerInSlot(slot, nullptr);
    ResolveManagerTypeRecords();
    GetTypeRegistry()->CleanupAllClasses();
    CleanupObjectModel();
}

Transform* SceneTest::MakeNode(const char* name, Transform* parent, bool active,
                               const TypeRecord& transformClass)
{
    return MakeLiveNode(name, parent, active, transformClass);
}

std::vector<std::string> SceneTest::RootNames(const VeltaScene& scene)
{
    std::vector<std::string> names;
    const SceneRootList& roots = scene.GetRoots();
    for (const SceneRootLink* link = roots.First(); link != roots.End(); link = link->next)
        names.push_back(link->transform->GetName());
    return names;
}

std::vector<std::string> SceneTest::TreeNames(const Transform& root)
{
    std::vector<std::string> names{root.GetName()};
    for (std::size_t i = 0; i < root.GetChildCount(); ++i)
        for (const std::string& name : TreeNames(*root.GetChild(i)))
            names.push_back(name);
    return names;
}

