#include "Runtime/Camera/CameraMotionMatrices.h"
#include "Runtime/Meshes/Renderers/RendererSceneManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/PlayerLoopTimeSource.h"
#include "tests/Runtime/Camera/CameraTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace
{
// The player loop with the module entries the started classes wrote (the renderers' frame hook
// among them) and, of the player's own bodies, only the frame-time slot.
class FrameTimeSlotTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        std::copy(std::begin(PlayerLoopSlotTable), std::end(PlayerLoopSlotTable), m_Saved);
        InstallDefaultPlayerLoopCallbacks();
        const PlayerLoopFunction frameTime = PlayerLoopSlotTable[0];
        std::copy(std::begin(m_Saved), std::end(m_Saved), PlayerLoopSlotTable);
        PlayerLoopSlotTable[0] = frameTime;
        SetPlayerLoopTimeSource(&m_Time);
    }
    void TearDown() override
    {
        SetPlayerLoopTimeSource(nullptr);
        std::copy(std::begin(m_Saved), std::end(m_Saved), PlayerLoopSlotTable);
        CameraTest::TearDown();
    }

    struct CountingTime final : PlayerLoopTimeSource
    {
        void StepFrameTime() override { ++frameSteps; }
        bool StepFixedTime() override { return false; }
        int frameSteps = 0;
    };

    static void ExpectPreviousIsCurrent(const Camera& camera)
    {
        const Matrix4x4f current = CameraNonJitteredViewProjection(camera);
        const Matrix4x4f& previous = camera.GetPreviousViewProjectionMatrix();
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(previous.m_Data[i], current.m_Data[i]) << camera.GetName() << " " << i;
    }

    PlayerLoopFunction m_Saved[kPlayerLoopSlotCount] = {};
    CountingTime m_Time;
};
} // namespace

TEST_F(FrameTimeSlotTest, RendererFrameAdvancesOncePerFrameWhileACameraWantsMotionVectors)
{
    Camera& motion = MakeCamera("Motion", Vector3f(0, 0, -5));
    Camera& other = MakeCamera("Other", Vector3f(3, 1, -8));
    ASSERT_EQ(m_Manager.GetCameraCount(), 2u);
    ASSERT_NE(PlayerLoopSlotTable[kRenderHookAdvanceRendererFrame], nullptr);
    RendererSceneManager& renderers = GetRendererSceneManager();
    const std::int32_t start = renderers.GetCurrentFrame();
    const Matrix4x4f unset = other.GetPreviousViewProjectionMatrix();

    // No camera asks for motion vectors: the frame counter and the previous matrices stay.
    PlayerLoop();
    EXPECT_EQ(renderers.GetCurrentFrame(), start);
    EXPECT_EQ(m_Time.frameSteps, 1);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(other.GetPreviousViewProjectionMatrix().m_Data[i], unset.m_Data[i]);

    motion.SetDepthTextureMode(kDepthTextureDepth | kDepthTextureMotionVectors);
    for (int frame = 1; frame <= 2; ++frame)
    {
        PlayerLoop();
        EXPECT_EQ(renderers.GetCurrentFrame(), start + frame);
        EXPECT_EQ(m_Time.frameSteps, 1 + frame);
        ExpectPreviousIsCurrent(motion);
        ExpectPreviousIsCurrent(other);
        TransformOf(*other.GetGameObject()).SetWorldPosition(Vector3f(float(frame), 0, -8));
    }

    // A disabled camera asks for nothing.
    motion.SetEnabled(false);
    PlayerLoop();
    EXPECT_EQ(renderers.GetCurrentFrame(), start + 2);
}
