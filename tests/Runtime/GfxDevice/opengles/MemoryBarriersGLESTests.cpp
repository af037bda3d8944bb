#include "Runtime/GfxDevice/opengles/MemoryBarriersGLES.h"
#include "tests/Runtime/GfxDevice/opengles/GlesContextFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct BarrierCalls
{
    static inline std::vector<GLbitfield> issued;
    static inline PFNGLMEMORYBARRIERPROC forward = nullptr;
    static void GL_APIENTRY Record(GLbitfield bits)
    {
        issued.push_back(bits);
        forward(bits);
    }
};

class MemoryBarriersTest : public GlesContextTest
{
protected:
    void SetUp() override
    {
        GlesContextTest::SetUp();
        if (HasFatalFailure())
            return;
        BarrierCalls::issued.clear();
        BarrierCalls::forward = m_Layer.gl.glMemoryBarrier;
        m_Layer.gl.glMemoryBarrier = &BarrierCalls::Record;
    }

    void Draw()
    {
        m_Barriers.ApplyPendingBarriersGLES(m_Layer);
    }

    MemoryBarriersGLES m_Barriers;
};
} // namespace

TEST_F(MemoryBarriersTest, ImageWriteThenSamplingIssuesOnlyTheBarriersItNeeds)
{
    EXPECT_EQ(m_Barriers.Clock(), 1u);
    const std::uint64_t stamp = m_Barriers.NextWriteStamp();
    EXPECT_EQ(stamp, 2u);

    m_Barriers.SetMask(MemoryBarriersGLES::kDispatchMask);
    Draw(); // the dispatch that writes: nothing pending
    EXPECT_EQ(m_Barriers.Clock(), 1u);
    EXPECT_EQ(m_Barriers.Mask(), MemoryBarriersGLES::kDispatchMask);
    EXPECT_TRUE(BarrierCalls::issued.empty());

    m_Barriers.NoteUse(stamp, kBarrierTextureFetch);
    Draw();
    EXPECT_EQ(BarrierCalls::issued, std::vector<GLbitfield>{GL_TEXTURE_FETCH_BARRIER_BIT});
    EXPECT_EQ(m_Barriers.BarrierTime(kBarrierTextureFetch), 1u);
    EXPECT_EQ(m_Barriers.Clock(), 2u);
    EXPECT_EQ(m_Barriers.Mask(), MemoryBarriersGLES::kDrawMask);

    m_Barriers.NoteUse(stamp, kBarrierTextureFetch);
    Draw();
    EXPECT_EQ(BarrierCalls::issued.size(), 2u);
    EXPECT_EQ(m_Barriers.BarrierTime(kBarrierTextureFetch), 2u);

    m_Barriers.NoteUse(stamp, kBarrierTextureFetch);
    Draw();
    EXPECT_EQ(BarrierCalls::issued.size(), 2u);
    EXPECT_EQ(m_Barriers.Pending(), 0u);
}

TEST_F(MemoryBarriersTest, BitsOutsideTheMaskWaitForAnApplicationThatAllowsThem)
{
    m_Barriers.NoteUse(5, kBarrierCommand);
    m_Barriers.SetMask(MemoryBarriersGLES::kDrawMask);
    Draw();
    EXPECT_TRUE(BarrierCalls::issued.empty());
    EXPECT_EQ(m_Barriers.Pending(), MemoryBarriersGLES::BitOf(kBarrierCommand));
    EXPECT_EQ(m_Barriers.Clock(), 2u); // something was pending, so the clock moved

    m_Barriers.SetMask(MemoryBarriersGLES::kIndirectDrawMask);
    Draw();
    EXPECT_EQ(BarrierCalls::issued, std::vector<GLbitfield>{GL_COMMAND_BARRIER_BIT});
    EXPECT_EQ(m_Barriers.Pending(), 0u);
}

TEST_F(MemoryBarriersTest, ImmediateBarrierForOneKind)
{
    m_Barriers.NoteUse(3, kBarrierFramebuffer);
    m_Barriers.BarrierIfWrittenGLES(m_Layer, 3, kBarrierFramebuffer);
    EXPECT_EQ(BarrierCalls::issued, std::vector<GLbitfield>{GL_FRAMEBUFFER_BARRIER_BIT});
    EXPECT_EQ(m_Barriers.Pending(), 0u);
    EXPECT_EQ(m_Barriers.Clock(), 2u);
    // A never-written resource (stamp 0) needs none.
    m_Barriers.BarrierIfWrittenGLES(m_Layer, 0, kBarrierPixelBuffer);
    EXPECT_EQ(BarrierCalls::issued.size(), 1u);
    EXPECT_TRUE(GLES_CHECK("Barriers"));
}
