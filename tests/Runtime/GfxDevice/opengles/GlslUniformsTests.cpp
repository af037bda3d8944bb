#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/opengles/GlCallCounter.h"
#include "Runtime/GfxDevice/opengles/GlslCompileGLES.h"
#include "Runtime/GfxDevice/opengles/GlslUniformsGLES.h"
#include "tests/Runtime/GfxDevice/opengles/GlesContextFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
const char* const kVertex = R"(#version 300 es
uniform float u_Scale;
uniform vec4 u_Colour;
uniform ivec2 u_Counts;
uniform mat4 u_Matrix;
uniform mat2 u_Small;
uniform vec4 u_Array[3];
uniform vec4 hlslcc_mtx4x4u_Custom[4];
uniform vec4 hlslcc_mtx4x4u_Pair[8];
out vec4 v_Value;
void main()
{
    v_Value = u_Colour * u_Scale + vec4(u_Counts, 0, 0) + u_Array[2] + u_Small[0].xyxy
            + hlslcc_mtx4x4u_Custom[3] + hlslcc_mtx4x4u_Pair[7];
    gl_Position = u_Matrix * vec4(1.0);
}
)";
const char* const kFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D u_Texture;
uniform sampler2D u_Second;
in vec4 v_Value;
out vec4 o_Colour;
void main() { o_Colour = v_Value + texture(u_Texture, vec2(0.5)) + texture(u_Second, vec2(0.5)); }
)";

class GlslUniformsTest : public GlesContextTest
{
protected:
    void SetUp() override
    {
        GlesContextTest::SetUp();
        if (HasFatalFailure())
            return;
        std::uint32_t vertex = CompileShader(m_Layer, kGlslStageVertex, kVertex);
        std::uint32_t fragment = CompileShader(m_Layer, kGlslStageFragment, kFragment);
        ASSERT_TRUE(CheckShaderCompiled(m_Layer, vertex));
        ASSERT_TRUE(CheckShaderCompiled(m_Layer, fragment));
        m_Program = CreateProgram(m_Layer, vertex, 0, 0, 0, fragment);
        LinkProgram(m_Layer, m_Program);
        DeleteShader(m_Layer, vertex);
        DeleteShader(m_Layer, fragment);
        ASSERT_TRUE(CheckProgramLinked(m_Layer, m_Program));
        m_Parameters = ReflectGlslParameters(m_Layer, m_Program);
    }
    void TearDown() override
    {
        m_Layer.DeleteProgram(m_Program);
        GlesContextTest::TearDown();
    }

    int IndexOf(const char* name) const
    {
        for (std::size_t i = 0; i < m_Parameters.values.size(); ++i)
            if (m_Parameters.values[i].name == name)
                return static_cast<int>(i);
        return -1;
    }

    std::uint32_t m_Program = 0;
    GlslProgramParameters m_Parameters;
};
} // namespace

TEST_F(GlslUniformsTest, ReflectionResolvesShapesAndConverterNames)
{
    struct Expected
    {
        const char* name;
        int arraySize;
        GlslValueType type;
        int rows;
        int columns;
        std::uint32_t flags;
    };
    const Expected table[] = {
        {"u_Scale", 0, kGlslValueFloat, 1, 1, 0},
        {"u_Colour", 0, kGlslValueFloat, 1, 4, 0},
        {"u_Counts", 0, kGlslValueInt, 1, 2, 0},
        {"u_Matrix", 0, kGlslValueFloat, 4, 4, kGlslParamMatrix},
        {"u_Small", 0, kGlslValueFloat, 2, 2, kGlslParamMatrix},
        {"u_Array", 3, kGlslValueFloat, 1, 4, 0},
        {"u_Custom", 0, kGlslValueFloat, 4, 4, kGlslParamMatrix | kGlslParamVectorArray},
        {"u_Pair", 2, kGlslValueFloat, 4, 4, kGlslParamMatrix | kGlslParamVectorArray},
    };
    EXPECT_EQ(m_Parameters.values.size(), std::size(table));
    for (const Expected& expected : table)
    {
        const int index = IndexOf(expected.name);
        ASSERT_GE(index, 0) << expected.name;
        const GlslValueParameter& parameter = m_Parameters.values[index];
        EXPECT_EQ(parameter.arraySize, expected.arraySize) << expected.name;
        EXPECT_EQ(parameter.type, expected.type) << expected.name;
        EXPECT_EQ(parameter.rows, expected.rows) << expected.name;
        EXPECT_EQ(parameter.columns, expected.columns) << expected.name;
        EXPECT_EQ(parameter.flags, expected.flags) << expected.name;
        EXPECT_GE(parameter.location, 0) << expected.name;
    }
    ASSERT_EQ(m_Parameters.textures.size(), 2u);
    EXPECT_NE(m_Parameters.textures[0].unit, m_Parameters.textures[1].unit);
    GLint unit = -1;
    m_Layer.gl.glGetUniformiv(m_Program,
                              m_Layer.gl.glGetUniformLocation(m_Program, "u_Second"), &unit);
    EXPECT_EQ(unit, m_Parameters.textures[1].name == "u_Second" ? m_Parameters.textures[1].unit
                                                                 : m_Parameters.textures[0].unit);
}

TEST_F(GlslUniformsTest, UnchangedValuesAreNotSentAgain)
{
    GlslUniformCache cache(m_Parameters);
    CountGlCalls<&GLEntryPoints::glUniform4fv>(m_Layer.gl);
    const float colour[4] = {1, 2, 3, 4};
    cache.Upload(m_Layer, IndexOf("u_Colour"), colour, 1);
    cache.Upload(m_Layer, IndexOf("u_Colour"), colour, 1);
    EXPECT_EQ(GlCallCount<&GLEntryPoints::glUniform4fv>(), 1);
    const float other[4] = {1, 2, 3, 5};
    cache.Upload(m_Layer, IndexOf("u_Colour"), other, 1);
    EXPECT_EQ(GlCallCount<&GLEntryPoints::glUniform4fv>(), 2);
    float read[4] = {};
    auto getUniformfv =
        reinterpret_cast<PFNGLGETUNIFORMFVPROC>(LookupGLFunction("glGetUniformfv"));
    getUniformfv(m_Program, m_Parameters.values[IndexOf("u_Colour")].location, read);
    EXPECT_EQ(std::memcmp(read, other, sizeof read), 0);
}

TEST_F(GlslUniformsTest, MatricesGoAsVectorArraysOrMatricesAndSmallOnesNever)
{
    GlslUniformCache cache(m_Parameters);
    CountGlCalls<&GLEntryPoints::glUniform4fv>(m_Layer.gl);
    CountGlCalls<&GLEntryPoints::glUniformMatrix4fv>(m_Layer.gl);
    float matrix[16] = {};
    for (int i = 0; i < 16; ++i)
        matrix[i] = static_cast<float>(i);
    cache.Upload(m_Layer, IndexOf("u_Custom"), matrix, 1);
    cache.Upload(m_Layer, IndexOf("u_Matrix"), matrix, 1);
    cache.Upload(m_Layer, IndexOf("u_Small"), matrix, 1);
    EXPECT_EQ(GlCallCount<&GLEntryPoints::glUniform4fv>(), 1);
    EXPECT_EQ(GlCallCount<&GLEntryPoints::glUniformMatrix4fv>(), 1);
    float read[4] = {};
    auto getUniformfv =
        reinterpret_cast<PFNGLGETUNIFORMFVPROC>(LookupGLFunction("glGetUniformfv"));
    getUniformfv(m_Program, m_Layer.gl.glGetUniformLocation(m_Program, "hlslcc_mtx4x4u_Custom[3]"),
                 read);
    EXPECT_EQ(read[0], 12.0f);
    EXPECT_TRUE(GLES_CHECK("Matrices"));
}

TEST_F(GlslUniformsTest, IntegerValuesAreTruncatedFromFloats)
{
    GlslUniformCache cache(m_Parameters);
    const float counts[4] = {3.7f, -2.2f, 0, 0};
    cache.Upload(m_Layer, IndexOf("u_Counts"), counts, 1);
    GLint read[2] = {};
    m_Layer.gl.glGetUniformiv(m_Program, m_Parameters.values[IndexOf("u_Counts")].location, read);
    EXPECT_EQ(read[0], 3);
    EXPECT_EQ(read[1], -2);
    EXPECT_TRUE(GLES_CHECK("Integers"));
}

TEST_F(GlslUniformsTest, ValueSectionsUploadUntilTheirEndAndRefuseBadRecords)
{
    GlslUniformCache cache(m_Parameters);
    std::vector<std::uint8_t> stream;
    auto put = [&stream](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        stream.insert(stream.end(), bytes, bytes + size);
    };
    const std::int16_t index = static_cast<std::int16_t>(IndexOf("u_Scale"));
    const std::uint16_t one = 1;
    const float scale = 2.5f;
    put(&index, 2);
    put(&one, 2);
    put(&scale, 4);
    const std::int32_t end = -1;
    put(&end, 4);
    EXPECT_EQ(cache.UploadSection(m_Layer, stream.data(), stream.size()), stream.size());
    GLfloat read = 0;
    auto getUniformfv =
        reinterpret_cast<PFNGLGETUNIFORMFVPROC>(LookupGLFunction("glGetUniformfv"));
    getUniformfv(m_Program, m_Parameters.values[index].location, &read);
    EXPECT_EQ(read, 2.5f);

    EXPECT_EQ(cache.UploadSection(m_Layer, stream.data(), 6), 0u);
    const std::int16_t unknown = 99;
    std::memcpy(stream.data(), &unknown, 2);
    EXPECT_EQ(cache.UploadSection(m_Layer, stream.data(), stream.size()), 0u);
}
