#pragma once

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Meshes/MeshClassRegistration.h"
#include "Runtime/Meshes/Renderers/RendererClassRegistration.h"
#include "Runtime/Physics3D/PhysicsClassRegistration.h"
#include "Runtime/Physics3D/PhysicsManager.h"
#include "tests/Runtime/Objects/RegisteredClassesStartup.h"

#include <gtest/gtest.h>

#include <vector>

// The physics classes registered, a physics manager in its slot, and game objects made at a
// pose before they activate; each fixed step runs the fixed-update behaviours, then physics.
class PhysicsSceneFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterAllEngineClasses();
        RegisterPhysicsClasses();
        RegisterMeshClasses();
        RegisterRendererClasses();
        RegisterTestClasses();
        StartRegisteredClasses();
        m_Manager = static_cast<PhysicsManager*>(
            ProduceObject(PhysicsManager::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
        SetManagerInSlot(kPhysicsManagerSlot, m_Manager);
        m_Manager->ActivateAfterLoad(0);
    }
    void TearDown() override
    {
        for (GameObject* gameObject : m_Objects)
            DestroyGameObjectHierarchy(*gameObject);
        SetManagerInSlot(kPhysicsManagerSlot, nullptr);
        DeleteObjectAndFree(m_Manager);
        GetMessageHandlerRegistry().Clear();
        GetTypeRegistry()->CleanupAllClasses();
        CleanupObjectModel();
    }

    // Components of a test that must be registered with the engine's classes.
    virtual void RegisterTestClasses() {}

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

    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            GetFixedBehaviourManager().IntegrateLists();
            GetFixedBehaviourManager().Update();
            m_Manager->FixedUpdate();
        }
    }

    PhysicsManager* m_Manager = nullptr;
    std::vector<GameObject*> m_Objects;
};
