#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Meshes/LineParameters.h"
#include "Runtime/Meshes/Renderers/TrailRenderer.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Player/TimeManager.h"
#include "tests/Runtime/Meshes/Renderers/RendererSceneFixture.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
double g_Clock = 0.0;
double Clock()
{
    return g_Clock;
}

class TestTime : public TimeManager
{
public:
    TestTime() : TimeManager(kMemDefault, kCreateObjectDefault) {}
    ~TestTime() override = default;
};

// A trail on a game object of the scene, with a clock the test advances.
class TrailRendererTest : public RendererSceneTest
{
protected:
    void SetUp() override
    {
        RendererSceneTest::SetUp();
        g_Clock = 0.0;
        TimeManager::SetRealTimeFunction(&Clock);
        m_Time.emplace();
        m_Time->ResetTime(true);
        SetManagerInSlot(kTimeManagerSlot, &*m_Time);
        m_Object = &Make("Trail", Vector3f(0, 0, 0), "TrailRenderer");
        m_Trail = &Get<TrailRenderer>(*m_Object);
        m_Trail->ResetToDefaults();
    }
    void TearDown() override
    {
        SetManagerInSlot(kTimeManagerSlot, nullptr);
        m_Time.reset();
        TimeManager::SetRealTimeFunction(nullptr);
        RendererSceneTest::TearDown();
    }

    // One frame of `seconds`: the clock moves, then the object, then the scene records.
    void Frame(float seconds, const Vector3f& position)
    {
        g_Clock += seconds;
        m_Time->StepFrameTime();
        TransformOf(*m_Object).SetWorldPosition(position);
        PrepareForCulling();
    }

    std::optional<TestTime> m_Time;
    GameObject* m_Object = nullptr;
    TrailRenderer* m_Trail = nullptr;
};
} // namespace

TEST_F(TrailRendererTest, PointsNeedMoreThanTheMinimumDistance)
{
    m_Trail->SetMinVertexDistance(0.5f);
    m_Trail->AddPoint(Vector3f(0, 0, 0));
    m_Trail->AddPoint(Vector3f(0.5f, 0, 0));
    EXPECT_EQ(m_Trail->GetPointCount(), 1) << "exactly the minimum distance adds nothing";
    m_Trail->AddPoint(Vector3f(0.5001f, 0, 0));
    EXPECT_EQ(m_Trail->GetPointCount(), 2);
}

// The ring grows by one point when full and keeps the points oldest first.
TEST_F(TrailRendererTest, AFullRingGrowsKeepingTheOrder)
{
    m_Trail->SetMinVertexDistance(0.0f);
    for (int i = 0; i < 4; ++i)
        m_Trail->AddPoint(Vector3f(float(i), 0, 0));
    ASSERT_EQ(m_Trail->GetRingCapacity(), 4u);
    m_Trail->AddPoint(Vector3f(4, 0, 0));
    EXPECT_EQ(m_Trail->GetRingCapacity(), 5u);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(m_Trail->GetPoint(k).x, float(k));
}

TEST_F(TrailRendererTest, PointsExpireAfterTheirTimeAndAFreshTrailSpansFromTheOrigin)
{
    m_Trail->SetTime(1.0f);
    for (int frame = 1; frame <= 5; ++frame)
        Frame(0.1f, Vector3f(float(frame), 0, 0));
    EXPECT_EQ(m_Trail->GetPointCount(), 5);
    const AABB box = m_Trail->GetWorldBounds();
    EXPECT_NEAR(box.GetMax().x, 5.0f + 0.5f, 1e-4f);
    // The clock moves on without the object moving: the points age out.
    for (int frame = 0; frame < 40 && m_Trail->GetPointCount() > 0; ++frame)
    {
        g_Clock += 0.1;
        m_Time->StepFrameTime();
        m_Trail->RemoveExpired(false);
    }
    EXPECT_EQ(m_Trail->GetPointCount(), 0);
    RenderNodeQueue queue(kMemTempAlloc);
    RenderNodeBuildArgs args;
    args.renderer = m_Trail;
    EXPECT_EQ(m_Trail->BuildRenderQueueNode(queue, args), -1) << "no point, no node";

    GameObject& fresh = Make("Fresh", Vector3f(3, 2, 0), "TrailRenderer");
    const AABB untouched = Get<TrailRenderer>(fresh).GetWorldBounds();
    EXPECT_EQ(untouched.GetMin(), Vector3f(-0.5f, -0.5f, -0.5f));
    EXPECT_EQ(untouched.GetMax(), Vector3f(3.5f, 2.5f, 0.5f));
}

TEST_F(TrailRendererTest, StoredFormRoundTripsWithoutThePoints)
{
    m_Trail->SetTime(2.5f);
    m_Trail->SetMinVertexDistance(0.25f);
    m_Trail->SetAutodestruct(true);
    m_Trail->SetWidthMultiplier(0.75f);
    m_Trail->AddPoint(Vector3f(1, 1, 1));
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*m_Trail, kTransferSkipObjectReferences);
    TrailRenderer& loaded = Get<TrailRenderer>(Make("Loaded", Vector3f(0, 0, 0), "TrailRenderer"));
    const std::int32_t before = loaded.GetPointCount();
    ASSERT_EQ(ReadObjectBytes(loaded, bytes, kTransferSkipObjectReferences), bytes.size());
    EXPECT_EQ(loaded.GetTime(), 2.5f);
    EXPECT_TRUE(loaded.GetAutodestruct());
    EXPECT_EQ(loaded.GetWidthMultiplier(), 0.75f);
    EXPECT_EQ(loaded.GetPointCount(), before) << "the history is not stored";
}
