// The same scenes drawn through the Metal device and the GL ES device, compared pixel by pixel.
#include "Platform/GL/GlContext.h"
#include "Platform/GL/GlDisplay.h"
#include "Platform/GL/GlDrawable.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/Services/VertexChannelsInfo.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Textures/TextureFormat.h"
#include "tests/Runtime/GfxDevice/metal/MetalDeviceFixture.h"
#include "tests/Runtime/GfxDevice/metal/MetalTestPrograms.h"
#include "tests/Runtime/GfxDevice/opengles/ReferenceImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <set>
#include <vector>

namespace
{
// A program text as it ships: of the built-in shaders (data/builtin/sources) or of the sample
// content's shaders (data/sources/shaders).
std::string ShippedProgramText(const char* path)
{
    std::ifstream in(std::string(VELTA_TEST_DATA_DIR) + "/../../data/" + path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The textured scenes' quads show the whole texture once.
void ApplyWholeTextureTiling(GfxDevice& device)
{
    ShaderPropertySheet* sheet = new ShaderPropertySheet(kMemDefault);
    sheet->SetVectorValue(PropertyIdForName("_MainTex_ST"), Vector4f(1, 1, 0, 0));
    device.ApplyPropertySheet(*sheet);
    sheet->Release();
}

// What a scene draws with, on either device.
class SceneDevice
{
public:
    virtual ~SceneDevice() = default;
    virtual GfxDevice& Device() = 0;
    // Binds the vertex-coloured or the textured program.
    virtual void UseProgram(bool textured) = 0;
    virtual RgbaImage Read(int width, int height) = 0;

    // Vertex streams of position (x, y, z) and colour (r, g, b, a) or texture coordinate (u, v).
    void Draw(const std::vector<float>& vertices, bool textured, const std::vector<std::uint16_t>& indices = {})
    {
        GfxDevice& device = Device();
        const std::uint32_t stride = textured ? 20 : 28;
        VertexChannelsInfo channels{};
        channels.channels[0] = {0, 0, 0, 3};
        if (textured)
            channels.channels[3] = {0, 12, 0, 2};
        else
            channels.channels[2] = {0, 12, 0, 4};
        GfxBufferDesc desc;
        desc.size = static_cast<std::uint32_t>(vertices.size() * sizeof(float));
        desc.stride = stride;
        GfxBuffer* buffer = device.MakeGfxBuffer(desc, vertices.data());
        GfxBuffer* indexBuffer = nullptr;
        DrawBufferRange range;
        range.vertexCount = desc.size / stride;
        if (!indices.empty())
        {
            GfxBufferDesc indexDesc;
            indexDesc.size = static_cast<std::uint32_t>(indices.size() * 2);
            indexDesc.target = kGfxBufferTargetIndex;
            indexBuffer = device.MakeGfxBuffer(indexDesc, indices.data());
            range.indexCount = static_cast<std::uint32_t>(indices.size());
        }
        GfxBuffer* streams[1] = {buffer};
        device.DrawBufferRanges(indexBuffer, streams, &stride, 1, &range, 1,
                                device.LookupVertexDeclaration(channels));
        device.DestroyGfxBuffer(buffer);
        device.DestroyGfxBuffer(indexBuffer);
    }

    // Red, green, blue and yellow quadrants, as RGBA pixels or as one ETC2 block each (an 8 x 8
    // texture; blocks of one colour in differential mode, every texel at the +2 modifier).
    TextureID QuadrantTexture(bool etc2 = false)
    {
        const std::uint8_t quadrants[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
        std::vector<std::uint8_t> texels;
        if (etc2)
            for (const auto& colour : quadrants)
                texels.insert(texels.end(), {static_cast<std::uint8_t>(colour[0] & 0xf8),
                                             static_cast<std::uint8_t>(colour[1] & 0xf8),
                                             static_cast<std::uint8_t>(colour[2] & 0xf8), 0x02, 0, 0, 0, 0});
        else
        {
            texels.resize(4 * 4 * 4);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    for (int c = 0; c < 4; ++c)
                        texels[(y * 4 + x) * 4 + c] = quadrants[(y / 2) * 2 + x / 2][c];
        }
        GfxDevice& device = Device();
        const TextureID texture = device.AllocateTextureId();
        TextureUploadDesc upload;
        upload.data = texels.data();
        upload.dataSize = static_cast<std::uint32_t>(texels.size());
        upload.width = etc2 ? 8 : 4;
        upload.height = etc2 ? 8 : 4;
        upload.format = etc2 ? kTexFormatETC2RGB : kTexFormatRGBA32;
        device.LoadTexture2DLevels(texture, upload);
        BindUnfiltered(texture);
        return texture;
    }

    // Binds the texture to the fragment stage's unit 0, sampled without filtering.
    void BindUnfiltered(TextureID texture)
    {
        GfxDevice& device = Device();
        GfxSamplerSettings nearest;
        nearest.filterMode = 0;
        nearest.wrapU = nearest.wrapV = 1;
        device.ApplySamplerSettings(texture, kTexDim2D, nearest);
        const GfxTextureBinding binding = {0, -1, texture, kTexDim2D};
        device.BindTextures(kShaderStageFragment, 1, &binding);
    }
};

class GlesScene : public SceneDevice
{
public:
    GlesScene(int width, int height)
    {
        GlDisplay* display = GlDisplay::Open(GlPlatform::kSurfaceless);
        if (display == nullptr)
            return;
        m_Context = GlContext::Create(*display, 3, nullptr);
        m_Drawable = m_Context ? GlDrawable::Create(*display, nullptr, width, height) : nullptr;
        if (!m_Drawable || !m_Context->SetDrawable(m_Drawable.get()) || !m_Context->MakeCurrent())
            return;
        ScopedLogCapture quiet;
        m_Device.reset(static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x)));
        if (m_Device == nullptr)
            return;
        SetGfxDevice(m_Device.get());
        m_Device->SetViewportRect({0, 0, width, height});
        // The built-in vertex-colour program and the sample content's unlit texture program.
        const std::string texts[2] = {ShippedProgramText("builtin/sources/vertex-colour.glsl"),
                                      ShippedProgramText("sources/shaders/unlit-texture.glsl")};
        for (int i = 0; i < 2; ++i)
        {
            GpuProgramSource source;
            source.data = texts[i].c_str();
            source.dataSize = texts[i].size();
            source.parameters = &m_Parameters[i];
            m_Programs[i] = m_Device->BuildGpuProgram(static_cast<GpuProgramType>(kShaderGpuProgramGLSLFirst + 2), source);
        }
    }
    ~GlesScene() override
    {
        if (m_Device)
            for (GpuProgram* program : m_Programs)
                m_Device->ReleaseGpuProgram(program);
        SetGfxDevice(nullptr);
        m_Device.reset();
        GlContext::ClearCurrent();
        TextureIdMap::Uninitialize();
    }
    bool Usable() const { return m_Device != nullptr && m_Programs[0] != nullptr && m_Programs[1] != nullptr; }
    GfxDevice& Device() override { return *m_Device; }
    void UseProgram(bool textured) override
    {
        GpuProgram* programs[kShaderStageCount] = {m_Programs[textured ? 1 : 0]};
        const GpuProgramParameters* parameters[kShaderStageCount] = {&m_Parameters[textured ? 1 : 0]};
        const std::uint8_t* streams[kShaderStageCount] = {};
        m_Device->BindShaderProgramsThreadable(programs, parameters, streams);
        if (textured)
            ApplyWholeTextureTiling(*m_Device);
    }
    RgbaImage Read(int width, int height) override { return ReadFramebuffer(m_Device->Api(), width, height); }

private:
    std::shared_ptr<GlContext> m_Context;
    std::unique_ptr<GlDrawable> m_Drawable;
    std::unique_ptr<GfxDeviceGLES> m_Device;
    GpuProgram* m_Programs[2] = {};
    GpuProgramParameters m_Parameters[2];
};

class MetalScene : public SceneDevice
{
public:
    MetalScene(GfxDeviceMetal& device, GpuProgram* const programs[4], const GpuProgramParameters* parameters)
        : m_Device(device), m_Parameters(parameters)
    {
        for (int i = 0; i < 4; ++i)
            m_Programs[i] = programs[i];
    }
    GfxDevice& Device() override { return m_Device; }
    void UseProgram(bool textured) override
    {
        const int first = textured ? 2 : 0;
        GpuProgram* programs[kShaderStageCount] = {m_Programs[first], m_Programs[first + 1]};
        const GpuProgramParameters* parameters[kShaderStageCount] = {&m_Parameters[first], &m_Parameters[first + 1]};
        const std::uint8_t* streams[kShaderStageCount] = {};
        m_Device.BindShaderProgramsThreadable(programs, parameters, streams);
        if (textured)
            ApplyWholeTextureTiling(m_Device);
    }
    RgbaImage Read(int width, int height) override
    {
        RgbaImage image{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
        std::vector<std::uint8_t> bottomUp(image.pixels.size());
        EXPECT_TRUE(m_Device.CaptureBackBufferPixels(0, 0, width, height, bottomUp.data()));
        const std::size_t row = std::size_t(width) * 4;
        for (int y = 0; y < height; ++y)
            std::memcpy(&image.pixels[y * row], &bottomUp[(height - 1 - y) * row], row);
        return image;
    }

private:
    GfxDeviceMetal& m_Device;
    GpuProgram* m_Programs[4] = {};
    const GpuProgramParameters* m_Parameters;
};

// Channels within 3/255 count as equal; at most 1% of the pixels (rasterisation at edges) may
// differ more.
::testing::AssertionResult ImagesMatch(const RgbaImage& metal, const RgbaImage& gles)
{
    if (metal.pixels.size() != gles.pixels.size())
        return ::testing::AssertionFailure() << "image sizes differ";
    int differing = 0;
    std::string first;
    for (std::size_t i = 0; i < metal.pixels.size(); i += 4)
    {
        bool differs = false;
        for (int c = 0; c < 4; ++c)
            differs |= std::abs(int(metal.pixels[i + c]) - int(gles.pixels[i + c])) > 3;
        if (differs && differing++ == 0)
            first = "pixel " + std::to_string(i / 4) + ": Metal " + std::to_string(metal.pixels[i]) + "," +
                    std::to_string(metal.pixels[i + 1]) + "," + std::to_string(metal.pixels[i + 2]) + " GL ES " +
                    std::to_string(gles.pixels[i]) + "," + std::to_string(gles.pixels[i + 1]) + "," +
                    std::to_string(gles.pixels[i + 2]);
    }
    if (differing * 100 > int(metal.pixels.size() / 4))
        return ::testing::AssertionFailure() << differing << " pixels differ; first " << first;
    return ::testing::AssertionSuccess();
}

const std::vector<float> kTriangle = {-0.75f, -0.75f, 0, 1, 0, 0, 1, 0.75f, -0.75f, 0, 0, 1, 0, 1,
                                      0.0f,   0.75f,  0, 0, 0, 1, 1};
const float kGrey[4] = {0.2f, 0.4f, 0.6f, 1.0f};

struct Scene
{
    const char* name;
    // Distinct colours the GL ES image has at least, so that a comparison is never of two
    // empty images.
    std::size_t colours;
    std::function<void(SceneDevice&)> draw;
};

std::size_t DistinctColours(const RgbaImage& image)
{
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4)
        colours.insert(std::uint32_t(image.pixels[i]) | std::uint32_t(image.pixels[i + 1]) << 8 |
                       std::uint32_t(image.pixels[i + 2]) << 16);
    return colours.size();
}

const Scene kScenes[] = {
    {"a clear before any draw (the pass's load action)", 1,
     [](SceneDevice& scene) { scene.Device().ClearTarget(kGfxClearAll, kGrey, 1.0f, 0); }},
    {"a clear after a draw (drawn with the built-in clear programs)", 3,
     [](SceneDevice& scene) {
         scene.Device().ClearTarget(kGfxClearAll, kGrey, 1.0f, 0);
         scene.UseProgram(false);
         scene.Draw(kTriangle, false);
         const float red[4] = {0.8f, 0.1f, 0.1f, 1.0f};
         scene.Device().SetScissorRectOn({4, 8, 12, 10});
         scene.Device().ClearTarget(kGfxClearColor, red, 1.0f, 0);
         scene.Device().SetScissorOff();
         scene.Draw({-1, -1, 0, 1, 1, 1, 1, -0.5f, -1, 0, 1, 1, 1, 1, -1, -0.5f, 0, 1, 1, 1, 1}, false);
     }},
    {"a vertex-coloured triangle", 3,
     [](SceneDevice& scene) {
         scene.Device().ClearTarget(kGfxClearAll, kGrey, 1.0f, 0);
         scene.UseProgram(false);
         scene.Draw(kTriangle, false);
     }},
    {"an indexed quad moved by the world matrix", 3,
     [](SceneDevice& scene) {
         const float black[4] = {0, 0, 0, 1};
         scene.Device().ClearTarget(kGfxClearAll, black, 1.0f, 0);
         scene.UseProgram(false);
         Matrix4x4f moved;
         moved.SetIdentity();
         moved(0, 3) = 0.25f;
         moved(1, 3) = -0.25f;
         scene.Device().StoreWorldMatrix(moved);
         scene.Draw({-0.5f, -0.5f, 0, 1, 1, 0, 1, 0.5f, -0.5f, 0, 0, 1, 1, 1, 0.5f, 0.5f, 0, 1, 0, 1, 1,
                     -0.5f, 0.5f, 0, 1, 1, 1, 1},
                    false, {0, 1, 2, 0, 2, 3});
         Matrix4x4f identity;
         identity.SetIdentity();
         scene.Device().StoreWorldMatrix(identity);
         // The second draw must not see the first draw's matrix.
         scene.Draw({-1, 0.5f, 0, 0, 1, 0, 1, -0.5f, 0.5f, 0, 0, 1, 0, 1, -1, 1, 0, 0, 1, 0, 1}, false);
     }},
    {"depth-tested rectangles in a perspective (the device's depth range reversed)", 4,
     [](SceneDevice& scene) {
         GfxDevice& device = scene.Device();
         const float black[4] = {0, 0, 0, 1};
         device.ClearTarget(kGfxClearAll, black, 1.0f, 0);
         Matrix4x4f projection;
         projection.SetPerspective(60.0f, 1.0f, 0.5f, 20.0f);
         Matrix4x4f view;
         view.SetIdentity();
         device.StoreViewMatrix(view);
         device.StoreProjectionMatrix(projection);
         device.UpdateDerivedMatrices();
         GfxDepthState depth;
         depth.depthWrite = 1;
         depth.depthFunc = kFuncLEqual;
         device.BindDepthStateObject(device.MakeDepthStateObject(depth));
         scene.UseProgram(false);
         auto quad = [](float x0, float y0, float x1, float y1, float z, std::array<float, 3> c) {
             return std::vector<float>{x0, y0, z, c[0], c[1], c[2], 1, x1, y0, z, c[0], c[1], c[2], 1,
                                       x1, y1, z, c[0], c[1], c[2], 1, x0, y0, z, c[0], c[1], c[2], 1,
                                       x1, y1, z, c[0], c[1], c[2], 1, x0, y1, z, c[0], c[1], c[2], 1};
         };
         // Far red, near green over part of it, then blue between them over everything.
         scene.Draw(quad(-4, -4, 1, 1, -6, {1, 0, 0}), false);
         scene.Draw(quad(-0.5f, -0.5f, 2, 2, -2, {0, 1, 0}), false);
         scene.Draw(quad(-4, -1, 4, 0.5f, -4, {0, 0, 1}), false);
         Matrix4x4f identity;
         identity.SetIdentity();
         device.StoreProjectionMatrix(identity);
         device.UpdateDerivedMatrices();
         device.BindDepthStateObject(device.MakeDepthStateObject(GfxDepthState{1, kFuncAlways}));
     }},
    {"a textured quad sampled without filtering", 5,
     [](SceneDevice& scene) {
         const float black[4] = {0, 0, 0, 1};
         scene.Device().ClearTarget(kGfxClearAll, black, 1.0f, 0);
         scene.UseProgram(true);
         const TextureID texture = scene.QuadrantTexture();
         scene.Draw({-0.8f, -0.8f, 0, 0, 0, 0.8f, -0.8f, 0, 1, 0, 0.8f, 0.8f, 0, 1, 1, -0.8f, 0.8f, 0, 0, 1}, true,
                    {0, 1, 2, 0, 2, 3});
         scene.Device().DropTexture(texture);
     }},
    {"a render texture drawn with an asymmetric pattern, then sampled with the same coordinates", 4,
     [](SceneDevice& scene) {
         GfxDevice& device = scene.Device();
         const int size = 16;
         const TextureID texture = device.AllocateTextureId();
         RenderSurfaceBase* colour = device.MakeColorSurface(texture, size, size, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
         RenderSurfaceBase* depth = device.MakeDepthSurface(0, size, size, 1, 1, kTexDim2D, 2, 0);
         device.BindRenderTargets(RenderTargetSetup{{colour}, depth, 1});
         // As binding a render texture does: the viewport covers it and, where texture rows
         // start at the top, the projection is flipped.
         device.SetViewportRect({0, 0, size, size});
         device.SetProjectionFlip(GetGraphicsCaps().usesTopTextureOrigin);
         const float black[4] = {0, 0, 0, 1};
         device.ClearTarget(kGfxClearAll, black, 1.0f, 0);
         scene.UseProgram(false);
         // Red over the upper left quarter, a green triangle pointing up from the bottom edge.
         scene.Draw({-1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1,
                     -1, 0, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, -1, 1, 0, 1, 0, 0, 1},
                    false);
         scene.Draw({0, -1, 0, 0, 1, 0, 1, 1, -1, 0, 0, 1, 0, 1, 1, 0, 0, 0, 1, 0, 1}, false);
         // Blue through a viewport and a scissor in the lower right corner: their rows count
         // from the bottom in a render texture too.
         device.SetViewportRect({12, 0, 4, 4});
         device.SetScissorRectOn({12, 0, 4, 2});
         scene.Draw({-1, -1, 0, 0, 0, 1, 1, 3, -1, 0, 0, 0, 1, 1, -1, 3, 0, 0, 0, 1, 1}, false);
         device.SetScissorOff();
         device.BindRenderTargets(RenderTargetSetup{{device.BackBufferColorSurface()}, device.BackBufferDepthSurface(), 1});
         device.SetViewportRect({0, 0, 32, 32});
         device.SetProjectionFlip(false);
         device.ClearTarget(kGfxClearAll, black, 1.0f, 0);
         scene.UseProgram(true);
         scene.BindUnfiltered(texture);
         scene.Draw({-0.8f, -0.8f, 0, 0, 0, 0.8f, -0.8f, 0, 1, 0, 0.8f, 0.8f, 0, 1, 1, -0.8f, 0.8f, 0, 0, 1}, true,
                    {0, 1, 2, 0, 2, 3});
         device.DropRenderSurface(colour);
         device.DropRenderSurface(depth);
         device.DropTexture(texture);
     }},
    {"a quad textured from ETC2 blocks", 5,
     [](SceneDevice& scene) {
         const float black[4] = {0, 0, 0, 1};
         scene.Device().ClearTarget(kGfxClearAll, black, 1.0f, 0);
         scene.UseProgram(true);
         const TextureID texture = scene.QuadrantTexture(true);
         scene.Draw({-0.8f, -0.8f, 0, 0, 0, 0.8f, -0.8f, 0, 1, 0, 0.8f, 0.8f, 0, 1, 1, -0.8f, 0.8f, 0, 0, 1}, true,
                    {0, 1, 2, 0, 2, 3});
         scene.Device().DropTexture(texture);
     }},
};

class GfxDeviceMetalPixelTest : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        const char* const entries[2] = {"xlatMtlMain", "xlatMtlFragment"};
        // The scenes draw with the Metal programs of the built-in vertex-colour shader and of the
        // sample content's unlit texture shader, as they ship.
        const std::string texts[2] = {ShippedProgramText("builtin/sources/vertex-colour.metal"),
                                      ShippedProgramText("sources/shaders/unlit-texture.metal")};
        ASSERT_FALSE(texts[0].empty() || texts[1].empty());
        for (int i = 0; i < 4; ++i)
        {
            m_Programs[i] = BuildProgram(i % 2 == 0 ? kShaderGpuProgramMetalVS : kShaderGpuProgramMetalFS, entries[i % 2],
                                         texts[i / 2].c_str(), &m_Parameters[i]);
            ASSERT_NE(m_Programs[i], nullptr);
            ASSERT_TRUE(m_Programs[i]->IsSupported());
        }
        GfxRasterState noCull;
        noCull.cullMode = kCullOff;
        m_Device->BindRasterStateObject(m_Device->MakeRasterStateObject(noCull));
        Matrix4x4f identity;
        identity.SetIdentity();
        m_Device->StoreWorldMatrix(identity);
    }

    void TearDown() override
    {
        if (m_Device)
            for (GpuProgram* program : m_Programs)
                m_Device->ReleaseGpuProgram(program);
        BuiltinShaderParamNames::Destroy();
        MetalDeviceTest::TearDown();
    }

    RgbaImage RenderOnGles(const Scene& scene)
    {
        // The GL ES device becomes current for the scene; the Metal one again afterwards.
        RgbaImage image;
        {
            GlesScene gles(kWidth, kHeight);
            if (!gles.Usable())
                return image;
            GfxRasterState noCull;
            noCull.cullMode = kCullOff;
            gles.Device().BindRasterStateObject(gles.Device().MakeRasterStateObject(noCull));
            Matrix4x4f identity;
            identity.SetIdentity();
            gles.Device().StoreViewMatrix(identity);
            gles.Device().StoreProjectionMatrix(identity);
            gles.Device().UpdateDerivedMatrices();
            gles.Device().StoreWorldMatrix(identity);
            scene.draw(gles);
            image = gles.Read(kWidth, kHeight);
        }
        TextureIdMap::Initialize();
        SetGfxDevice(m_Device.get());
        InitializeMetalCaps(GetGraphicsCaps(), CurrentMetalDevice());
        return image;
    }

    GpuProgram* m_Programs[4] = {};
    GpuProgramParameters m_Parameters[4];
};
} // namespace

TEST_F(GfxDeviceMetalPixelTest, ScenesMatchTheGlesDevice)
{
    for (const Scene& scene : kScenes)
    {
        SCOPED_TRACE(scene.name);
        const RgbaImage gles = RenderOnGles(scene);
        ASSERT_FALSE(gles.pixels.empty()) << "no GL ES device on the surfaceless platform";
        EXPECT_GE(DistinctColours(gles), scene.colours);
        MetalScene metal(*m_Device, m_Programs, m_Parameters);
        scene.draw(metal);
        EXPECT_TRUE(ImagesMatch(metal.Read(kWidth, kHeight), gles));
    }
}
