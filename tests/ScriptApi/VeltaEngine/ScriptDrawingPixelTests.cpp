#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/ScreenManager.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/Meshes/MeshClassRegistration.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Player/PlayerTempRenderTextures.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/ShaderTagRegistry.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "ScriptApi/VeltaEngine/Camera.h"
#include "ScriptApi/VeltaEngine/Graphics.h"
#include "ScriptApi/VeltaEngine/Material.h"
#include "ScriptApi/VeltaEngine/Mesh.h"
#include "ScriptApi/VeltaEngine/RenderTexture.h"
#include "ScriptApi/VeltaEngine/Shader.h"
#include "ScriptApi/VeltaEngine/Sprite.h"
#include "ScriptApi/VeltaEngine/Sprites/DataUtility.h"
#include "ScriptApi/VeltaEngine/Texture2D.h"
#include "ScriptApi/VeltaEngine/Transform.h"
#include "tests/Runtime/GfxDevice/opengles/GlesDeviceFixture.h"
#include "tests/Runtime/GfxDevice/opengles/TextureReadback.h"
#include "tests/Runtime/Shaders/ShaderDrawFixture.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"
#include "tests/Support/RaisedScriptException.h"

#include <array>
#include <string>
#include <vector>

// Script code drives what the GL ES device shows: it builds a mesh, gives it a material whose
// colour it changes, makes a texture from pixels and a sprite from the texture, moves a camera,
// draws into a temporary render texture, and the pixels read back from that texture are the
// expected ones.
namespace
{
using namespace Quenix::Literals;
using Quenix::Ref;
using VeltaEngine::Color;
using VeltaEngine::GL;
using VeltaEngine::Vector2;
using VeltaEngine::Vector3;
using Pixel = std::array<int, 4>;
namespace Script = VeltaEngine;

// The position placed by the device's matrices, the main texture at the mesh's coordinates,
// tinted by the main colour.
const char* const kTintedTextureProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out highp vec2 uv;
uniform mat4 velta_ObjectToWorld;
uniform mat4 velta_MatrixVP;
void main() { uv = in_TEXCOORD0; gl_Position = velta_MatrixVP * (velta_ObjectToWorld * in_POSITION0); }
#endif
#ifdef FRAGMENT
precision highp float;
in highp vec2 uv;
uniform sampler2D _MainTex;
uniform highp vec4 _Color;
out highp vec4 o_Colour;
void main() { o_Colour = texture(_MainTex, uv) * _Color; }
#endif
)";

SerializedProperty ShaderProperty(const char* name, int type)
{
    SerializedProperty property;
    property.m_Name = name;
    property.m_Type = type;
    for (float& value : property.m_DefValue)
        value = 1.0f;
    property.m_DefTexture.m_DefaultName = "white";
    property.m_DefTexture.m_TexDim = 2;
    return property;
}

// A square screen, so that a camera's aspect is 1.
class SquareScreen final : public ScreenManager
{
public:
    int GetWidth() const override { return 16; }
    int GetHeight() const override { return 16; }
};

class NoFrameRenderManager final : public RenderManager
{
public:
    void RenderOffscreenCameras() override {}
    void RenderOnscreenCameras(int) override {}
    void NotifyCamerasNotRendered() override {}
    void UpdateForScreenSize() override {}
};

class ScriptDrawingTest : public ScriptingBridgeTest
{
protected:
    static constexpr int kSide = 16;

    void RegisterFixtureClasses() override
    {
        RegisterMeshClasses();
        RegisterTextureClasses();
        RegisterCameraClass();
    }

    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        m_Gl.SetUp();
        if (m_Gl.HasFatalFailure() || HasFatalFailure())
            return;
        ScriptingBridgeTest::SetUp();
        ShaderTagRegistry::Cleanup();
        ShaderTagRegistry::Initialize();
        PassContext::CreateGlobal();
        Texture::InitializeClass();
        RenderTexture::InitializeClass();
        CreatePlayerTempRenderTexturePool();
        GfxRasterState noCull;
        noCull.cullMode = kCullOff;
        m_Gl.m_Device->BindRasterStateObject(m_Gl.m_Device->MakeRasterStateObject(noCull));
    }

    void TearDown() override
    {
        if (m_Gl.m_Device)
        {
            RenderTexture::BindAsRenderTarget(nullptr, 0, -1, 0, 0);
            ReleaseAllTempRenderTextures();
            DestroyTempRenderTexturePool();
            for (Object* object : m_Objects)
                DeleteObjectAndFree(object);
            m_Objects.clear();
            RenderTexture::CleanupClass();
            Texture::CleanupClass();
            PassContext::DestroyGlobal();
            ScriptingBridgeTest::TearDown();
            CleanupMeshVertexFormatManager();
        }
        m_Gl.TearDown();
        // The device wrote its capabilities into the process-wide record.
        GetGraphicsCaps() = m_SavedCaps;
    }

    template <class T>
    Ref<T> Tracked(Ref<T> script)
    {
        if (Object* native = ManagedObjectNativePointer(script.Get()))
            m_Objects.push_back(native);
        return script;
    }

    Ref<Script::Shader> TintedTextureShader()
    {
        SerializedShader parsed = ShaderDrawing::OnePassShader(
            "Script/TintedTexture", {ShaderDrawing::Variant(kTintedTextureProgram)});
        parsed.m_Props.push_back(ShaderProperty("_Color", 0));
        parsed.m_Props.push_back(ShaderProperty("_MainTex", 4));
        auto* shader = static_cast<Shader*>(
            ProduceObject(Shader::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(shader);
        *shader->GetParsedForm() = parsed;
        shader->PrepareOnLoadThread();
        shader->EnsureBuilt();
        return Ref<Script::Shader>(static_cast<Script::Shader*>(GetOrCreateManagedWrapper(shader)));
    }

    // A square over the middle half of the unit square, with texture coordinates 0 to 1.
    Ref<Script::Mesh> MiddleSquare()
    {
        Ref<Script::Mesh> mesh = Tracked(Script::Mesh::Create());
        mesh->set_vertexPositions(Quenix::Array<Vector3>::Of({Vector3(0.25f, 0.25f, 0), Vector3(0.75f, 0.25f, 0),
                                                              Vector3(0.25f, 0.75f, 0), Vector3(0.75f, 0.75f, 0)}));
        mesh->set_texCoords0(
            Quenix::Array<Vector2>::Of({Vector2(0, 0), Vector2(1, 0), Vector2(0, 1), Vector2(1, 1)}));
        mesh->set_triangles(Quenix::Array<std::int32_t>::Of({0, 1, 2, 2, 1, 3}));
        return mesh;
    }

    // A 2 x 2 texture of one colour, made and uploaded from script code.
    Ref<Script::Texture2D> SolidTexture(const Color& colour)
    {
        Ref<Script::Texture2D> texture =
            Tracked(Script::Texture2D::Create(2, 2, Script::TextureFormat::RGBA32, false));
        Quenix::Array<Color> pixels = Quenix::Array<Color>::New(4);
        for (Color& pixel : pixels)
            pixel = colour;
        texture->SetPixels(pixels);
        texture->Apply();
        texture->set_filterMode(Script::FilterMode::Point);
        return texture;
    }

    // The render texture's pixels, bottom row first.
    std::vector<std::uint8_t> Read(const Ref<Script::RenderTexture>& target)
    {
        auto* native = static_cast<RenderTexture*>(ManagedObjectNativePointer(target.Get()));
        RenderSurfaceBase* surface = native->ColorSurface();
        EXPECT_NE(surface, nullptr);
        if (surface == nullptr)
            return {};
        return ReadTextureImage(m_Gl.m_Device->Api(), FindTextureGLES(surface->textureID)->name, GL_TEXTURE_2D,
                                kSide, kSide);
    }

    static Pixel At(const std::vector<std::uint8_t>& pixels, int x, int y)
    {
        const std::size_t i = (std::size_t(y) * kSide + std::size_t(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }

    struct Gl : GlesDeviceTest
    {
        void TestBody() override {}
        using GlesDeviceTest::SetUp;
        using GlesDeviceTest::TearDown;
        using GlesDeviceTest::m_Device;
    } m_Gl;
    std::vector<Object*> m_Objects;
    GraphicsCaps m_SavedCaps;
};

TEST_F(ScriptDrawingTest, AScriptBuiltMeshDrawsItsTintedTextureIntoATemporaryTarget)
{
    Ref<Script::Material> material = Tracked(Script::Material::CreateWithShader(TintedTextureShader()));
    // Half green: the texture shows through the tint.
    material->SetMainTexture(SolidTexture(Color(1, 0.5f, 1, 1)));
    Ref<Script::Mesh> mesh = MiddleSquare();
    Ref<Script::RenderTexture> target = Script::RenderTexture::GetTemporary(kSide, kSide);
    ASSERT_TRUE(target);

    const Color tints[] = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0.5f, 1, 1, 1)};
    const Pixel expected[] = {{255, 0, 0, 255}, {0, 128, 0, 255}, {128, 128, 255, 255}};
    for (int frame = 0; frame < 3; ++frame)
    {
        // The script animates the colour from frame to frame.
        material->SetColor("_Color"_qs, tints[frame]);
        Script::RenderTexture::set_active(target);
        GL::LoadOrtho();
        GL::Clear(true, true, Color(0, 0, 1, 1));
        ASSERT_TRUE(material->SetPass(0));
        Script::Graphics::DrawMeshNow(mesh, Script::Matrix4x4::Identity());
        const std::vector<std::uint8_t> pixels = Read(target);
        ASSERT_EQ(pixels.size(), std::size_t(kSide * kSide * 4));
        const Pixel centre = At(pixels, kSide / 2, kSide / 2);
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(centre[c], expected[frame][c], 2) << "frame " << frame << " channel " << c;
        EXPECT_EQ(At(pixels, 0, 0), (Pixel{0, 0, 255, 255})) << frame;
        EXPECT_EQ(At(pixels, kSide - 1, kSide - 1), (Pixel{0, 0, 255, 255})) << frame;
    }
    Script::RenderTexture::set_active(nullptr);
    Script::RenderTexture::ReleaseTemporary(target);
}

TEST_F(ScriptDrawingTest, ImmediatePrimitivesDrawWithTheSetPass)
{
    Ref<Script::Material> material = Tracked(Script::Material::CreateWithShader(TintedTextureShader()));
    material->SetMainColor(Color(0, 1, 1, 1));
    material->SetMainTexture(SolidTexture(Color(1, 1, 1, 1)));
    Ref<Script::RenderTexture> target = Script::RenderTexture::GetTemporary(kSide, kSide);
    Script::RenderTexture::set_active(target);
    GL::PushMatrix();
    GL::LoadOrtho();
    GL::Clear(false, true, Color(0, 0, 0, 1));
    ASSERT_TRUE(material->SetPass(0));
    // One triangle over the lower left half.
    GL::Begin(GL::TRIANGLES);
    GL::TexCoord2(0, 0);
    GL::Vertex3(0, 0, 0);
    GL::Vertex3(1, 0, 0);
    GL::Vertex3(0, 1, 0);
    GL::End();
    GL::PopMatrix();
    const std::vector<std::uint8_t> pixels = Read(target);
    ASSERT_EQ(pixels.size(), std::size_t(kSide * kSide * 4));
    EXPECT_EQ(At(pixels, 2, 2), (Pixel{0, 255, 255, 255}));
    EXPECT_EQ(At(pixels, kSide - 2, kSide - 2), (Pixel{0, 0, 0, 255}));

    for (std::int32_t mode : {0, 3, 6, 8})
        EXPECT_EQ(RaisedBy([&] { GL::Begin(mode); }).second, "Invalid mode for GL.Begin") << mode;
    EXPECT_EQ(RaisedBy([] { Script::Graphics::DrawMeshNow(nullptr, Script::Matrix4x4()); }).first,
              "NullReferenceException");
    Script::RenderTexture::set_active(nullptr);
    Script::RenderTexture::ReleaseTemporary(target);
}
TEST_F(ScriptDrawingTest, ASpriteOfTheTextureFollowsTheMovedCamera)
{
    ScreenManager* previousScreen = GetScreenManagerPointer();
    SquareScreen screen;
    NoFrameRenderManager renderManager;
    SetScreenManager(&screen);
    SetRenderManager(&renderManager);
    GameObject* cameraObject = CreateGameObjectWithHideFlags("Main", true, 0, "Transform", "Camera", nullptr);
    Ref<Script::Camera> camera(static_cast<Script::Camera*>(
        GetOrCreateManagedWrapper(cameraObject->QueryComponent<::Camera>())));

    // A 4 x 2 texture, red on the left and green on the right, and a sprite of its right half.
    Ref<Script::Texture2D> texture = Tracked(Script::Texture2D::Create(4, 2, Script::TextureFormat::RGBA32, false));
    Quenix::Array<Script::Color32> texels = Quenix::Array<Script::Color32>::New(8);
    for (std::int32_t i = 0; i < 8; ++i)
        texels[i] = i % 4 < 2 ? Script::Color32(255, 0, 0, 255) : Script::Color32(0, 255, 0, 255);
    texture->SetPixels32(texels);
    texture->Apply();
    texture->set_filterMode(Script::FilterMode::Point);
    Ref<Script::Sprite> sprite =
        Tracked(Script::Sprite::Create(texture, Script::Rect(2, 0, 2, 2), Vector2(0.5f, 0.5f), 100));
    ASSERT_TRUE(sprite);

    // The square shows the sprite's part of the texture, as the UI maps it.
    const Script::Vector4 uv = Script::Sprites::DataUtility::GetOuterUV(sprite);
    Ref<Script::Mesh> mesh = MiddleSquare();
    mesh->set_texCoords0(Quenix::Array<Vector2>::Of(
        {Vector2(uv.x, uv.y), Vector2(uv.z, uv.y), Vector2(uv.x, uv.w), Vector2(uv.z, uv.w)}));
    Ref<Script::Material> material = Tracked(Script::Material::CreateWithShader(TintedTextureShader()));
    material->SetMainColor(Color(1, 1, 1, 1));
    material->SetMainTexture(texture);

    // An orthographic camera over the unit square, then moved a quarter of it to the right.
    camera->set_orthographic(true);
    camera->set_orthographicSize(0.5f);
    Ref<Script::RenderTexture> target = Script::RenderTexture::GetTemporary(kSide, kSide);
    struct Frame
    {
        float cameraX;
        int firstLit;
        int lastLit;
    };
    for (const Frame& frame : {Frame{0.5f, 4, 11}, Frame{0.75f, 0, 7}})
    {
        camera->get_transform()->set_position(Vector3(frame.cameraX, 0.5f, -1));
        Script::RenderTexture::set_active(target);
        GL::LoadOrtho();
        GL::LoadProjectionMatrix(camera->get_projectionMatrix());
        GL::Clear(true, true, Color(0, 0, 1, 1));
        ASSERT_TRUE(material->SetPass(0));
        Script::Graphics::DrawMeshNow(mesh, camera->get_worldToCameraMatrix());
        const std::vector<std::uint8_t> pixels = Read(target);
        ASSERT_EQ(pixels.size(), std::size_t(kSide * kSide * 4));
        for (int x = 0; x < kSide; ++x)
        {
            const bool lit = x >= frame.firstLit && x <= frame.lastLit;
            EXPECT_EQ(At(pixels, x, kSide / 2), lit ? (Pixel{0, 255, 0, 255}) : (Pixel{0, 0, 255, 255}))
                << "camera at " << frame.cameraX << ", column " << x;
        }
    }
    Script::RenderTexture::set_active(nullptr);
    Script::RenderTexture::ReleaseTemporary(target);
    DestroyGameObjectHierarchy(*cameraObject);
    SetRenderManager(nullptr);
    RenderManager::SetCurrentCamera(nullptr, nullptr);
    SetScreenManager(previousScreen);
}
TEST_F(ScriptDrawingTest, RenderTargetsAreSetFromTexturesAndBuffers)
{
    Ref<Script::RenderTexture> target = Script::RenderTexture::GetTemporary(kSide, kSide);
    Script::Graphics::SetRenderTarget(target);
    EXPECT_EQ(RenderTexture::FindActive(0), ManagedObjectNativePointer(target.Get()));
    GL::Clear(true, true, Color(1, 0, 1, 1));
    EXPECT_EQ(At(Read(target), 3, 3), (Pixel{255, 0, 255, 255}));

    // The buffer form binds the same surfaces.
    Script::Graphics::SetRenderTarget(nullptr);
    EXPECT_EQ(RenderTexture::FindActive(0), nullptr);
    Script::Graphics::SetRenderTarget(target->get_colorBuffer(), target->get_depthBuffer());
    EXPECT_EQ(RenderTexture::FindActive(0), ManagedObjectNativePointer(target.Get()));
    GL::Clear(false, true, Color(0, 1, 0, 1));
    EXPECT_EQ(At(Read(target), 3, 3), (Pixel{0, 255, 0, 255}));

    // Buffers that cannot go together are refused and the target stays.
    const auto raised = RaisedBy([&] { Script::Graphics::SetRenderTarget(target->get_colorBuffer(), Script::RenderBuffer()); });
    EXPECT_EQ(raised.first, "ArgumentException");
    EXPECT_EQ(raised.second, "Graphics.SetRenderTarget called with bad depth RenderBuffer.");
    EXPECT_EQ(RenderTexture::FindActive(0), ManagedObjectNativePointer(target.Get()));

    // A texture that is gone leaves the back buffer bound.
    Ref<Script::RenderTexture> other = Script::RenderTexture::Create(kSide, kSide, 16);
    Script::Graphics::SetRenderTarget(target);
    DestroyObjectChecked(ManagedObjectNativePointer(other.Get()), false);
    Script::Graphics::SetRenderTarget(other);
    EXPECT_EQ(RenderTexture::FindActive(0), nullptr);
    Script::Graphics::ClearRandomWriteTargets();

    // GL ES takes GL-style projections as they are, into a texture or not.
    Script::Matrix4x4 projection = Script::Matrix4x4::Identity();
    projection.SetElementAt(1, 1, 2.0f);
    projection.SetElementAt(2, 3, -0.5f);
    for (bool intoTexture : {false, true})
    {
        const Script::Matrix4x4 gpu = GL::GetGPUProjectionMatrix(projection, intoTexture);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(gpu.GetElement(i), projection.GetElement(i)) << intoTexture << " " << i;
    }
    Script::RenderTexture::ReleaseTemporary(target);
}
} // namespace
