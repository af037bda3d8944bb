#pragma once

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/ClassRegistrationDescriptor.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Collision2D.h"
#include "Runtime/Physics2D/Physics2DClassRegistration.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DMessages.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/World2D.h"
#include "tests/Runtime/Objects/RegisteredClassesStartup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A component that records the 2D contact and trigger messages its game object receives.
class ContactProbe2D : public Velta::Component
{
public:
    static TypeRecord s_TypeRecord;
    ContactProbe2D(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

    struct Received
    {
        std::string message;
        Collider2D* other = nullptr;
        Vector2f normal;
        int points = 0;
    };

    static void Record(Object* receiver, const char* message, MessageData& data, bool collision)
    {
        Received entry;
        entry.message = message;
        if (collision)
        {
            const auto* report = data.GetData<const Collision2D*>();
            entry.other = report->OtherCollider();
            entry.points = report->ContactPointCount();
            if (!report->records.empty())
                entry.normal = Vector2f(report->records[0].normal.x * report->Sign(),
                                        report->records[0].normal.y * report->Sign());
        }
        else
            entry.other = data.GetData<Collider2D*>();
        static_cast<ContactProbe2D*>(receiver)->received.push_back(entry);
    }
    static void InitializeClass()
    {
        MessageHandlerRegistry& registry = GetMessageHandlerRegistry();
        registry.RegisterHandler(
            s_TypeRecord, kOnCollisionEnter2D,
            [](Object* o, std::int32_t, MessageData& d) { Record(o, "enter", d, true); }, nullptr);
        registry.RegisterHandler(
            s_TypeRecord, kOnCollisionStay2D,
            [](Object* o, std::int32_t, MessageData& d) { Record(o, "stay", d, true); }, nullptr);
        registry.RegisterHandler(
            s_TypeRecord, kOnCollisionExit2D,
            [](Object* o, std::int32_t, MessageData& d) { Record(o, "exit", d, true); }, nullptr);
        registry.RegisterHandler(
            s_TypeRecord, kOnTriggerEnter2D,
            [](Object* o, std::int32_t, MessageData& d) { Record(o, "trigger enter", d, false); },
            nullptr);
        registry.RegisterHandler(
            s_TypeRecord, kOnTriggerStay2D,
            [](Object* o, std::int32_t, MessageData& d) { Record(o, "trigger stay", d, false); },
            nullptr);
        registry.RegisterHandler(
            s_TypeRecord, kOnTriggerExit2D,
            [](Object* o, std::int32_t, MessageData& d) { Record(o, "trigger exit", d, false); },
            nullptr);
    }

    int Count(const std::string& message) const
    {
        int count = 0;
        for (const Received& entry : received)
            count += entry.message == message;
        return count;
    }

    std::vector<Received> received;

protected:
    ~ContactProbe2D() override = default;
};
inline TypeRecord ContactProbe2D::s_TypeRecord;

// The 2D classes registered and started (which builds the world), the module's manager, the
// settings in their slot; game objects are placed before they activate.
class Physics2DSceneFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterAllEngineClasses();
        RegisterPhysics2DClasses();
        RegisterMoreClasses();
        ClassRegistrationDescriptor probe = DescribeClass<ContactProbe2D>(
            &Velta::Component::s_TypeRecord, &ProduceInstanceOf<ContactProbe2D>, "ContactProbe2D",
            91950);
        probe.initializeClass = &ContactProbe2D::InitializeClass;
        GetTypeRegistry()->Register(probe);
        StartRegisteredClasses();
        InitializePhysics2DModuleInterface();
        m_Settings = static_cast<Physics2DSettings*>(
            ProduceObject(Physics2DSettings::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
        m_Settings->ResetToDefaults();
        SetManagerInSlot(kPhysics2DSettingsSlot, m_Settings);
        m_Settings->ActivateAfterLoad(0);
    }
    void TearDown() override
    {
        for (GameObject* gameObject : m_Objects)
            DestroyGameObjectHierarchy(*gameObject);
        SetManagerInSlot(kPhysics2DSettingsSlot, nullptr);
        DeleteObjectAndFree(m_Settings);
        CleanupPhysics2DModuleInterface();
        GetMessageHandlerRegistry().Clear();
        GetTypeRegistry()->CleanupAllClasses();
        CleanupObjectModel();
    }

    // For fixtures that need classes of other modules too.
    virtual void RegisterMoreClasses() {}

    GameObject& Make(const char* name, const Vector3f& position, const char* first,
                     const char* second = nullptr, const char* third = nullptr,
                     const char* fourth = nullptr)
    {
        GameObject* gameObject = CreateGameObjectWithHideFlags(name, false, 0, "Transform", first,
                                                               second, third, fourth, nullptr);
        TransformOf(*gameObject).SetWorldPosition(position);
        m_Objects.push_back(gameObject);
        return *gameObject;
    }
    template <class T>
    static T& Get(GameObject& gameObject)
    {
        return *gameObject.QueryComponent<T>();
    }
    static Transform& TransformOf(GameObject& gameObject)
    {
        return *static_cast<Transform*>(gameObject.QueryTransform());
    }
    static Physics2DManager& Manager() { return *GetPhysics2DManager(); }

    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            GetFixedBehaviourManager().IntegrateLists();
            GetFixedBehaviourManager().Update();
            Manager().Simulate();
        }
    }

    Physics2DSettings* m_Settings = nullptr;
    std::vector<GameObject*> m_Objects;
};
