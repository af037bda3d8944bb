#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshClassRegistration.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Meshes/Renderers/MeshFilter.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Meshes/Renderers/RendererClassRegistration.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "ScriptApi/VeltaEngine/Material.h"
#include "ScriptApi/VeltaEngine/Mesh.h"
#include "ScriptApi/VeltaEngine/MeshFilter.h"
#include "ScriptApi/VeltaEngine/Renderer.h"
#include "ScriptApi/VeltaEngine/SkinnedMeshRenderer.h"
#include "ScriptApi/VeltaEngine/Transform.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"
#include "tests/Support/RaisedScriptException.h"

#include <algorithm>
#include <string>
#include <vector>

// The Mesh script class builds engine meshes channel by channel and sub-mesh by sub-mesh; what
// the engine refuses is logged with its own texts and leaves the mesh as it was.
namespace
{
using namespace Quenix::Literals;
using Quenix::Ref;
using ScriptMesh = VeltaEngine::Mesh;
using Channel = VeltaEngine::Mesh::InternalShaderChannel;
using VeltaEngine::Color32;
using VeltaEngine::Vector2;
using VeltaEngine::Vector3;

const char* kBadTriangles = "Failed getting triangles. Submesh index is out of bounds.";
const char* kBadIndices = "Failed getting indices. Submesh index is out of bounds.";

class MeshScriptTest : public ScriptingBridgeTest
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
        for (GameObject* gameObject : m_GameObjects)
            DestroyGameObjectHierarchy(*gameObject);
        for (Object* object : m_Objects)
            DeleteObjectAndFree(object);
        m_Objects.clear();
        ScriptingBridgeTest::TearDown();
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

    Ref<ScriptMesh> NewMesh(const char* name = "Built")
    {
        Ref<ScriptMesh> mesh = ScriptMesh::Create();
        Object* native = ManagedObjectNativePointer(mesh.Get());
        m_Objects.push_back(native);
        native->SetName(name);
        return mesh;
    }
    static Mesh& NativeOf(const Ref<ScriptMesh>& mesh)
    {
        return *static_cast<Mesh*>(ManagedObjectNativePointer(mesh.Get()));
    }
    // A unit quad of two triangles.
    Ref<ScriptMesh> Quad()
    {
        Ref<ScriptMesh> mesh = NewMesh("Quad");
        mesh->set_vertexPositions(Quenix::Array<Vector3>::Of(
            {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(1, 1, 0)}));
        mesh->set_triangles(Quenix::Array<std::int32_t>::Of({0, 1, 2, 2, 1, 3}));
        return mesh;
    }

    GfxDeviceNull m_Device;
    bool m_OwnsDevice = false;
    std::vector<Object*> m_Objects;
    std::vector<GameObject*> m_GameObjects;
};

TEST_F(MeshScriptTest, ABuiltMeshReadsBackItsChannelsAndTriangles)
{
    Ref<ScriptMesh> mesh = Quad();
    EXPECT_EQ(mesh->get_vertexCount(), 4);
    EXPECT_EQ(mesh->get_subMeshCount(), 1);
    const Quenix::Array<Vector3> positions = mesh->get_vertexPositions();
    ASSERT_EQ(positions.Length(), 4);
    EXPECT_EQ(positions[3].x, 1.0f);
    EXPECT_EQ(positions[3].y, 1.0f);
    const Quenix::Array<std::int32_t> triangles = mesh->GetTriangles(0);
    ASSERT_EQ(triangles.Length(), 6);
    EXPECT_EQ(triangles[5], 3);
    EXPECT_EQ(mesh->get_triangles().Length(), 6);
    EXPECT_EQ(mesh->GetIndices(0).Length(), 6);

    mesh->set_texCoords0(Quenix::Array<Vector2>::Of({Vector2(0, 0), Vector2(1, 0), Vector2(0, 1), Vector2(1, 1)}));
    ASSERT_EQ(mesh->get_texCoords0().Length(), 4);
    EXPECT_EQ(mesh->get_texCoords0()[1].x, 1.0f);
    EXPECT_TRUE(mesh->HasChannel(Channel::TexCoord0));

    // Packed colours come back as float colours too.
    Quenix::List<Color32> colours = Quenix::List<Color32>::New(16);
    for (int i = 0; i < 4; ++i)
        colours.Add(Color32(255, 0, 0, 255));
    mesh->SetVertexColors32(colours);
    ASSERT_EQ(mesh->get_vertexColors().Length(), 4);
    EXPECT_EQ(mesh->get_vertexColors()[2].r, 1.0f);
    EXPECT_EQ(mesh->get_vertexColors32()[2].r, 255);

    // A channel the mesh lacks reads as an empty array, never null.
    const Quenix::Array<Vector3> normals = mesh->get_vertexNormals();
    ASSERT_FALSE(normals.IsNull());
    EXPECT_EQ(normals.Length(), 0);
    EXPECT_EQ(mesh->get_texCoords3().Length(), 0);

    mesh->Clear();
    EXPECT_EQ(mesh->get_vertexCount(), 0);
}

TEST_F(MeshScriptTest, AListSendsOnlyItsCountNotItsSpareCapacity)
{
    Ref<ScriptMesh> mesh = NewMesh();
    Quenix::List<Vector3> positions = Quenix::List<Vector3>::New(16);
    for (int i = 0; i < 10; ++i)
        positions.Add(Vector3(float(i), 0, 0));
    ASSERT_EQ(positions.Capacity(), 16);
    mesh->SetVertexPositions(positions);
    EXPECT_EQ(mesh->get_vertexCount(), 10);

    Quenix::List<Vector2> uvs = Quenix::List<Vector2>::New(16);
    for (int i = 0; i < 10; ++i)
        uvs.Add(Vector2(0.5f, float(i)));
    mesh->SetTexCoords(1, uvs);
    ASSERT_EQ(mesh->get_texCoords1().Length(), 10);
    EXPECT_EQ(mesh->get_texCoords1()[9].y, 9.0f);

    Quenix::List<std::int32_t> triangles = Quenix::List<std::int32_t>::New(8);
    for (int index : {0, 1, 2})
        triangles.Add(index);
    mesh->SetTriangles(triangles, 0);
    EXPECT_EQ(mesh->GetTriangles(0).Length(), 3);
}

TEST_F(MeshScriptTest, OutOfRangeSubMeshesAreLoggedAndGiveEmptyArrays)
{
    Ref<ScriptMesh> mesh = Quad();
    struct Case
    {
        std::int32_t subMesh;
        bool triangles;
        const char* message;
    };
    for (const Case& c : {Case{-1, true, kBadTriangles}, Case{1, true, kBadTriangles},
                          Case{-1, false, kBadIndices}, Case{7, false, kBadIndices}})
    {
        ScopedLogCapture capture;
        const Quenix::Array<std::int32_t> read = c.triangles ? mesh->GetTriangles(c.subMesh)
                                                             : mesh->GetIndices(c.subMesh);
        ASSERT_FALSE(read.IsNull());
        EXPECT_EQ(read.Length(), 0);
        EXPECT_TRUE(capture.Contains(c.message)) << c.subMesh;
    }
    // Setting the triangles of a missing sub-mesh writes nothing.
    {
        ScopedLogCapture capture;
        mesh->SetTriangles(Quenix::Array<std::int32_t>::Of({0, 1, 2}), 3);
        EXPECT_TRUE(capture.Contains(kBadTriangles));
    }
    EXPECT_EQ(mesh->GetTriangles(0).Length(), 6);

    ScopedLogCapture capture;
    mesh->set_subMeshCount(-1);
    EXPECT_TRUE(capture.Contains("subMeshCount can't be set to negative value"));
    EXPECT_EQ(mesh->get_subMeshCount(), 1);
    mesh->set_subMeshCount(2);
    EXPECT_EQ(mesh->get_subMeshCount(), 2);
    mesh->SetTriangles(Quenix::Array<std::int32_t>::Of({1, 2, 3}), 1);
    EXPECT_EQ(mesh->GetTriangles(1).Length(), 3);
    // The whole-mesh setter folds everything into one sub-mesh again.
    mesh->set_triangles(Quenix::Array<std::int32_t>::Of({0, 1, 2}));
    EXPECT_EQ(mesh->get_subMeshCount(), 1);
}

TEST_F(MeshScriptTest, AnUnreadableMeshIsLoggedAndLeftAlone)
{
    Ref<ScriptMesh> mesh = Quad();
    NativeOf(mesh).SetIsReadable(false);
    const std::string prefix = "Not allowed to access ";
    const std::string suffix =
        " on mesh 'Quad' (isReadable is false; Read/Write must be enabled in import settings)";
    {
        ScopedLogCapture capture;
        EXPECT_EQ(mesh->get_vertexPositions().Length(), 0);
        EXPECT_TRUE(capture.Contains((prefix + "vertices" + suffix).c_str()));
    }
    {
        ScopedLogCapture capture;
        mesh->set_texCoords1(Quenix::Array<Vector2>::Of({Vector2(), Vector2(), Vector2(), Vector2()}));
        EXPECT_TRUE(capture.Contains((prefix + "uv2" + suffix).c_str()));
    }
    {
        ScopedLogCapture capture;
        mesh->set_triangles(Quenix::Array<std::int32_t>::Of({0, 1, 2}));
        EXPECT_EQ(mesh->GetTriangles(0).Length(), 0);
        EXPECT_TRUE(capture.Contains((prefix + "triangles/indices" + suffix).c_str()));
    }
    {
        ScopedLogCapture capture;
        mesh->RecalculateBounds();
        EXPECT_TRUE(capture.Contains("Not allowed to call RecalculateBounds() on mesh 'Quad'"));
    }
    NativeOf(mesh).SetIsReadable(true);
    EXPECT_EQ(mesh->get_triangles().Length(), 6);
    EXPECT_FALSE(mesh->HasChannel(Channel::TexCoord1));
}

TEST_F(MeshScriptTest, EngineRefusalsKeepTheMeshAsItWas)
{
    Ref<ScriptMesh> mesh = Quad();
    struct Case
    {
        const char* what;
        std::int32_t vertices;
        const char* message;
    };
    // 65536 vertices cannot be reached by 16-bit indices; 2 vertices drop some that the
    // triangles use.
    for (const Case& c : {Case{"too many", 65536, "Mesh.vertices is too large. A mesh may not have more "
                                                  "than 65000 vertices."},
                          Case{"too few", 2, "Mesh.vertices is too small. The supplied vertex array has "
                                             "less vertices than are referenced by the triangles array."}})
    {
        ScopedLogCapture capture;
        mesh->set_vertexPositions(Quenix::Array<Vector3>::New(c.vertices));
        EXPECT_TRUE(capture.Contains(c.message)) << c.what;
        EXPECT_EQ(mesh->get_vertexCount(), 4) << c.what;
    }
    {
        ScopedLogCapture capture;
        mesh->set_vertexNormals(Quenix::Array<Vector3>::New(3));
        EXPECT_TRUE(capture.Contains(
            "Mesh.normals is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array."));
        EXPECT_FALSE(mesh->HasChannel(Channel::Normal));
    }
    ScopedLogCapture capture;
    mesh->set_triangles(Quenix::Array<std::int32_t>::Of({0, 1, 9}));
    EXPECT_TRUE(capture.Contains("Failed setting triangles. Some indices are referencing out of bounds "
                                 "vertices. IndexCount: 3, VertexCount: 4"));
    EXPECT_EQ(mesh->get_triangles().Length(), 6);
}

TEST_F(MeshScriptTest, BadChannelsAndTexCoordSets)
{
    EXPECT_EQ(RaisedBy([] { ScriptMesh::TexCoordChannelFor(-1); }).first, "ArgumentException");
    EXPECT_EQ(RaisedBy([] { ScriptMesh::TexCoordChannelFor(4); }).first, "ArgumentException");
    EXPECT_EQ(RaisedBy([] { ScriptMesh::ComponentCountForChannel(static_cast<Channel>(8)); }).first,
              "ArgumentException");
    EXPECT_EQ(ScriptMesh::TexCoordChannelFor(3), Channel::TexCoord3);
    EXPECT_EQ(ScriptMesh::ComponentCountForChannel(Channel::Tangent), 4);

    Ref<ScriptMesh> mesh = Quad();
    ScopedLogCapture capture;
    mesh->SetTexCoords(4, Quenix::List<Vector2>::Of({Vector2(), Vector2(), Vector2(), Vector2()}));
    EXPECT_FALSE(capture.Entries().empty());
    for (Channel channel : {Channel::TexCoord0, Channel::TexCoord1, Channel::TexCoord2, Channel::TexCoord3})
        EXPECT_FALSE(mesh->HasChannel(channel));
}

TEST_F(MeshScriptTest, ADestroyedMeshRaises)
{
    Ref<ScriptMesh> mesh = Quad();
    Object* native = ManagedObjectNativePointer(mesh.Get());
    m_Objects.erase(std::remove(m_Objects.begin(), m_Objects.end(), native), m_Objects.end());
    DestroyObjectChecked(native, false);
    for (const auto& raised : {RaisedBy([&] { mesh->get_vertexPositions(); }),
                               RaisedBy([&] { mesh->set_triangles(nullptr); }),
                               RaisedBy([&] { mesh->get_vertexCount(); })})
        EXPECT_EQ(raised.first, "NullReferenceException");
    // The bad-index message itself never raises.
    ScopedLogCapture capture;
    mesh->PrintErrorBadSubmeshIndexIndices();
    EXPECT_TRUE(capture.Contains(kBadIndices));
}

TEST_F(MeshScriptTest, AFilterHandsItsMeshToTheRenderer)
{
    GameObject* gameObject = CreateGameObjectWithHideFlags("Shown", true, 0, "Transform", "MeshFilter",
                                                          "MeshRenderer", nullptr);
    m_GameObjects.push_back(gameObject);
    Ref<VeltaEngine::MeshFilter> filter(static_cast<VeltaEngine::MeshFilter*>(
        GetOrCreateManagedWrapper(gameObject->QueryComponent<MeshFilter>())));
    Ref<VeltaEngine::Renderer> renderer(static_cast<VeltaEngine::Renderer*>(
        GetOrCreateManagedWrapper(gameObject->QueryComponent<MeshRenderer>())));
    Ref<ScriptMesh> mesh = Quad();
    filter->set_sharedMesh(mesh);
    EXPECT_EQ(filter->get_sharedMesh().Get(), mesh.Get());
    EXPECT_EQ(gameObject->QueryComponent<MeshFilter>()->GetSharedMesh(), &NativeOf(mesh));

    EXPECT_FALSE(renderer->get_sharedMaterial());
    renderer->set_sortingOrder(40000);
    EXPECT_EQ(renderer->get_sortingOrder(), 40000 - 65536);
    renderer->set_sharedMaterials(Quenix::Array<Ref<VeltaEngine::Material>>::New(0));
    EXPECT_EQ(renderer->get_sharedMaterials().Length(), 0);
    EXPECT_EQ(RaisedBy([&] { renderer->set_materials(nullptr); }).second, "material array is null");
}
TEST_F(MeshScriptTest, ASkinnedRendererTakesItsBonesAndMeshFromScriptCode)
{
    GameObject* body = CreateGameObjectWithHideFlags("Body", true, 0, "Transform", "SkinnedMeshRenderer", nullptr);
    GameObject* hip = CreateGameObjectWithHideFlags("Hip", true, 0, "Transform", nullptr);
    GameObject* knee = CreateGameObjectWithHideFlags("Knee", true, 0, "Transform", nullptr);
    m_GameObjects.insert(m_GameObjects.end(), {body, hip, knee});
    SkinnedMeshRenderer& native = *body->QueryComponent<SkinnedMeshRenderer>();
    Ref<VeltaEngine::SkinnedMeshRenderer> renderer(
        static_cast<VeltaEngine::SkinnedMeshRenderer*>(GetOrCreateManagedWrapper(&native)));
    auto script = [](GameObject* gameObject) {
        return Ref<VeltaEngine::Transform>(
            static_cast<VeltaEngine::Transform*>(GetOrCreateManagedWrapper(gameObject->QueryComponent<Transform>())));
    };

    // A missing bone keeps its slot.
    renderer->set_bones(Quenix::Array<Ref<VeltaEngine::Transform>>::Of({script(hip), Ref<VeltaEngine::Transform>(), script(knee)}));
    const Quenix::Array<Ref<VeltaEngine::Transform>> bones = renderer->get_bones();
    ASSERT_EQ(bones.Length(), 3);
    EXPECT_EQ(bones[0].Get(), script(hip).Get());
    EXPECT_FALSE(bones[1]);
    EXPECT_EQ(bones[2].Get(), script(knee).Get());
    EXPECT_EQ(native.GetBones()[2].GetInstanceID(), knee->QueryComponent<Transform>()->GetInstanceID());
    renderer->set_bones(nullptr);
    EXPECT_EQ(renderer->get_bones().Length(), 0);

    Ref<ScriptMesh> mesh = Quad();
    renderer->set_sharedMesh(mesh);
    EXPECT_EQ(renderer->get_sharedMesh().Get(), mesh.Get());
    EXPECT_EQ(native.GetMesh(), &NativeOf(mesh));
    renderer->set_sharedMesh(nullptr);
    EXPECT_FALSE(renderer->get_sharedMesh());

    renderer->set_updateWhenOffscreen(true);
    EXPECT_TRUE(native.GetUpdateWhenOffscreen());
    renderer->set_updateWhenOffscreen(false);
    EXPECT_FALSE(native.GetUpdateWhenOffscreen());

    const Ref<VeltaEngine::SkinnedMeshRenderer> unbound = Quenix::New<VeltaEngine::SkinnedMeshRenderer>();
    EXPECT_EQ(RaisedBy([&] { unbound->get_bones(); }).first, "NullReferenceException");
    EXPECT_EQ(RaisedBy([&] { unbound->set_updateWhenOffscreen(true); }).first, "NullReferenceException");
}
} // namespace
