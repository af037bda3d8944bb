#pragma once

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GI/RendererCullingScene.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshClassRegistration.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Meshes/Renderers/MeshFilter.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Meshes/Renderers/RendererClassRegistration.h"
#include "Runtime/Meshes/Renderers/RendererSceneManager.h"
#include "Runtime/Meshes/Renderers/SortingGroupManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "tests/Runtime/Objects/RegisteredClassesStartup.h"

#include <gtest/gtest.h>

#include <vector>

// The renderer classes started as the engine starts them, a null device, and game objects and
// meshes that are freed after the test.
class RendererSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (GetGfxDevicePointer() == nullptr)
        {
            SetGfxDevice(&m_Device);
            m_OwnsDevice = true;
        }
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterAllEngineClasses();
        RegisterMeshClasses();
        RegisterExtraClasses();
        RegisterRendererClasses();
        StartRegisteredClasses();
    }

    void TearDown() override
    {
        for (GameObject* gameObject : m_GameObjects)
            DestroyGameObjectHierarchy(*gameObject);
        m_GameObjects.clear();
        for (Object* object : m_Assets)
            DeleteObjectAndFree(object);
        m_Assets.clear();
        GetSortingGroupManager().Clear();
        GetMessageHandlerRegistry().Clear();
        GetTypeRegistry()->CleanupAllClasses();
        CleanupObjectModel();
        CleanupMeshVertexFormatManager();
        if (m_OwnsDevice)
            SetGfxDevice(nullptr);
    }

    virtual void RegisterExtraClasses() {}

    GameObject& Make(const char* name, const Vector3f& position, const char* first = nullptr,
                     const char* second = nullptr, const char* third = nullptr,
                     bool activate = true)
    {
        GameObject* gameObject = CreateGameObjectWithHideFlags(name, activate, 0, "Transform", first,
                                                               second, third, nullptr);
        TransformOf(*gameObject).SetWorldPosition(position);
        m_GameObjects.push_back(gameObject);
        return *gameObject;
    }
    static Transform& TransformOf(GameObject& gameObject)
    {
        return *static_cast<Transform*>(gameObject.QueryTransform());
    }
    template <class T>
    static T& Get(GameObject& gameObject)
    {
        return *gameObject.QueryComponent<T>();
    }

    Mesh* MakeMesh()
    {
        Object* object = ProduceObject(Mesh::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        m_Assets.push_back(object);
        return static_cast<Mesh*>(object);
    }
    // A box of the given centre and half size as eight vertices and twelve triangles, split in
    // two sub-meshes of six triangles each.
    Mesh* MakeBox(const Vector3f& centre, const Vector3f& half, int subMeshes = 1);

    void PrepareForCulling()
    {
        GetRendererSceneManager().PrepareForCulling(GetRendererCullingScene());
    }

    GfxDeviceNull m_Device;
    bool m_OwnsDevice = false;
    std::vector<GameObject*> m_GameObjects;
    std::vector<Object*> m_Assets;
};

inline Mesh* RendererSceneTest::MakeBox(const Vector3f& centre, const Vector3f& half,
                                        int subMeshes)
{
    Mesh* mesh = MakeMesh();
    std::vector<float> positions;
    for (int i = 0; i < 8; ++i)
    {
        positions.push_back(centre.x + ((i & 1) ? half.x : -half.x));
        positions.push_back(centre.y + ((i & 2) ? half.y : -half.y));
        positions.push_back(centre.z + ((i & 4) ? half.z : -half.z));
    }
    mesh->SetVertices(positions.data(), 8);
    const std::uint32_t triangles[] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                       2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    if (subMeshes == 1)
    {
        mesh->SetTriangles(triangles, 36, 0, kPrimitiveTriangles, true);
        return mesh;
    }
    mesh->SetSubMeshCount(std::uint32_t(subMeshes), false);
    const std::uint32_t per = 36 / std::uint32_t(subMeshes) / 3 * 3;
    for (int s = 0; s < subMeshes; ++s)
        mesh->SetTriangles(triangles + s * per, per, std::uint32_t(s), kPrimitiveTriangles, true);
    return mesh;
}
