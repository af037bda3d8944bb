#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/GfxDevice/Services/SharedTextureData.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture2DArray.h"
#include "Runtime/Textures/Texture3D.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "Runtime/Textures/TextureFormat.h"
#include "tests/Runtime/GfxDevice/opengles/GlesDeviceFixture.h"
#include "tests/Runtime/GfxDevice/opengles/ReferenceImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// Textures made, stored and uploaded by the texture classes, drawn on Mesa's software
// rasteriser by a quad whose fragment program samples them, and compared with reference
// images. The draw itself is plain GL ES: what is under test is the texels and sampler state
// the classes give the device.
namespace
{
const char* kVertexSource = R"(#version 300 es
in vec2 a_Position;
in vec3 a_Coord;
out vec3 v_Coord;
void main() { v_Coord = a_Coord; gl_Position = vec4(a_Position, 0.0, 1.0); }
)";

std::string FragmentSource(const char* sampler, const char* lookup)
{
    return std::string("#version 300 es\nprecision highp float;\nprecision highp ") + sampler +
           ";\nuniform " + sampler + " u_Texture;\nuniform float u_Bias;\nin vec3 v_Coord;\n"
           "out vec4 o_Colour;\nvoid main() { o_Colour = " + lookup + "; }\n";
}

// One quad corner: position, texture coordinate.
struct Corner
{
    float x, y;
    float u, v, w;
};

class TexturePixelTest : public GlesDeviceTest
{
protected:
    void SetUp() override
    {
        GlesDeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterAllEngineClasses();
        RegisterTextureClasses();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
        Texture::InitializeClass();
    }

    void TearDown() override
    {
        for (Object* object : m_Objects)
            DeleteObjectAndFree(object);
        CleanupObjectModel();
        Texture::CleanupClass();
        if (m_Program != 0)
            GL().glDeleteProgram(m_Program);
        if (m_Buffer != 0)
            GL().glDeleteBuffers(1, &m_Buffer);
        GlesDeviceTest::TearDown();
    }

    template <class T>
    T* Make()
    {
        Object* object = ProduceObject(T::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object);
        T* texture = static_cast<T*>(object);
        texture->ResetToDefaults();
        return texture;
    }

    GLuint Compile(GLenum stage, const std::string& source)
    {
        const GLuint shader = GL().glCreateShader(stage);
        const char* text = source.c_str();
        GL().glShaderSource(shader, 1, &text, nullptr);
        GL().glCompileShader(shader);
        GLint ok = 0;
        GL().glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (ok == 0)
        {
            char log[512] = {};
            GL().glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
            ADD_FAILURE() << log;
        }
        return shader;
    }

    // Draws the quad over the whole target with the texture on unit 0.
    void Draw(const Texture& texture, const char* sampler, const char* lookup,
              const Corner (&corners)[4], float bias = 0.0f)
    {
        if (m_Program != 0)
            GL().glDeleteProgram(m_Program);
        m_Program = GL().glCreateProgram();
        const GLuint vs = Compile(GL_VERTEX_SHADER, kVertexSource);
        const GLuint fs = Compile(GL_FRAGMENT_SHADER, FragmentSource(sampler, lookup));
        GL().glAttachShader(m_Program, vs);
        GL().glAttachShader(m_Program, fs);
        GL().glBindAttribLocation(m_Program, 0, "a_Position");
        GL().glBindAttribLocation(m_Program, 1, "a_Coord");
        GL().glLinkProgram(m_Program);
        GL().glDeleteShader(vs);
        GL().glDeleteShader(fs);

        const GfxTextureBinding binding{0, -1, texture.TextureIdOf(),
                                        static_cast<TextureDimension>(texture.TextureDimension())};
        m_Device->BindTextures(kShaderStageFragment, 1, &binding);
        GL().glUseProgram(m_Program);
        GL().glUniform1i(GL().glGetUniformLocation(m_Program, "u_Texture"), 0);
        GL().glUniform1fv(GL().glGetUniformLocation(m_Program, "u_Bias"), 1, &bias);
        if (m_Buffer == 0)
            GL().glGenBuffers(1, &m_Buffer);
        GL().glBindVertexArray(0);
        GL().glBindBuffer(GL_ARRAY_BUFFER, m_Buffer);
        GL().glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
        GL().glEnableVertexAttribArray(0);
        GL().glEnableVertexAttribArray(1);
        GL().glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Corner), nullptr);
        GL().glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Corner),
                                   reinterpret_cast<const void*>(2 * sizeof(float)));
        GL().glDisable(GL_DEPTH_TEST);
        GL().glDisable(GL_BLEND);
        GL().glDisable(GL_CULL_FACE);
        GL().glViewport(0, 0, kWidth, kHeight);
        GL().glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        GL().glDisableVertexAttribArray(0);
        GL().glDisableVertexAttribArray(1);
        GL().glBindBuffer(GL_ARRAY_BUFFER, 0);
        GL().glUseProgram(0);
    }

    RgbaImage Frame() { return ReadFramebuffer(m_Device->Api(), kWidth, kHeight); }

    // The pixel at (x, y) of a frame read top row first.
    static std::vector<int> PixelAt(const RgbaImage& image, int x, int y)
    {
        const std::uint8_t* p = &image.pixels[(std::size_t(y) * image.width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    // A 2 x 2 texture: red and green in the bottom row, blue and white on top.
    Texture2D* Checker()
    {
        Texture2D* texture = Make<Texture2D>();
        EXPECT_TRUE(texture->InitStorage(2, 2, kTexFormatRGBA32, 0, 1, -1));
        const std::vector<ColorRGBA32> texels = {
            ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 255),
            ColorRGBA32(0, 0, 255, 255), ColorRGBA32(255, 255, 255, 255)};
        texture->SetPixels32(0, texels.data(), 4);
        return texture;
    }

    std::vector<Object*> m_Objects;
    GLuint m_Program = 0;
    GLuint m_Buffer = 0;
};

// Texture coordinates from -0.5 to 1.5 across the target: the texture shows twice over, with
// the edges repeated or clamped around it.
constexpr Corner kWideQuad[4] = {{-1, -1, -0.5f, -0.5f, 0},
                                 {1, -1, 1.5f, -0.5f, 0},
                                 {-1, 1, -0.5f, 1.5f, 0},
                                 {1, 1, 1.5f, 1.5f, 0}};
constexpr Corner kUnitQuad[4] = {
    {-1, -1, 0, 0, 0}, {1, -1, 1, 0, 0}, {-1, 1, 0, 1, 0}, {1, 1, 1, 1, 0}};
} // namespace

TEST_F(TexturePixelTest, EachFilterAndWrapModeSamplesAsItSays)
{
    struct Case
    {
        int filter;
        int wrap;
        const char* reference;
        // Top-left and centre pixels of the frame (top row first).
        std::vector<int> corner;
    };
    const Case cases[] = {
        {0, 0, "textures_point_repeat", {0, 255, 0, 255}},
        {0, 1, "textures_point_clamp", {0, 0, 255, 255}},
        {1, 0, "textures_bilinear_repeat", {}},
        {1, 1, "textures_bilinear_clamp", {0, 0, 255, 255}},
    };
    for (const Case& c : cases)
    {
        Texture2D* texture = Checker();
        texture->GetSettings().m_FilterMode = c.filter;
        texture->GetSettings().m_WrapMode = c.wrap;
        texture->UploadToGpu();
        Draw(*texture, "sampler2D", "texture(u_Texture, v_Coord.xy)", kWideQuad);
        const RgbaImage frame = Frame();
        EXPECT_TRUE(MatchesReferenceImage(frame, c.reference));
        if (!c.corner.empty())
            EXPECT_EQ(PixelAt(frame, 0, 0), c.corner) << c.reference;
    }
}

TEST_F(TexturePixelTest, MipBiasSelectsALowerLevel)
{
    // 16 x 16 with every level a colour of its own; the quad covers 16 x 16 pixels, so level 0
    // is sampled without a bias and level 2 with a bias of 2.
    Texture2D* texture = Make<Texture2D>();
    ASSERT_TRUE(texture->InitStorage(16, 16, kTexFormatRGBA32, 1, 1, -1));
    ASSERT_EQ(texture->MipCount(), 5);
    const ColorRGBA32 levels[5] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 255),
                                   ColorRGBA32(0, 0, 255, 255), ColorRGBA32(255, 255, 0, 255),
                                   ColorRGBA32(0, 255, 255, 255)};
    for (int level = 0; level < 5; ++level)
    {
        const int side = 16 >> level;
        std::vector<ColorRGBA32> solid(std::size_t(side * side), levels[level]);
        texture->SetPixels32(level, solid.data(), side * side);
    }
    texture->GetSettings().m_FilterMode = 0;
    texture->ChangeMipBias(2.0f);
    texture->Apply(false, false);
    // Point filtering without a mip filter would always take level 0: trilinear picks levels.
    texture->ChangeFilterMode(2);
    Draw(*texture, "sampler2D", "texture(u_Texture, v_Coord.xy, u_Bias)", kUnitQuad,
         texture->GetSettings().m_MipBias);
    const RgbaImage frame = Frame();
    EXPECT_EQ(PixelAt(frame, 8, 8), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_TRUE(MatchesReferenceImage(frame, "textures_mip_bias"));
}

TEST_F(TexturePixelTest, CubemapFacesAreSampledByDirection)
{
    Cubemap* cube = Make<Cubemap>();
    ASSERT_TRUE(cube->InitStorage(2, 2, kTexFormatRGBA32, 0, 6, 1));
    const ColorRGBA32 faces[6] = {ColorRGBA32(255, 0, 0, 255),   ColorRGBA32(0, 255, 0, 255),
                                  ColorRGBA32(0, 0, 255, 255),   ColorRGBA32(255, 255, 0, 255),
                                  ColorRGBA32(255, 0, 255, 255), ColorRGBA32(0, 255, 255, 255)};
    SharedTextureData* data = cube->GetImageData();
    for (int face = 0; face < 6; ++face)
        for (int texel = 0; texel < 4; ++texel)
            std::memcpy(data->Data() + face * data->ImageSize() + texel * 4, &faces[face], 4);
    cube->UploadToGpu();
    // Directions across the +Y face (face 2) on the left half, -Z (face 5) on the right half.
    const Corner quad[4] = {{-1, -1, -0.5f, 1, -0.5f},
                            {1, -1, 0.5f, -0.5f, -1},
                            {-1, 1, -0.5f, 1, 0.5f},
                            {1, 1, 0.5f, 0.5f, -1}};
    Draw(*cube, "samplerCube", "texture(u_Texture, v_Coord)", quad);
    const RgbaImage frame = Frame();
    EXPECT_EQ(PixelAt(frame, 1, 8), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(frame, 14, 8), (std::vector<int>{0, 255, 255, 255}));
    EXPECT_TRUE(MatchesReferenceImage(frame, "textures_cube_faces"));
}

TEST_F(TexturePixelTest, ArraySlicesAndVolumeSlicesAreSampledByIndex)
{
    Texture2DArray* array = Make<Texture2DArray>();
    ASSERT_TRUE(array->InitStorage(2, 2, 3, kTexFormatRGBA32, false));
    for (int slice = 0; slice < 3; ++slice)
        for (int texel = 0; texel < 4; ++texel)
        {
            std::uint8_t* p = array->GetData() + slice * 16 + texel * 4;
            p[0] = std::uint8_t(slice == 0 ? 255 : 0);
            p[1] = std::uint8_t(slice == 1 ? 255 : 0);
            p[2] = std::uint8_t(slice == 2 ? 255 : 0);
            p[3] = 255;
        }
    array->GetSettings().m_FilterMode = 0;
    array->Apply(false);
    ASSERT_TRUE(array->IsUploaded());
    Draw(*array, "sampler2DArray", "texture(u_Texture, vec3(v_Coord.xy, 1.0))", kUnitQuad);
    EXPECT_EQ(PixelAt(Frame(), 8, 8), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_TRUE(MatchesReferenceImage(Frame(), "textures_array_slice"));

    // A 4 x 4 x 4 volume whose slice z has a grey level of 60 x z, with a checker of black
    // texels through it; the quad samples slice 2.
    Texture3D* volume = Make<Texture3D>();
    ASSERT_TRUE(volume->InitStorage(4, 4, 4, kTexFormatRGBA32, false));
    for (int z = 0; z < 4; ++z)
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                std::uint8_t* p = volume->GetData() + ((z * 4 + y) * 4 + x) * 4;
                const std::uint8_t grey = (x + y) % 2 == 0 ? std::uint8_t(60 * z + 20) : 0;
                p[0] = p[1] = p[2] = grey;
                p[3] = 255;
            }
    volume->GetSettings().m_FilterMode = 0;
    volume->Apply(false);
    ASSERT_TRUE(volume->IsUploaded());
    Draw(*volume, "sampler3D", "texture(u_Texture, vec3(v_Coord.xy, 0.625))", kUnitQuad);
    const RgbaImage frame = Frame();
    EXPECT_EQ(PixelAt(frame, 0, 15), (std::vector<int>{140, 140, 140, 255}));
    EXPECT_TRUE(MatchesReferenceImage(frame, "textures_volume_slice"));
}

TEST_F(TexturePixelTest, PvrtcTexturesAreDecodedOnTheCpu)
{
    // An 8 x 8 PVRTC 4-bit image of four blocks, each with colour A red and colour B blue
    // (opaque); the modulation picks B in the left half of every block row and A in the right.
    Texture2D* texture = Make<Texture2D>();
    ASSERT_TRUE(texture->InitStorage(8, 8, kTexFormatPVRTC_RGBA4, 0, 1, -1));
    const std::uint32_t colourA = 0x8000u | (31u << 10);
    const std::uint32_t colourB = (0x8000u | 31u) << 16;
    const std::uint32_t words[2] = {0x0F0F0F0Fu, colourA | colourB};
    SharedTextureData* data = texture->GetImageData();
    ASSERT_EQ(data->ImageSize(), 32);
    for (int block = 0; block < 4; ++block)
        std::memcpy(data->Data() + block * 8, words, 8);
    texture->GetSettings().m_FilterMode = 0;
    texture->UploadToGpu();
    Draw(*texture, "sampler2D", "texture(u_Texture, v_Coord.xy)", kUnitQuad);
    const RgbaImage frame = Frame();
    EXPECT_TRUE(MatchesReferenceImage(frame, "textures_pvrtc_decoded"));
}

namespace
{
// Stands in for a driver out of memory: the next error read after arming is GL_OUT_OF_MEMORY,
// every other read is the real one.
PFNGLGETERRORPROC s_RealGetError = nullptr;
bool s_OutOfMemoryArmed = false;

GLenum GL_APIENTRY OutOfMemoryOnce()
{
    if (s_OutOfMemoryArmed)
    {
        s_OutOfMemoryArmed = false;
        return GL_OUT_OF_MEMORY;
    }
    return s_RealGetError();
}
} // namespace

TEST_F(TexturePixelTest, ATextureTheDriverCannotAllocateDrawsAsThePlaceholderUntilReuploaded)
{
    // The placeholder texel is ARGB32 (255, 128, 128, 255): RGBA (128, 128, 255, 255).
    const std::vector<int> placeholder = {128, 128, 255, 255};
    Texture2D* texture = Checker();
    texture->GetSettings().m_FilterMode = 0;
    s_RealGetError = GL().glGetError;
    GL().glGetError = &OutOfMemoryOnce;
    s_OutOfMemoryArmed = true;
    {
        ScopedLogCapture capture;
        texture->UploadToGpu();
        EXPECT_TRUE(capture.Contains("could not be allocated on the device (GL_OUT_OF_MEMORY); it "
                                     "draws as the default texture"));
        EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);
    }
    // A region upload onto the placeholder is ignored rather than sent past its one texel.
    const ColorRGBA32 red[4] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(255, 0, 0, 255),
                                ColorRGBA32(255, 0, 0, 255), ColorRGBA32(255, 0, 0, 255)};
    TextureUploadDesc region;
    region.width = 2;
    region.height = 2;
    region.format = kTexFormatRGBA32;
    region.data = reinterpret_cast<const std::uint8_t*>(red);
    region.dataSize = sizeof(red);
    m_Device->UploadTextureSubRect(texture->TextureIdOf(), 0, RectInt{0, 0, 2, 2}, region);
    Draw(*texture, "sampler2D", "texture(u_Texture, v_Coord.xy)", kUnitQuad);
    RgbaImage frame = Frame();
    EXPECT_EQ(PixelAt(frame, 0, 0), placeholder);
    EXPECT_EQ(PixelAt(frame, kWidth - 1, kHeight - 1), placeholder);
    EXPECT_EQ(GL().glGetError(), GLenum(GL_NO_ERROR));

    texture->UploadToGpu();
    GL().glGetError = s_RealGetError;
    Draw(*texture, "sampler2D", "texture(u_Texture, v_Coord.xy)", kUnitQuad);
    frame = Frame();
    // Top row first: blue over red on the left.
    EXPECT_EQ(PixelAt(frame, 0, 0), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(frame, 0, kHeight - 1), (std::vector<int>{255, 0, 0, 255}));
}

namespace
{
class RenderTexturePixelTest : public TexturePixelTest
{
protected:
    void TearDown() override
    {
        RenderTexture::BindAsRenderTarget(nullptr, 0, -1, 0, 0);
        for (Object* object : m_Objects)
            DeleteObjectAndFree(object);
        m_Objects.clear();
        RenderTexture::CleanupClass();
        TexturePixelTest::TearDown();
    }

    RenderTexture* Target(int depthFormat)
    {
        RenderTexture* texture = Make<RenderTexture>();
        texture->SetWidth(kWidth);
        texture->SetHeight(kHeight);
        texture->SetDepthFormat(depthFormat);
        texture->GetSettings().m_FilterMode = 0;
        return texture;
    }

    void ClearCurrentTarget(float r, float g, float b)
    {
        const float colour[4] = {r, g, b, 1.0f};
        m_Device->ClearTarget(kGfxClearColor, colour, 1.0f, 0);
    }
};
} // namespace

TEST_F(RenderTexturePixelTest, ARenderTextureDrawnIntoIsSampledLikeATexture)
{
    RenderTexture* target = Target(2);
    ASSERT_TRUE(RenderTexture::BindAsRenderTarget(target, 0, -1, 0, 0));
    ASSERT_TRUE(target->IsCreated());
    ASSERT_EQ(RenderTexture::FindActive(0), target);
    ClearCurrentTarget(0, 0, 0);
    Texture2D* checker = Checker();
    checker->GetSettings().m_FilterMode = 0;
    checker->UploadToGpu();
    Draw(*checker, "sampler2D", "texture(u_Texture, v_Coord.xy)", kUnitQuad);

    RenderTexture::BindAsRenderTarget(nullptr, 0, -1, 0, 0);
    ClearCurrentTarget(0, 0, 0);
    // The render texture is clamped: its edge texels spread around the copy in the middle.
    Draw(*target, "sampler2D", "texture(u_Texture, v_Coord.xy) * vec4(0.5, 1.0, 1.0, 1.0)",
         kWideQuad);
    const RgbaImage frame = Frame();
    EXPECT_EQ(PixelAt(frame, 0, 0), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(frame, 15, 0), (std::vector<int>{128, 255, 255, 255}));
    EXPECT_TRUE(MatchesReferenceImage(frame, "textures_render_texture_sampled"));
}

TEST_F(RenderTexturePixelTest, ReadPixelsCopiesTheBoundTargetIntoATexture)
{
    RenderTexture* target = Target(0);
    ASSERT_TRUE(RenderTexture::BindAsRenderTarget(target, 0, -1, 0, 0));
    ClearCurrentTarget(0, 0, 0);
    Texture2D* checker = Checker();
    checker->GetSettings().m_FilterMode = 0;
    checker->UploadToGpu();
    Draw(*checker, "sampler2D", "texture(u_Texture, v_Coord.xy)", kUnitQuad);

    Texture2D* copy = Make<Texture2D>();
    ASSERT_TRUE(copy->InitStorage(kWidth, kHeight, kTexFormatRGBA32, 0, 1, -1));
    copy->ReadPixels(0, 0, 0, kWidth, kHeight, 0, 0, false, false);
    // The checker's quarters, bottom row first as the texture stores them.
    const struct
    {
        int x, y;
        ColorRGBA32 expected;
    } quarters[] = {{0, 0, ColorRGBA32(255, 0, 0, 255)},
                    {kWidth - 1, 0, ColorRGBA32(0, 255, 0, 255)},
                    {0, kHeight - 1, ColorRGBA32(0, 0, 255, 255)},
                    {kWidth - 1, kHeight - 1, ColorRGBA32(255, 255, 255, 255)}};
    for (const auto& q : quarters)
    {
        ColorRGBA32 pixel;
        ASSERT_TRUE(copy->GetPixelsBlock32(q.x, q.y, 1, 1, 0, &pixel, 0));
        EXPECT_EQ(pixel.r, q.expected.r) << q.x << "," << q.y;
        EXPECT_EQ(pixel.g, q.expected.g) << q.x << "," << q.y;
        EXPECT_EQ(pixel.b, q.expected.b) << q.x << "," << q.y;
    }
    // Flipped, the top row comes first.
    copy->ReadPixels(0, 0, 0, kWidth, kHeight, 0, 0, true, false);
    ColorRGBA32 pixel;
    ASSERT_TRUE(copy->GetPixelsBlock32(0, 0, 1, 1, 0, &pixel, 0));
    EXPECT_EQ(pixel.b, 255);
    EXPECT_EQ(pixel.r, 0);
}
