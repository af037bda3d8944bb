#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Thrown.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshClassRegistration.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Meshes/Renderers/MeshFilter.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Meshes/Renderers/RendererClassRegistration.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/InternalCalls/MeshInternalCalls.h"
#include "Runtime/Scripting/InternalCalls/RendererInternalCalls.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingArray.h"
#include "Runtime/Scripting/ScriptingObjectFields.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"

#include <cstring>
#include <vector>

// The Mesh calls that move script arrays and the Renderer family, called as scripts call them.
namespace
{
class MeshRendererApiTest : public ScriptingBridgeTest
{
protected:
    void SetUp() override
    {
        if (GetGfxDevicePointer() == nullptr)
        {
            SetGfxDevice(&m_Device);
            m_OwnsDevice = true;
        }
        ScriptingBridgeTest::SetUp();
    }
    void TearDown() override
    {
        m_Wrappers.clear();
        for (GameObject* gameObject : m_GameObjects)
            DestroyGameObjectHierarchy(*gameObject);
        for (Object* object : m_Objects)
            DeleteObjectAndFree(object);
        ScriptingBridgeTest::TearDown();
        // The renderer classes' message hooks would otherwise outlive the suite.
        GetMessageHandlerRegistry().Clear();
        CleanupMeshVertexFormatManager();
        if (m_OwnsDevice)
            SetGfxDevice(nullptr);
    }
    void RegisterFixtureClasses() override
    {
        RegisterMeshClasses();
        RegisterRendererClasses();
    }

    ScriptingObject* Wrapped(Object* native)
    {
        ScriptingObjectPtr script = ScriptingObjectNew(GetCoreScriptingClasses().object);
        BindManagedWrapper(script.Get(), native);
        m_Wrappers.push_back(script);
        return script.Get();
    }
    Mesh& MakeMesh()
    {
        Object* mesh = ProduceObject(Mesh::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(mesh);
        return *static_cast<Mesh*>(mesh);
    }
    Material* MakeMaterial()
    {
        auto* shader = static_cast<Shader*>(
            ProduceObject(Shader::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(shader);
        Material* material = Material::CreateWithShader(shader, 0);
        m_Objects.push_back(material);
        return material;
    }
    template <class T>
    ScriptingObjectPtr ValueArray(const ScriptingClass* elementClass, const std::vector<T>& values)
    {
        ScriptingObjectPtr array = ScriptingArrayNew(elementClass, std::int32_t(values.size()));
        if (!values.empty())
            std::memcpy(ScriptingArrayElementAddress(array.Get(), 0), values.data(),
                        values.size() * sizeof(T));
        m_Wrappers.push_back(array);
        return array;
    }
    // Positions of a unit quad in the z = 0 plane.
    ScriptingObjectPtr QuadPositions()
    {
        return ValueArray(GetCoreScriptingClasses().vector3,
                          std::vector<Vector3f>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    }

    GfxDeviceNull m_Device;
    bool m_OwnsDevice = false;
    std::vector<ScriptingObjectPtr> m_Wrappers;
    std::vector<Object*> m_Objects;
    std::vector<GameObject*> m_GameObjects;
};
} // namespace

TEST_F(MeshRendererApiTest, ChannelsGoInFromArraysAndComeBackConverted)
{
    Mesh& mesh = MakeMesh();
    ScriptingObject* self = Wrapped(&mesh);
    const ScriptingObjectPtr positions = QuadPositions();
    Mesh_SetArrayForChannelImpl(self, kVertexChannelPosition, 0, 3, positions.Get(), 4);
    ASSERT_EQ(mesh.GetVertexCount(), 4u);

    // Read back as 3- and 2-float vectors; dimension 1 gives no array.
    const ScriptingObjectPtr read3 =
        Mesh_GetAllocArrayFromChannelImpl(self, kVertexChannelPosition, 0, 3);
    ASSERT_EQ(ScriptingArrayLength(read3.Get()), 4);
    EXPECT_EQ(static_cast<Vector3f*>(ScriptingArrayElementAddress(read3.Get(), 3))[0],
              Vector3f(1, 1, 0));
    const ScriptingObjectPtr read2 =
        Mesh_GetAllocArrayFromChannelImpl(self, kVertexChannelPosition, 0, 2);
    ASSERT_EQ(ScriptingArrayLength(read2.Get()), 4);
    EXPECT_EQ(static_cast<Vector2f*>(ScriptingArrayElementAddress(read2.Get(), 1))[0],
              Vector2f(1, 0));
    EXPECT_EQ(Mesh_GetAllocArrayFromChannelImpl(self, kVertexChannelPosition, 0, 1).Get(),
              nullptr);

    // 4-byte colours in, float colours out.
    const ScriptingObjectPtr colours = ValueArray(
        GetCoreScriptingClasses().color32,
        std::vector<std::uint32_t>{0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu});
    Mesh_SetArrayForChannelImpl(self, kVertexChannelColor, 1, 4, colours.Get(), 4);
    EXPECT_TRUE(Mesh_HasChannel(self, kVertexChannelColor));
    const ScriptingObjectPtr floats = Mesh_GetAllocArrayFromChannelImpl(self, kVertexChannelColor, 0, 4);
    ASSERT_EQ(ScriptingArrayLength(floats.Get()), 4);
    const float* first = static_cast<const float*>(ScriptingArrayElementAddress(floats.Get(), 0));
    EXPECT_EQ(first[0], 1.0f);
    EXPECT_EQ(first[1], 0.0f);
    EXPECT_EQ(first[3], 1.0f);
}

TEST_F(MeshRendererApiTest, SecondUVsIgnoreDimensionOneAndANullArrayRemovesThem)
{
    Mesh& mesh = MakeMesh();
    ScriptingObject* self = Wrapped(&mesh);
    Mesh_SetArrayForChannelImpl(self, kVertexChannelPosition, 0, 3, QuadPositions().Get(), 4);
    const ScriptingObjectPtr uvs = ValueArray(
        GetCoreScriptingClasses().vector2, std::vector<Vector2f>{{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    Mesh_SetArrayForChannelImpl(self, kVertexChannelTexCoord1, 0, 1, uvs.Get(), 4);
    EXPECT_FALSE(Mesh_HasChannel(self, kVertexChannelTexCoord1));
    Mesh_SetArrayForChannelImpl(self, kVertexChannelTexCoord1, 0, 2, uvs.Get(), 4);
    EXPECT_TRUE(Mesh_HasChannel(self, kVertexChannelTexCoord1));
    Mesh_SetArrayForChannelImpl(self, kVertexChannelTexCoord1, 0, 2, nullptr, 0);
    EXPECT_FALSE(Mesh_HasChannel(self, kVertexChannelTexCoord1));
    EXPECT_FALSE(Mesh_HasChannel(self, -1));
}

TEST_F(MeshRendererApiTest, TrianglesOfTheWholeMeshMakeOneSubMeshAndReadBack)
{
    Mesh& mesh = MakeMesh();
    ScriptingObject* self = Wrapped(&mesh);
    Mesh_SetArrayForChannelImpl(self, kVertexChannelPosition, 0, 3, QuadPositions().Get(), 4);
    mesh.SetSubMeshCount(3, false);
    const std::vector<std::int32_t> indices{0, 2, 1, 1, 2, 3, 9};
    const ScriptingObjectPtr array = ValueArray(GetCorlibTypes().int32, indices);
    EXPECT_TRUE(Mesh_SetTrianglesImpl(self, -1, array.Get(), 6, true));
    EXPECT_EQ(mesh.GetSubMeshCount(), 1u);
    const ScriptingObjectPtr triangles = Mesh_GetTrianglesImpl(self, -1);
    ASSERT_EQ(ScriptingArrayLength(triangles.Get()), 6);
    EXPECT_EQ(static_cast<std::int32_t*>(ScriptingArrayElementAddress(triangles.Get(), 5))[0], 3);
    EXPECT_EQ(ScriptingArrayLength(Mesh_GetIndicesImpl(self, 0).Get()), 6);

    // Seven indices, one out of the vertices: refused with the mesh's message, unchanged.
    ScopedLogCapture log;
    EXPECT_FALSE(Mesh_SetTrianglesImpl(self, 0, array.Get(), 7, true));
    EXPECT_TRUE(log.Contains("multiple of 3"));
    EXPECT_EQ(ScriptingArrayLength(Mesh_GetTrianglesImpl(self, 0).Get()), 6);
}

TEST_F(MeshRendererApiTest, ListBackingArrayIsTheListsFirstField)
{
    const ScriptingObjectPtr items = QuadPositions();
    ScriptingObjectPtr list = ScriptingObjectNew(GetCoreScriptingClasses().object);
    m_Wrappers.push_back(list);
    // A stand-in with the list's layout: the item array in the first field.
    SetScriptingObjectFirstField<ScriptingObject*>(list.Get(), items.Get());
    EXPECT_EQ(Mesh_ExtractArrayFromList(list.Get()).Get(), items.Get());
    SetScriptingObjectFirstField<ScriptingObject*>(list.Get(), nullptr);
    EXPECT_EQ(Mesh_ExtractArrayFromList(nullptr).Get(), nullptr);
}

TEST_F(MeshRendererApiTest, InternalCreateBindsANewActiveMesh)
{
    ScriptingObjectPtr script = ScriptingObjectNew(GetCoreScriptingClasses().object);
    m_Wrappers.push_back(script);
    Mesh_Internal_Create(script.Get());
    Object* native = ManagedObjectNativePointer(script.Get());
    ASSERT_NE(native, nullptr);
    EXPECT_TRUE(native->Is<Mesh>());
    EXPECT_NE(native->GetInstanceID(), 0);
    EXPECT_EQ(Mesh_get_vertexCount(script.Get()), 0);
    m_Objects.push_back(native);
}

TEST_F(MeshRendererApiTest, RendererMaterialsSortingAndTheFiltersMesh)
{
    GameObject* gameObject = CreateGameObjectWithHideFlags("Renderer", true, 0, "Transform",
                                                          "MeshFilter", "MeshRenderer", nullptr);
    m_GameObjects.push_back(gameObject);
    auto* renderer = gameObject->QueryComponent<MeshRenderer>();
    auto* filter = gameObject->QueryComponent<MeshFilter>();
    ScriptingObject* self = Wrapped(renderer);

    Material* first = MakeMaterial();
    Material* second = MakeMaterial();
    ScriptingObject* wrappers[] = {Wrapped(first), Wrapped(second)};
    const ScriptingObjectPtr materials =
        ScriptingArrayFromObjects(wrappers, 2, GetCoreScriptingClasses().object);
    Renderer_set_sharedMaterials(self, materials.Get());
    EXPECT_EQ(renderer->MaterialCount(), 2);
    const ScriptingObjectPtr read = Renderer_get_sharedMaterials(self);
    ASSERT_EQ(ScriptingArrayLength(read.Get()), 2);
    EXPECT_EQ(ManagedObjectNativePointer(ScriptingArrayGetReference(read.Get(), 1)), second);
    EXPECT_EQ(ManagedObjectNativePointer(Renderer_get_sharedMaterial(self).Get()), first);

    bool raised = false;
    try
    {
        Renderer_set_sharedMaterials(self, nullptr);
    }
    catch (const Quenix::Thrown<System::NullReferenceException>&)
    {
        raised = true;
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(renderer->MaterialCount(), 2);

    Renderer_set_sortingOrder(self, 7);
    EXPECT_EQ(Renderer_get_sortingOrder(self), 7);
    Renderer_set_enabled(self, false);
    EXPECT_FALSE(Renderer_get_enabled(self));
    EXPECT_FALSE(renderer->IsInScene());

    Mesh& mesh = MakeMesh();
    ScriptingObject* filterSelf = Wrapped(filter);
    MeshFilter_set_sharedMesh(filterSelf, Wrapped(&mesh));
    EXPECT_EQ(filter->GetSharedMesh(), &mesh);
    EXPECT_EQ(ManagedObjectNativePointer(MeshFilter_get_sharedMesh(filterSelf).Get()), &mesh);
    MeshFilter_set_mesh(filterSelf, nullptr);
    EXPECT_EQ(filter->GetSharedMesh(), nullptr);
}

// The out-of-bounds sub-mesh messages name the mesh, and a null or destroyed mesh logs them too
// without raising.
TEST_F(MeshRendererApiTest, BadSubmeshIndexMessagesLogEvenForAMissingMesh)
{
    ScriptingObject* live = Wrapped(&MakeMesh());
    for (ScriptingObject* self : {live, static_cast<ScriptingObject*>(nullptr)})
    {
        ScopedLogCapture capture;
        Mesh_PrintErrorBadSubmeshIndexTriangles(self);
        Mesh_PrintErrorBadSubmeshIndexIndices(self);
        EXPECT_TRUE(capture.Contains("Failed getting triangles. Submesh index is out of bounds."));
        EXPECT_TRUE(capture.Contains("Failed getting indices. Submesh index is out of bounds."));
    }
}
