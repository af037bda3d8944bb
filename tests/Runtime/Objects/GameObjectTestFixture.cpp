#include "GameObjectTestFixture.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "tests/Runtime/Objects/RegisteredClassesStartup.h"

TypeRecord TestProbe::s_TypeRecord;
TypeRecord TestBehaviour::s_TypeRecord;
std::function<void(TestProbe&)> TestProbe::s_OnDeactivate;

std::vector<std::string>& TestEvents()
{
    static std::vector<std::string> events;
    return events;
}

namespace
{
void OnLayersChanged(Object* receiver, std::int32_t, MessageData&)
{
    ++static_cast<TestProbe*>(receiver)->m_LayersChanged;
}

void OnDidAdd(Object* receiver, std::int32_t, MessageData& data)
{
    static_cast<TestProbe*>(receiver)->m_Added.push_back(data.GetData<Velta::Component*>());
}

void OnDidRemove(Object* receiver, std::int32_t, MessageData& data)
{
    static_cast<TestProbe*>(receiver)->m_Removed.push_back(data.GetData<Velta::Component*>());
}

void Register(TypeRecord& record, const TypeRecord* base, ObjectFactoryFunction factory,
              const char* name, std::int32_t id, bool isAbstract = false,
              ClassHookFunction initialize = nullptr)
{
    ClassRegistrationDescriptor descriptor =
        DescribeClass(record, base, isAbstract ? &ProduceNothing : factory, name, id);
    descriptor.fields.isAbstract = isAbstract;
    descriptor.initializeClass = initialize;
    GetTypeRegistry()->Register(descriptor);
}

template <class T, class Base>
void RegisterClass(const char* name, std::int32_t id, bool isAbstract = false)
{
    Register(T::s_TypeRecord, &Base::s_TypeRecord, &ProduceInstanceOf<T>, name, id, isAbstract);
}

void RegisterTestClasses()
{
    using Velta::Component;
    Register(TestProbe::s_TypeRecord, &Component::s_TypeRecord, &ProduceInstanceOf<TestProbe>,
             "TestProbe", 91001, false, &TestProbe::InitializeClass);
    RegisterClass<TestBehaviour, Behaviour>("TestBehaviour", 91002);
    RegisterClass<RigidbodyComponent, Component>("Rigidbody", 54);
    RegisterClass<Rigidbody2DComponent, Component>("Rigidbody2D", 50);
    RegisterClass<ColliderComponent, Component>("Collider", 56, true);
    RegisterClass<BoxColliderComponent, ColliderComponent>("BoxCollider", 65);
    RegisterClass<JointComponent, Component>("Joint", 57, true);
    RegisterClass<HingeJointComponent, JointComponent>("HingeJoint", 59);
    RegisterClass<RendererComponent, Component>("Renderer", 25, true);
    RegisterClass<MeshRendererComponent, RendererComponent>("MeshRenderer", 23);
    RegisterClass<MeshFilterComponent, Component>("MeshFilter", 33);
    RegisterClass<TextMeshComponent, Component>("TextMesh", 102);
    RegisterClass<AudioBehaviourComponent, TestBehaviour>("AudioBehaviour", 180, true);
    RegisterClass<AudioSourceComponent, AudioBehaviourComponent>("AudioSource", 82);
    RegisterClass<AudioListenerComponent, AudioBehaviourComponent>("AudioListener", 81);
    RegisterClass<AudioLowPassFilterComponent, TestBehaviour>("AudioLowPassFilter", 91);
    RegisterClass<Effector2DComponent, TestBehaviour>("Effector2D", 251, true);
    RegisterClass<AreaEffector2DComponent, Effector2DComponent>("AreaEffector2D", 252);
    RegisterClass<PointEffector2DComponent, Effector2DComponent>("PointEffector2D", 254);
    RegisterClass<CanvasComponent, TestBehaviour>("Canvas", 223);
}

void DeleteAllObjects()
{
    std::vector<Object*> objects;
    CollectObjectsOfTypeRecord(Object::s_TypeRecord, objects, false);
    for (Object* object : objects)
        DeleteObjectAndFree(object);
}
} // namespace

void TestProbe::InitializeClass()
{
    MessageHandlerRegistry& registry = GetMessageHandlerRegistry();
    registry.RegisterHandler(s_TypeRecord, kOnLayersChanged, &OnLayersChanged, nullptr);
    registry.RegisterHandler(s_TypeRecord, kOnDidAddComponent, &OnDidAdd,
                             &Velta::Component::s_TypeRecord);
    registry.RegisterHandler(s_TypeRecord, kOnDidRemoveComponent, &OnDidRemove,
                             &Velta::Component::s_TypeRecord);
}

void GameObjectTest::SetUp()
{
    CleanupObjectModel();
    InitializeObjectModel();
    RegisterAllEngineClasses();
    RegisterTestClasses();
    StartRegisteredClasses();
    DestroyComponentRuleTables();
    TestEvents().clear();
}

void GameObjectTest::TearDown()
{
    TestProbe::s_OnDeactivate = nullptr;
    GetMessageHandlerRegistry().Clear();
    DeleteAllObjects();
    GetTypeRegistry()->CleanupAllClasses();
    DestroyComponentRuleTables();
    CleanupObjectModel();
}

GameObject* GameObjectTest::MakeGameObject(const char* name, bool active)
{
    GameObject* gameObject = static_cast<GameObject*>(
        ProduceObject(GameObject::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->ResetToDefaults();
    gameObject->SetName(name);
    gameObject->ActivateAfterLoad(kAwakeAddedOrCloned);
    if (active)
        gameObject->Activate();
    return gameObject;
}

Transform* GameObjectTest::AddTransform(GameObject& gameObject, GameObject* parent)
{
    Transform* transform = Make<Transform>();
    transform->ResetToDefaults();
    gameObject.InsertComponentPairAtFront(*transform);
    transform->EnsureHierarchy();
    if (parent != nullptr)
        transform->SetParent(static_cast<Transform*>(parent->QueryTransform()),
                             Transform::kLocalValuesStay);
    return transform;
}

std::vector<std::string> GameObjectTest::ComponentClassNames(const GameObject& gameObject)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        const ComponentPair& pair = gameObject.GetComponentPairAt(i);
        names.push_back(pair.component != nullptr ? pair.component->GetClassName() : "null");
    }
    return names;
}

Object* GameObjectTest::ProduceBaseObject(const TypeRecord& record)
{
    return ProduceObject(record, 0, kMemBaseObject, kCreateObjectDefault);
}
