#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Scripting/InternalCalls/GraphicsInternalCalls.h"
#include "tests/Support/RaisedScriptException.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Camera/RenderLoopState.h"
#include "Runtime/GfxDevice/Services/RenderingCommandBuffer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "tests/Runtime/Camera/ImageFilterFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace ShaderDrawing;

namespace
{
// A blit program: the unit quad through the built-in matrices, the fragment's colour given.
std::string BlitProgram(const std::string& inputs, const std::string& colour)
{
    return "#version 300 es\n#ifdef VERTEX\nin highp vec4 in_POSITION0;\n"
           "in highp vec4 in_TEXCOORD0;\nin highp vec4 in_TEXCOORD1;\nin highp vec4 in_TEXCOORD2;\n"
           "uniform highp mat4 velta_ObjectToWorld;\nuniform highp mat4 velta_MatrixVP;\n"
           "out highp vec4 v0;\nout highp vec4 v1;\nout highp vec4 v2;\n"
           "void main() { v0 = in_TEXCOORD0; v1 = in_TEXCOORD1; v2 = in_TEXCOORD2;\n"
           "gl_Position = velta_MatrixVP * (velta_ObjectToWorld * in_POSITION0); }\n#endif\n"
           "#ifdef FRAGMENT\nprecision highp float;\nin highp vec4 v0;\nin highp vec4 v1;\n"
           "in highp vec4 v2;\n" +
           inputs + "out highp vec4 o_Colour;\nvoid main() { o_Colour = " + colour +
           "; }\n#endif\n";
}

SerializedShader PassesShader(const std::vector<std::string>& programs)
{
    SerializedShader parsed = OnePassShader("Test/Passes", {Variant(programs[0])});
    SerializedPass first = parsed.m_SubShaders[0].m_Passes[0];
    for (std::size_t i = 1; i < programs.size(); ++i)
    {
        SerializedPass pass = first;
        for (int stage = 1; stage <= 2; ++stage)
            pass.m_Programs[stage].m_SubPrograms = {Variant(programs[i])};
        parsed.m_SubShaders[0].m_Passes.push_back(pass);
    }
    return parsed;
}

SerializedProperty TextureProperty(const char* name)
{
    SerializedProperty property;
    property.m_Name = name;
    property.m_Type = 4;
    property.m_DefTexture.m_DefaultName = "white";
    property.m_DefTexture.m_TexDim = 2;
    return property;
}
} // namespace

class BlitTest : public ImageFilterTest
{
protected:
    // Runs a command buffer of one blit record between textures given by instance id.
    void BlitByCommand(Texture* source, RenderTexture* target, Material* material, std::int16_t pass)
    {
        using Buffer = RenderingCommandBuffer;
        auto* buffer = new Buffer("blits");
        dynamic_array<std::uint8_t>& stream = buffer->Stream();
        const std::int32_t words[] = {Buffer::kBlit,          source->GetInstanceID(), 0, -1,
                                      target->GetInstanceID(), 0, -1,
                                      material != nullptr ? material->GetInstanceID() : 0};
        stream.Resize(sizeof(words) + 4);
        std::memcpy(stream.data(), words, sizeof(words));
        std::memcpy(stream.data() + sizeof(words), &pass, 2);
        RenderLoopState state;
        buffer->Execute(*m_Device, state, false);
        buffer->Release();
    }

    Material* MaterialOf(const SerializedShader& parsed)
    {
        Material* material = Material::CreateWithShader(Build(parsed), 0);
        m_Owned.insert(m_Owned.begin(), material);
        return material;
    }
};

TEST_F(BlitTest, PassNumbersAreCheckedAndEveryPassDrawsInOrder)
{
    Material* material = MaterialOf(
        PassesShader({BlitProgram("", "vec4(1.0, 0.0, 0.0, 1.0)"), BlitProgram("", "vec4(0.0, 1.0, 0.0, 1.0)")}));
    RenderTexture* target = Target();
    const struct
    {
        int pass;
        Pixel expected;
        const char* message;
    } kCases[] = {
        {0, {255, 0, 0, 255}, nullptr},
        {-1, {0, 255, 0, 255}, nullptr},
        {3, {0, 0, 255, 255},
         "Invalid pass number (3) for Graphics.Blit (Material \"Test/Passes\" with 2 passes)"},
        {-2, {0, 0, 255, 255},
         "Invalid pass number (-2) for Graphics.Blit (Material \"Test/Passes\" with 2 passes)"},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pass);
        Fill(target, 0, 0, 1);
        ScopedLogCapture capture;
        BlitWithMaterial(m_Context, nullptr, target, 0, *material, c.pass, kBlitBindTarget, -1,
                         Vector2f(1, 1), Vector2f(0, 0));
        EXPECT_EQ(CentreOf(*target), c.expected);
        if (c.message != nullptr)
            EXPECT_TRUE(capture.Contains(c.message));
        else
            EXPECT_EQ(capture.CountOfType(kLogTypeError), 0u);
    }
}

// Offsets in source texels become one texture coordinate each, added to the quad's own
// coordinates; the first offset is also "_BlurOffsets", and "_MainTex" is emptied afterwards.
TEST_F(BlitTest, AMultiTapBlitGivesEachOffsetItsOwnCoordinate)
{
    SerializedShader parsed = PassesShader({BlitProgram("uniform sampler2D _MainTex;\n",
                                                        "vec4(v1.x, v2.y, v0.x, 1.0)")});
    parsed.m_Props.push_back(TextureProperty("_MainTex"));
    Material* material = MaterialOf(parsed);
    RenderTexture* source = Target();
    RenderTexture* target = Target();
    const Vector2f offsets[] = {Vector2f(0, 0), Vector2f(4, 0), Vector2f(0, -4)};
    ImageFilters::BlitMultiTap(m_Context, source, target, 0, *material, 3, offsets, -1);
    // At the centre pixel (u = v = 8.5/16): unit 1 four texels to the right, unit 2 four
    // below, unit 0 without an offset.
    const float centre = 8.5f / 16.0f;
    const Pixel pixel = CentreOf(*target);
    EXPECT_NEAR(pixel[0], 255 * (centre + 0.25f), 2);
    EXPECT_NEAR(pixel[1], 255 * (centre - 0.25f), 2);
    EXPECT_NEAR(pixel[2], 255 * centre, 2);
    static const std::int32_t kMainTexture = PropertyIdForName("_MainTex");
    EXPECT_EQ(material->GetTexture(kMainTexture), nullptr);
}

TEST_F(BlitTest, TheCopyMaterialsAreRefusedWhileTheirShadersAreMissing)
{
    const struct
    {
        Material* (*find)();
        const char* message;
    } kCases[] = {
        {[] { return GetBlitCopyMaterial(true); },
         "Unable to use Blit from Texture Array. Shader is not yet initialized!"},
        {[] { return GetBlitCopyDepthMaterial(); }, "Unable to use Blit. Shader is not yet initialized!"},
    };
    for (const auto& c : kCases)
    {
        ScopedLogCapture capture;
        EXPECT_EQ(c.find(), nullptr);
        EXPECT_TRUE(capture.Contains(c.message)) << c.message;
    }
    // A plain copy without its shader draws nothing and the target keeps its contents.
    RenderTexture* source = Target();
    RenderTexture* target = Target();
    Fill(source, 1, 0, 0);
    Fill(target, 0, 0, 1);
    {
        ScopedLogCapture capture;
        ImageFilters::Blit(m_Context, source, target, 0, false);
    }
    EXPECT_EQ(CentreOf(*target), (Pixel{0, 0, 255, 255}));
}

TEST_F(BlitTest, CommandBufferBlitsDrawTheMaterialsPassWithTheSourceAsMainTexture)
{
    SerializedShader sampling =
        PassesShader({BlitProgram("uniform sampler2D _MainTex;\n", "texture(_MainTex, v0.xy)")});
    sampling.m_Props.push_back(TextureProperty("_MainTex"));
    Material* copy = MaterialOf(sampling);
    Material* passes = MaterialOf(
        PassesShader({BlitProgram("", "vec4(1.0, 0.0, 0.0, 1.0)"), BlitProgram("", "vec4(0.0, 1.0, 0.0, 1.0)")}));
    RenderTexture* source = Target();
    RenderTexture* target = Target();
    Fill(source, 0, 1, 1);
    Fill(target, 0, 0, 1);
    BlitByCommand(source, target, copy, 0);
    EXPECT_EQ(CentreOf(*target), (Pixel{0, 255, 255, 255}));
    BlitByCommand(source, target, passes, 1);
    EXPECT_EQ(CentreOf(*target), (Pixel{0, 255, 0, 255}));
}

TEST_F(BlitTest, CommandBufferProceduralDrawsRunTheMaterialsPassesIntoTheTarget)
{
    // A triangle over the whole target from the vertex index alone.
    const std::string program =
        "#version 300 es\n#ifdef VERTEX\nvoid main() { gl_Position = vec4(float((gl_VertexID & 1) * 4 - 1), "
        "float((gl_VertexID >> 1) * 4 - 1), 0.0, 1.0); }\n#endif\n#ifdef FRAGMENT\n"
        "out highp vec4 o_Colour;\nvoid main() { o_Colour = vec4(1.0, 1.0, 0.0, 1.0); }\n#endif\n";
    Material* material = MaterialOf(PassesShader({program}));
    RenderTexture* target = Target();
    Fill(target, 0, 0, 1);
    using Buffer = RenderingCommandBuffer;
    auto* buffer = new Buffer("procedural");
    auto put = [buffer](std::int32_t word) {
        dynamic_array<std::uint8_t>& stream = buffer->Stream();
        const std::size_t at = stream.size();
        stream.Resize(at + 4);
        std::memcpy(stream.data() + at, &word, 4);
    };
    for (std::int32_t word : {std::int32_t(Buffer::kSetRenderTarget), target->GetInstanceID(), 0, -1, 0, -1, 0})
        put(word);
    auto draw = [&](std::int32_t pass, bool indirect = false) {
        put(indirect ? Buffer::kDrawProceduralIndirect : Buffer::kDrawProcedural);
        Matrix4x4f identity;
        identity.SetIdentity();
        for (int i = 0; i < 16; ++i)
        {
            std::int32_t bits;
            std::memcpy(&bits, &identity[i], 4);
            put(bits);
        }
        // Three vertices, one instance; indirect: no argument buffer, offset 0.
        for (std::int32_t word : {material->GetInstanceID(), pass, std::int32_t(kPrimitiveTriangles),
                                  indirect ? 0 : 3, indirect ? 0 : 1, -1})
            put(word);
    };
    draw(1); // beyond the one pass: logged, nothing drawn
    RenderLoopState state;
    {
        ScopedLogCapture capture;
        buffer->Execute(*m_Device, state, false);
        EXPECT_TRUE(capture.Contains("RenderingCommandBuffer: invalid pass index 1 in DrawProcedural"));
    }
    EXPECT_EQ(CentreOf(*target), (Pixel{0, 0, 255, 255}));
    draw(-1);
    buffer->Execute(*m_Device, state, false);
    EXPECT_EQ(CentreOf(*target), (Pixel{255, 255, 0, 255}));
    // The indirect form takes its arguments from a buffer (+80; none here) at an offset.
    buffer->Clear();
    draw(0, true);
    {
        ScopedLogCapture capture;
        buffer->Execute(*m_Device, state, false);
        EXPECT_TRUE(capture.Contains("Can't do indirect Graphics.DrawProcedural") ||
                    capture.Contains("Graphics.DrawProceduralIndirect with invalid buffer"));
    }
    buffer->Release();
}

TEST_F(BlitTest, ScriptBlitsRefuseAMissingMaterial)
{
    const struct
    {
        std::function<void()> call;
        const char* message;
    } kCases[] = {
        {[] { Graphics_Internal_BlitMaterial(nullptr, nullptr, nullptr, -1, true); },
         "material is null"},
        {[] { Graphics_Internal_BlitMultiTap(nullptr, nullptr, nullptr, nullptr); },
         "material is null"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(RaisedBy(c.call), std::make_pair(std::string("ArgumentException"),
                                                   std::string(c.message)));
}
