#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/Transform/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A component with one object reference and one value, serialized in every stream kind.
class LinkComponent : public Velta::Component
{
public:
    static TypeRecord s_TypeRecord;

    LinkComponent(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;

    PPtr<Object> m_Target;
    float m_Value = 0.0f;
    // A text long enough to make the serialized data span several blocks.
    basic_string m_Text;

protected:
    ~LinkComponent() override = default;
};

// A behaviour that counts how often it joined its managers.
class CountingBehaviour : public Behaviour
{
public:
    static TypeRecord s_TypeRecord;

    CountingBehaviour(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void AddToManager() override { ++m_AddCount; }
    void RemoveFromManager() override { --m_AddCount; }

    int m_AddCount = 0;

protected:
    ~CountingBehaviour() override = default;
};

// A level manager class, registered under the name of one of the four level-manager slots.
template <int kSlot>
class TestLevelManager : public LevelGameManager
{
public:
    static TypeRecord s_TypeRecord;

    TestLevelManager(MemLabelIdentifier label, ObjectCreationMode mode)
        : LevelGameManager(label, mode)
    {
    }
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    const char* GetName() const override { return m_Name.c_str(); }
    void SetName(const char* name) override { m_Name = name; }

    std::string m_Name;

protected:
    ~TestLevelManager() override = default;
};

template <int kSlot>
TypeRecord TestLevelManager<kSlot>::s_TypeRecord;

using TestRenderSettings = TestLevelManager<26>;

// A fresh object model with the engine and transform classes, the test classes above, the
// level-manager slots resolved and, when asked, a scene manager.
class SceneTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A game object with a transform under parent (local values kept), awake and active.
    Transform* MakeNode(const char* name, Transform* parent = nullptr, bool active = true,
                        const TypeRecord& transformClass = Transform::s_TypeRecord);
    template <class T>
    T* AddComponent(Transform& node)
    {
        auto* component = static_cast<T*>(
            ProduceObject(T::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        node.GetGameObject()->AddComponentPair(*component);
        component->ActivateAfterLoad(kAwakeAddedOrCloned);
        return component;
    }
    // The names of the roots from the front of the scene's list.
    static std::vector<std::string> RootNames(const VeltaScene& scene);
    // The names of the transforms of a tree, depth first from root.
    static std::vector<std::string> TreeNames(const Transform& root);

    bool m_WithSceneManager = true;
};

inline void ExpectNearPosition(const Vector3f& actual, const Vector3f& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}
