#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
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
        m_State.api = &m_Layer;
    }

    void Draw()
    {
        ApplyPendingBarriersGLES(m_State);
    }

    DeviceStateGLES m_State;
};
} // namespace

TEST_F(MemoryBarriersTest, ImageWriteThenSamplingIssuesOnlyTheBarriersItNeeds)
{
    EXPECT_EQ(m_State.barrierClock, 1u);
    const std::uint64_t stamp = NextWriteStampGLES(m_State);
    EXPECT_EQ(stamp, 2u);

    m_State.barrierMask = kBarrierDispatchMask;
    Draw(); // the dispatch that writes: nothing pending
    EXPECT_EQ(m_State.barrierClock, 1u);
    EXPECT_EQ(m_State.barrierMask, kBarrierDispatchMask);
    EXPECT_TRUE(BarrierCalls::issued.empty());

    NoteResourceUseGLES(m_State, stamp, kBarrierTextureFetch);
    Draw();
    EXPECT_EQ(BarrierCalls::issued, std::vector<GLbitfield>{GL_TEXTURE_FETCH_BARRIER_BIT});
    EXPECT_EQ(m_State.barrierTimes[kBarrierTextureFetch], 1u);
    EXPECT_EQ(m_State.barrierClock, 2u);
    EXPECT_EQ(m_State.barrierMask, kBarrierDrawMask);

    NoteResourceUseGLES(m_State, stamp, kBarrierTextureFetch);
    Draw();
    EXPECT_EQ(BarrierCalls::issued.size(), 2u);
    EXPECT_EQ(m_State.barrierTimes[kBarrierTextureFetch], 2u);

    NoteResourceUseGLES(m_State, stamp, kBarrierTextureFetch);
    Draw();
    EXPECT_EQ(BarrierCalls::issued.size(), 2u);
    EXPECT_EQ(m_State.pendingBarriers, 0u);
}

TEST_F(MemoryBarriersTest, BitsOutsideTheMaskWaitForAnApplicationThatAllowsThem)
{
    NoteResourceUseGLES(m_State, 5, kBarrierCommand);
    m_State.barrierMask = kBarrierDrawMask;
    Draw();
    EXPECT_TRUE(BarrierCalls::issued.empty());
    EXPECT_EQ(m_State.pendingBarriers, MemoryBarrierBit(kBarrierCommand));
    EXPECT_EQ(m_State.barrierClock, 2u); // something was pending, so the clock moved

    m_State.barrierMask = kBarrierIndirectDrawMask;
    Draw();
    EXPECT_EQ(BarrierCalls::issued, std::vector<GLbitfield>{GL_COMMAND_BARRIER_BIT});
    EXPECT_EQ(m_State.pendingBarriers, 0u);
}

TEST_F(MemoryBarriersTest, ImmediateBarrierForOneKind)
{
    NoteResourceUseGLES(m_State, 3, kBarrierFramebuffer);
    BarrierIfWrittenGLES(m_State, 3, kBarrierFramebuffer);
    EXPECT_EQ(BarrierCalls::issued, std::vector<GLbitfield>{GL_FRAMEBUFFER_BARRIER_BIT});
    EXPECT_EQ(m_State.pendingBarriers, 0u);
    EXPECT_EQ(m_State.barrierClock, 2u);
    // A never-written resource (stamp 0) needs none.
    BarrierIfWrittenGLES(m_State, 0, kBarrierPixelBuffer);
    EXPECT_EQ(BarrierCalls::issued.size(), 1u);
    EXPECT_TRUE(GLES_CHECK("Barriers"));
}
