#pragma once

#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Meshes/Renderers/SortingGroupManager.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "tests/Runtime/Camera/CameraTestFixture.h"
#include "tests/Runtime/Camera/ImageFilterFixture.h"
#include "tests/Runtime/Meshes/Renderers/RendererPixelFixture.h"

#include <array>
#include <vector>

// A camera at the origin (near 0.1, far 20, a 40 degree field of view, cleared to black) and
// boxes of two units in one colour each, rendered on the GL ES device through culling and the
// forward loop; the copy shader is registered.
class CameraSceneTest : public ImageFilterTest
{
protected:
    void SetUp() override
    {
        ImageFilterTest::SetUp();
        if (HasFatalFailure())
            return;
        // Handlers left by suites run before in the same process would reach these objects.
        GetMessageHandlerRegistry().Clear();
        RegisterMeshClasses();
        RegisterCameraClass();
        RegisterRendererClasses();
        StartRegisteredClasses();
        m_PreviousScreen = GetScreenManagerPointer();
        SetScreenManager(&m_Screen);
        SetRenderManager(&m_Manager);
        RegisterBuiltin("Hidden/BlitCopy", "blit-copy.glsl");
        BuildColourShader();
        m_Box = MakeBox();
        GameObject* gameObject =
            CreateGameObjectWithHideFlags("Camera", true, 0, "Transform", "Camera", nullptr);
        m_GameObjects.push_back(gameObject);
        m_Camera = gameObject->QueryComponent<Camera>();
        m_Camera->SetClearFlags(kCameraClearSolidColor);
        m_Camera->SetBackgroundColor(ColorRGBA(0, 0, 0, 1));
        m_Camera->SetNearClipPlane(0.1f);
        m_Camera->SetFarClipPlane(20);
        m_Camera->SetFieldOfView(40);
    }

    void TearDown() override
    {
        if (m_Device)
        {
            for (GameObject* gameObject : m_GameObjects)
                DestroyGameObjectHierarchy(*gameObject);
            m_GameObjects.clear();
            GetSortingGroupManager().Clear();
            GetMessageHandlerRegistry().Clear();
            GetTypeRegistry()->CleanupAllClasses();
            CleanupMeshVertexFormatManager();
            SetRenderManager(nullptr);
            SetScreenManager(m_PreviousScreen);
            RenderManager::SetCurrentCamera(nullptr, nullptr);
        }
        ImageFilterTest::TearDown();
    }

    void PlaceBox(const Vector3f& position, const Pixel& colour)
    {
        Material* material = Material::CreateWithShader(m_ColourShader, 0);
        m_Owned.push_back(material);
        material->SetColor(PropertyIdForName("_Color"),
                           Vector4f(colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f, 1));
        GameObject* gameObject = CreateGameObjectWithHideFlags("Box", true, 0, "Transform",
                                                               "MeshFilter", "MeshRenderer", nullptr);
        m_GameObjects.push_back(gameObject);
        static_cast<Transform*>(gameObject->QueryTransform())->SetWorldPosition(position);
        gameObject->QueryComponent<MeshFilter>()->SetSharedMesh(m_Box->GetInstanceID());
        MeshRenderer& renderer = *gameObject->QueryComponent<MeshRenderer>();
        renderer.SetMaterialCount(1);
        renderer.SetMaterialSlot(material->GetInstanceID(), 0);
    }

    // A colour render texture of the size, without depth.
    RenderTexture* SquareTarget(int size, int dimension = 2)
    {
        auto* texture = static_cast<RenderTexture*>(
            ProduceObject(RenderTexture::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Owned.insert(m_Owned.begin(), texture);
        texture->ResetToDefaults();
        texture->SetWidth(size);
        texture->SetHeight(size);
        texture->SetDimension(dimension);
        texture->SetDepthFormat(0);
        EXPECT_TRUE(texture->Create());
        return texture;
    }

    FixedScreen m_Screen;
    ScreenManager* m_PreviousScreen = nullptr;
    ListOnlyRenderManager m_Manager;
    Shader* m_ColourShader = nullptr;
    Mesh* m_Box = nullptr;
    Camera* m_Camera = nullptr;
    std::vector<GameObject*> m_GameObjects;

private:
    void BuildColourShader()
    {
        SerializedSubProgram variant = ShaderDrawing::Variant(kPlacedColourProgram);
        variant.AddVectorParam("_Color", 0, 0, 0, 4);
        SerializedShader parsed = ShaderDrawing::OnePassShader("Test/Colour", {variant});
        parsed.m_SubShaders[0].m_Passes[0].m_State.culling = {float(kCullOff), -1};
        SerializedProperty colour;
        colour.m_Name = "_Color";
        colour.m_Type = 0;
        parsed.m_Props.push_back(colour);
        m_ColourShader = Build(parsed);
    }

    Mesh* MakeBox()
    {
        auto* mesh = static_cast<Mesh*>(
            ProduceObject(Mesh::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Owned.push_back(mesh);
        float positions[24];
        for (int i = 0; i < 8; ++i)
        {
            positions[i * 3 + 0] = (i & 1) ? 1.0f : -1.0f;
            positions[i * 3 + 1] = (i & 2) ? 1.0f : -1.0f;
            positions[i * 3 + 2] = (i & 4) ? 1.0f : -1.0f;
        }
        mesh->SetVertices(positions, 8);
        const std::uint32_t triangles[] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                           2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        mesh->SetTriangles(triangles, 36, 0, kPrimitiveTriangles, true);
        return mesh;
    }
};
