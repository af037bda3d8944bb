#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/opengles/BufferPoolGLES.h"
#include "Runtime/GfxDevice/opengles/ConstantBuffersGLES.h"
#include "Runtime/GfxDevice/opengles/GlCallCounter.h"
#include "Runtime/GfxDevice/opengles/GlslCompileGLES.h"
#include "Runtime/GfxDevice/opengles/GlslUniformsGLES.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "tests/Runtime/GfxDevice/opengles/GlesContextFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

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

// A linked program of the two stages and what reflection read of it.
class ReflectedProgramTest : public GlesContextTest
{
protected:
    ReflectedProgramTest(const char* vertex, const char* fragment)
        : m_VertexSource(vertex), m_FragmentSource(fragment)
    {
    }
    void SetUp() override
    {
        GlesContextTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Program = BuildProgram(m_VertexSource, m_FragmentSource);
        ASSERT_FALSE(HasFailure());
        m_Parameters = ReflectGlslParameters(m_Layer, m_Program);
    }
    void TearDown() override
    {
        m_Layer.DeleteProgram(m_Program);
        GlesContextTest::TearDown();
    }

    const char* m_VertexSource;
    const char* m_FragmentSource;
    std::uint32_t m_Program = 0;
    GlslProgramParameters m_Parameters;
};

class GlslUniformsTest : public ReflectedProgramTest
{
protected:
    GlslUniformsTest() : ReflectedProgramTest(kVertex, kFragment) {}

    int IndexOf(const char* name) const
    {
        for (std::size_t i = 0; i < m_Parameters.values.size(); ++i)
            if (m_Parameters.values[i].name == name)
                return static_cast<int>(i);
        return -1;
    }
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

namespace
{
const char* const kBlockVertex = R"(#version 300 es
layout(std140) uniform VeltaPerDraw
{
    vec4 hlslcc_mtx4x4velta_ObjectToWorld[4];
    mat4 velta_MatrixVP;
};
layout(std140) uniform VeltaInstancingData
{
    vec4 u_Offsets[2];
};
uniform vec4 u_Plain;
in vec4 in_POSITION0;
void main()
{
    gl_Position = velta_MatrixVP * (hlslcc_mtx4x4velta_ObjectToWorld[3] * in_POSITION0.x)
                + u_Offsets[1] + u_Plain;
}
)";
const char* const kBlockFragment = R"(#version 300 es
precision highp float;
layout(std140) uniform PerMaterial
{
    float u_Gain;
    vec3 u_Direction;
    vec2 u_Pair[2];
    ivec2 u_Counts;
    mat3 u_Turn;
    mat2 u_Small;
    mat4 u_Whole;
};
uniform sampler2D u_Texture;
out vec4 o_Colour;
void main()
{
    o_Colour = texture(u_Texture, vec2(0.5)) * u_Gain + vec4(u_Direction, 0)
             + vec4(u_Pair[1], vec2(u_Counts)) + vec4(u_Turn[2], 0) + u_Small[1].xyxy
             + u_Whole[3];
}
)";

class GlslUniformBlocksTest : public ReflectedProgramTest
{
protected:
    GlslUniformBlocksTest() : ReflectedProgramTest(kBlockVertex, kBlockFragment) {}
    void TearDown() override
    {
        m_Buffers.reset();
        m_Pool.reset();
        ReflectedProgramTest::TearDown();
    }

    const GlslUniformBlock* Block(const char* name) const
    {
        for (const GlslUniformBlock& block : m_Parameters.blocks)
            if (block.name == name)
                return &block;
        return nullptr;
    }
    static int MemberIndex(const GlslUniformBlock& block, const char* name)
    {
        for (std::size_t i = 0; i < block.values.size(); ++i)
            if (block.values[i].name == name)
                return static_cast<int>(i);
        return -1;
    }

    std::unique_ptr<BufferPoolGLES> m_Pool = std::make_unique<BufferPoolGLES>();
    std::unique_ptr<ConstantBuffersGLES> m_Buffers = std::make_unique<ConstantBuffersGLES>(*m_Pool);
};
} // namespace

TEST_F(GlslUniformBlocksTest, BlocksAreReflectedWithTheirMembersAndBoundAtTheirIndex)
{
    ASSERT_EQ(m_Parameters.blocks.size(), 3u);
    for (std::size_t i = 0; i < m_Parameters.blocks.size(); ++i)
    {
        const GlslUniformBlock& block = m_Parameters.blocks[i];
        EXPECT_EQ(block.binding, static_cast<int>(i));
        EXPECT_EQ(block.nameId, PropertyIdForName(block.name.c_str()));
        GLint binding = -1;
        m_Layer.gl.glGetActiveUniformBlockiv(m_Program, static_cast<GLuint>(i),
                                             GL_UNIFORM_BLOCK_BINDING, &binding);
        EXPECT_EQ(binding, static_cast<GLint>(i)) << block.name;
    }
    const GlslUniformBlock* perDraw = Block("VeltaPerDraw");
    const GlslUniformBlock* instancing = Block("VeltaInstancingData");
    const GlslUniformBlock* material = Block("PerMaterial");
    ASSERT_TRUE(perDraw != nullptr && instancing != nullptr && material != nullptr);
    EXPECT_EQ(perDraw->size, 128);
    EXPECT_EQ(perDraw->kind, 0);
    EXPECT_EQ(instancing->kind, 1);
    EXPECT_EQ(material->kind, 0);

    struct Expected
    {
        const GlslUniformBlock* block;
        const char* name;
        int offset;
        int arraySize;
        GlslValueType type;
        int rows;
        int columns;
        std::uint32_t flags;
    };
    const Expected cases[] = {
        {perDraw, "velta_ObjectToWorld", 0, 0, kGlslValueFloat, 4, 4, 3},
        {perDraw, "velta_MatrixVP", 64, 0, kGlslValueFloat, 4, 4, 1},
        {instancing, "u_Offsets", 0, 2, kGlslValueFloat, 1, 4, 0},
        {material, "u_Gain", 0, 0, kGlslValueFloat, 1, 1, 0},
        {material, "u_Direction", 16, 0, kGlslValueFloat, 1, 3, 0},
        {material, "u_Pair", 32, 2, kGlslValueFloat, 1, 2, 0},
        {material, "u_Counts", 64, 0, kGlslValueInt, 1, 2, 0},
        {material, "u_Turn", 80, 0, kGlslValueFloat, 3, 3, 1},
    };
    for (const Expected& expected : cases)
    {
        SCOPED_TRACE(expected.name);
        const int index = MemberIndex(*expected.block, expected.name);
        ASSERT_GE(index, 0);
        const GlslValueParameter& member = expected.block->values[index];
        EXPECT_EQ(member.location, expected.offset);
        EXPECT_EQ(member.arraySize, expected.arraySize);
        EXPECT_EQ(member.type, expected.type);
        EXPECT_EQ(member.rows, expected.rows);
        EXPECT_EQ(member.columns, expected.columns);
        EXPECT_EQ(member.flags, expected.flags);
    }
    // The plain uniform and the sampler stay outside the blocks.
    ASSERT_EQ(m_Parameters.values.size(), 1u);
    EXPECT_EQ(m_Parameters.values[0].name, "u_Plain");
    EXPECT_GE(m_Parameters.values[0].location, 0);
    ASSERT_EQ(m_Parameters.textures.size(), 1u);
    EXPECT_EQ(m_Parameters.textures[0].unit, 0);
}

TEST_F(GlslUniformBlocksTest, BlockSectionsWriteTheMembersInTheBufferLayout)
{
    const GlslUniformBlock* material = Block("PerMaterial");
    ASSERT_NE(material, nullptr);
    const int record = m_Buffers->FindOrCreate(material->nameId, material->size, nullptr);
    ASSERT_GE(record, 0);
    std::vector<std::uint8_t> stream;
    auto put = [&stream](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        stream.insert(stream.end(), bytes, bytes + size);
    };
    auto record16 = [&](const char* name, std::uint16_t count, const std::vector<float>& values) {
        const auto index = static_cast<std::int16_t>(MemberIndex(*material, name));
        put(&index, 2);
        put(&count, 2);
        put(values.data(), values.size() * 4);
    };
    std::vector<float> matrix(16);
    for (int i = 0; i < 16; ++i)
        matrix[i] = static_cast<float>(10 + i);
    record16("u_Gain", 1, {0.5f});
    // Only the components of a single vector are written: the word after it keeps its zero.
    record16("u_Direction", 1, {1, 2, 3, 99});
    record16("u_Pair", 2, {4, 5, 98, 97, 6, 7, 96, 95});
    record16("u_Counts", 1, {8.75f, -2.5f, 94, 93});
    record16("u_Turn", 1, matrix);
    std::vector<float> small = matrix;
    record16("u_Small", 1, small);
    const std::int32_t end = -1;
    put(&end, 4);
    ASSERT_EQ(WriteBlockSection(*m_Buffers, record, *material, stream.data(), stream.size()),
              stream.size());

    const std::vector<std::uint8_t>& data = m_Buffers->Data(record);
    auto floatAt = [&data](int offset) {
        float value = 0;
        std::memcpy(&value, data.data() + offset, 4);
        return value;
    };
    auto intAt = [&data](int offset) {
        std::int32_t value = 0;
        std::memcpy(&value, data.data() + offset, 4);
        return value;
    };
    EXPECT_EQ(floatAt(0), 0.5f);
    EXPECT_EQ(floatAt(16), 1.0f);
    EXPECT_EQ(floatAt(24), 3.0f);
    EXPECT_EQ(floatAt(28), 0.0f);
    // Several elements take 16 bytes each, as they come.
    EXPECT_EQ(floatAt(32), 4.0f);
    EXPECT_EQ(floatAt(36), 5.0f);
    EXPECT_EQ(floatAt(48), 6.0f);
    EXPECT_EQ(intAt(64), 8);
    EXPECT_EQ(intAt(68), -2);
    EXPECT_EQ(intAt(72), 0);
    // A 3 x 3 matrix: its three columns at the column stride GL gives the member.
    GLuint turnIndex = GL_INVALID_INDEX;
    const char* turnName = "u_Turn";
    m_Layer.gl.glGetUniformIndices(m_Program, 1, &turnName, &turnIndex);
    ASSERT_NE(turnIndex, GL_INVALID_INDEX);
    GLint columnStride = 0;
    m_Layer.gl.glGetActiveUniformsiv(m_Program, 1, &turnIndex, GL_UNIFORM_MATRIX_STRIDE,
                                     &columnStride);
    ASSERT_EQ(columnStride, 16);
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(floatAt(80 + column * columnStride + row * 4),
                      matrix[std::size_t(column * 4 + row)])
                << column << "," << row;
    // A 2 x 2 matrix never reaches the buffer.
    const int smallOffset = material->values[MemberIndex(*material, "u_Small")].location;
    for (int offset = smallOffset; offset < smallOffset + 32; offset += 4)
        EXPECT_EQ(intAt(offset), 0) << offset;

    EXPECT_EQ(WriteBlockSection(*m_Buffers, record, *material, stream.data(), 6), 0u);
    const std::int16_t unknown = 99;
    std::memcpy(stream.data(), &unknown, 2);
    EXPECT_EQ(WriteBlockSection(*m_Buffers, record, *material, stream.data(), stream.size()), 0u);
}
