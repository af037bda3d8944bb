#pragma once

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/ComponentMessages.h"
#include "Runtime/Objects/ComponentRuleTables.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectClassRegistration.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/ObjectMessages.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/TransformHierarchyHooks.h"
#include "Runtime/Objects/TypeRegistry.h"

#include <gtest/gtest.h>

#include "Runtime/Objects/Transform/RectTransform.h"
#include <functional>

#include <string>
#include <vector>

// What the test components saw, in order: "<name>:<event>".
std::vector<std::string>& TestEvents();

// The canvas transform of the component rules.
using TestRectTransform = UI::RectTransform;

// A component that records its notifications and handles the object model's messages.
class TestProbe : public Velta::Component
{
public:
    static TypeRecord s_TypeRecord;
    static std::function<void(TestProbe&)> s_OnDeactivate;

    TestProbe(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

    void ActivateAfterLoad(std::int32_t awakeMode) override
    {
        Record("awake" + std::to_string(awakeMode));
    }
    void Deactivate(std::int32_t kind) override
    {
        Record("deactivate" + std::to_string(kind));
        if (s_OnDeactivate)
            s_OnDeactivate(*this);
    }
    void WillDestroy() override { Record("willDestroy"); }
    std::uint32_t TransformChangeInterestMask() const override { return m_Interest; }
    void ApplyTransformChangeInterest(std::uint32_t mask) override
    {
        Record("interest" + std::to_string(mask));
    }

    void Record(const std::string& event) const
    {
        TestEvents().push_back(std::string(m_Label) + ":" + event);
    }

    static void InitializeClass();

    const char* m_Label = "probe";
    std::uint32_t m_Interest = 0;
    int m_LayersChanged = 0;
    std::vector<Velta::Component*> m_Added;
    std::vector<Velta::Component*> m_Removed;

protected:
    ~TestProbe() override = default;
};

// A behaviour that joins the update manager under its key and records its passes.
class TestBehaviour : public Behaviour
{
public:
    static TypeRecord s_TypeRecord;

    TestBehaviour(MemLabelIdentifier label, ObjectCreationMode mode)
        : Behaviour(label, mode), m_Node(this), m_FixedNode(this)
    {
    }
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

    void RunUpdate() override
    {
        TestEvents().push_back(std::string(m_Label) + ":update");
        if (m_OnUpdate)
            m_OnUpdate();
    }
    void RunFixedUpdate() override { TestEvents().push_back(std::string(m_Label) + ":fixed"); }
    void AddToManager() override
    {
        ++m_AddCount;
        GetBehaviourManager().AddBehaviour(m_Node, m_Key);
        if (m_JoinsFixed)
            GetFixedBehaviourManager().AddBehaviour(m_FixedNode, m_Key);
    }
    void RemoveFromManager() override
    {
        ++m_RemoveCount;
        GetBehaviourManager().RemoveBehaviour(m_Node);
        GetFixedBehaviourManager().RemoveBehaviour(m_FixedNode);
    }

    const char* m_Label = "behaviour";
    std::int32_t m_Key = 0;
    bool m_JoinsFixed = false;
    int m_AddCount = 0;
    int m_RemoveCount = 0;
    std::function<void()> m_OnUpdate;
    BehaviourListNode m_Node;
    BehaviourListNode m_FixedNode;

protected:
    ~TestBehaviour() override = default;
};

// Plain classes that carry the names the component rules know.
template <int kId, class Base = Velta::Component>
class RuleComponent : public Base
{
public:
    static TypeRecord s_TypeRecord;

    RuleComponent(MemLabelIdentifier label, ObjectCreationMode mode) : Base(label, mode) {}
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

protected:
    ~RuleComponent() override = default;
};

template <int kId, class Base>
TypeRecord RuleComponent<kId, Base>::s_TypeRecord;

// The rules' classes, with their bases as the engine has them.
using RigidbodyComponent = RuleComponent<1>;
using Rigidbody2DComponent = RuleComponent<2>;
using ColliderComponent = RuleComponent<3>;
using BoxColliderComponent = RuleComponent<4, ColliderComponent>;
using JointComponent = RuleComponent<5>;
using HingeJointComponent = RuleComponent<6, JointComponent>;
using RendererComponent = RuleComponent<7>;
using MeshRendererComponent = RuleComponent<8, RendererComponent>;
using MeshFilterComponent = RuleComponent<9>;
using TextMeshComponent = RuleComponent<10>;
using AudioBehaviourComponent = RuleComponent<11, TestBehaviour>;
using AudioSourceComponent = RuleComponent<12, AudioBehaviourComponent>;
using AudioListenerComponent = RuleComponent<13, AudioBehaviourComponent>;
using AudioLowPassFilterComponent = RuleComponent<14, TestBehaviour>;
using Effector2DComponent = RuleComponent<15, TestBehaviour>;
using AreaEffector2DComponent = RuleComponent<16, Effector2DComponent>;
using PointEffector2DComponent = RuleComponent<17, Effector2DComponent>;
using CanvasComponent = RuleComponent<18, TestBehaviour>;

// A fresh object model with the engine classes (the transform among them), the test classes,
// the message bits and the class hooks installed.
class GameObjectTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    GameObject* MakeGameObject(const char* name = "Thing", bool active = true);
    // A new object of the class, labelled kMemBaseObject.
    static Object* ProduceBaseObject(const TypeRecord& record);
    template <class T>
    T* AddTo(GameObject& gameObject)
    {
        T* component = static_cast<T*>(ProduceBaseObject(T::s_TypeRecord));
        gameObject.AddComponentPair(*component);
        return component;
    }
    template <class T>
    T* Make()
    {
        return static_cast<T*>(ProduceBaseObject(T::s_TypeRecord));
    }
    // A transform at the front of the game object, under the parent's transform (local values
    // kept) when a parent is given.
    Transform* AddTransform(GameObject& gameObject, GameObject* parent = nullptr);
    // The class names of the game object's components, in list order.
    static std::vector<std::string> ComponentClassNames(const GameObject& gameObject);
};
