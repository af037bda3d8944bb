#include "Runtime/GfxDevice/opengles/GlslCompileGLES.h"
#include "tests/Runtime/GfxDevice/opengles/GlesContextFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
const char* const kSquares = R"(#version 310 es
layout(local_size_x = 8) in;
layout(std430, binding = 2) buffer Output { uint values[]; };
void main()
{
    uint i = gl_GlobalInvocationID.x;
    values[i] = i * i + 1u;
}
)";

using GlesComputeTest = GlesContextTest;

std::vector<std::uint32_t> ReadBuffer(CallLayerGLES& layer, std::uint32_t buffer, int count)
{
    std::vector<std::uint32_t> values(count);
    layer.BindBuffer(buffer, kGlesBufferCopyRead);
    const void* mapped = layer.gl.glMapBufferRange(GL_COPY_READ_BUFFER, 0, count * 4,
                                                   GL_MAP_READ_BIT);
    if (mapped != nullptr)
        std::memcpy(values.data(), mapped, count * 4);
    layer.gl.glUnmapBuffer(GL_COPY_READ_BUFFER);
    return values;
}
} // namespace

TEST_F(GlesComputeTest, ProgramWritesAStorageBuffer)
{
    std::uint32_t shader = CompileShader(m_Layer, kGlslStageCompute, kSquares);
    ASSERT_TRUE(CheckShaderCompiled(m_Layer, shader));
    std::uint32_t program = CreateComputeProgram(m_Layer, shader);
    DeleteShader(m_Layer, shader);
    ASSERT_TRUE(CheckProgramLinked(m_Layer, program));

    constexpr int kCount = 64;
    std::uint32_t buffer =
        m_Layer.CreateBuffer(kGlesBufferCopyWrite, kCount * 4, nullptr, GL_DYNAMIC_READ);
    m_Layer.BindShaderStorageBufferBase(2, buffer);
    m_Layer.UseProgram(program);
    m_Layer.Dispatch(kCount / 8, 1, 1);
    m_Layer.MemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT);
    const std::vector<std::uint32_t> values = ReadBuffer(m_Layer, buffer, kCount);
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(values[i], static_cast<std::uint32_t>(i * i + 1)) << i;

    // The same through an indirect dispatch of half the groups.
    const std::uint32_t groups[3] = {kCount / 16, 1, 1};
    std::uint32_t indirect =
        m_Layer.CreateBuffer(kGlesBufferDispatchIndirect, sizeof groups, groups, GL_STATIC_DRAW);
    std::vector<std::uint32_t> zeros(kCount, 0);
    m_Layer.BufferSubData(buffer, kGlesBufferCopyWrite, 0, kCount * 4, zeros.data());
    m_Layer.DispatchIndirect(indirect, 0);
    m_Layer.MemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT);
    const std::vector<std::uint32_t> half = ReadBuffer(m_Layer, buffer, kCount);
    EXPECT_EQ(half[kCount / 2 - 1], static_cast<std::uint32_t>((kCount / 2 - 1) * (kCount / 2 - 1) + 1));
    EXPECT_EQ(half[kCount / 2], 0u);

    m_Layer.DeleteBuffer(buffer);
    m_Layer.DeleteBuffer(indirect);
    m_Layer.DeleteProgram(program);
    EXPECT_TRUE(GLES_CHECK("Compute"));
}
