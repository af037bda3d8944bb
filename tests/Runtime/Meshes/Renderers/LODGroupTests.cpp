#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Meshes/LODGroupManager.h"
#include "Runtime/Meshes/Renderers/BillboardRenderer.h"
#include "Runtime/Meshes/Renderers/LODGroup.h"
#include "tests/Runtime/Meshes/Renderers/RendererSceneFixture.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
double s_Now = 10.0;
double TestClock()
{
    return s_Now;
}

LOD Level(float height, float fadeWidth = 0.0f)
{
    LOD lod;
    lod.screenRelativeHeight = height;
    lod.fadeTransitionWidth = fadeWidth;
    return lod;
}

CameraLODParameters PerspectiveAt(float distance, float fieldOfView = 60.0f)
{
    CameraLODParameters parameters;
    parameters.position = Vector3f(0.0f, 0.0f, -distance);
    parameters.fieldOfView = fieldOfView;
    return parameters;
}
} // namespace

class LODGroupTest : public RendererSceneTest
{
protected:
    void SetUp() override
    {
        RendererSceneTest::SetUp();
        m_Manager = GetLODGroupManagerPtr();
        ASSERT_NE(m_Manager, nullptr) << "the class start-up installs the global manager";
        m_Manager->m_Clock = &TestClock;
        s_Now = 10.0;
    }

    LODGroup& MakeGroup(const char* name = "Group", const Vector3f& at = Vector3f(0, 0, 0))
    {
        return Get<LODGroup>(Make(name, at, "LODGroup"));
    }

    MeshRenderer& MakeRenderer(const char* name)
    {
        GameObject& gameObject = Make(name, Vector3f(0, 0, 0), "MeshFilter", "MeshRenderer");
        Get<MeshFilter>(gameObject).SetSharedMesh(
            MakeBox(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f))->GetInstanceID());
        return Get<MeshRenderer>(gameObject);
    }

    static const RendererCullingScene::Node& NodeOf(const Renderer& renderer)
    {
        return GetRendererCullingScene().GetNode(renderer.GetSceneHandle());
    }

    // One selection of the group at entry 1 for a camera at the distance.
    std::uint8_t MaskAt(float distance, float* fade = nullptr)
    {
        std::vector<std::uint8_t> masks(m_Manager->GetEntryCount(), 0);
        std::vector<float> fades(m_Manager->GetEntryCount(), 0.0f);
        m_Manager->SelectLODs(PerspectiveAt(distance), masks.data(), fades.data(), 0.0f);
        if (fade != nullptr)
            *fade = fades[1];
        return masks[1];
    }

    LODGroupManager* m_Manager = nullptr;
};

TEST_F(LODGroupTest, ANewGroupHasThreeLevelsAndRegistersOneEntry)
{
    LODGroup& group = MakeGroup();
    ASSERT_EQ(group.GetLODs().size(), 3u);
    EXPECT_EQ(group.GetLODs()[0].screenRelativeHeight, 0.6f);
    EXPECT_EQ(group.GetLODs()[1].screenRelativeHeight, 0.3f);
    EXPECT_EQ(group.GetLODs()[2].screenRelativeHeight, 0.1f);
    EXPECT_EQ(group.GetSize(), 1.0f);
    EXPECT_EQ(group.GetLocalReferencePoint(), Vector3f(0, 0, 0));
    EXPECT_EQ(group.GetGroupIndex(), 1);
    EXPECT_EQ(m_Manager->GetEntryCount(), 2u);
    EXPECT_NEAR(m_Manager->GetEntry(1).distances[2], 10.0f, 1e-5f);
}

TEST_F(LODGroupTest, SelectionSwitchesLevelsAtTheScreenHeights)
{
    MakeGroup();
    struct Case
    {
        float distance;
        float bias;
        int maximumLOD;
        std::uint8_t mask;
    };
    // 2 tan 30 = 1.1547: level 0 below 1.443, level 1 below 2.887, level 2 below 8.660.
    const Case cases[] = {
        {1.40f, 1.0f, 0, 1}, {1.46f, 1.0f, 0, 2}, {2.86f, 1.0f, 0, 2}, {2.91f, 1.0f, 0, 4},
        {8.60f, 1.0f, 0, 4}, {8.70f, 1.0f, 0, 0}, {2.80f, 2.0f, 0, 1}, {17.2f, 2.0f, 0, 4},
        {17.4f, 2.0f, 0, 0}, {0.50f, 1.0f, 1, 2}, {0.50f, 1.0f, 3, 0}, {0.50f, 1.0f, 9, 0},
    };
    for (const Case& c : cases)
    {
        m_Manager->m_LODBias = c.bias;
        m_Manager->m_MaximumLOD = c.maximumLOD;
        EXPECT_EQ(MaskAt(c.distance), c.mask)
            << "distance " << c.distance << " bias " << c.bias << " max " << c.maximumLOD;
    }
    m_Manager->m_LODBias = 1.0f;
    m_Manager->m_MaximumLOD = 0;

    // Orthographic cameras compare 2 * size / bias for every group, whatever the distance.
    CameraLODParameters ortho;
    ortho.orthographic = true;
    ortho.position = Vector3f(0, 0, -1000);
    std::uint8_t masks[2] = {0, 0};
    float fades[2] = {0, 0};
    for (auto [size, mask] : {std::pair{0.5f, 1}, {1.0f, 2}, {4.0f, 4}, {6.0f, 0}})
    {
        ortho.orthographicSize = size;
        m_Manager->SelectLODs(ortho, masks, fades, 0.0f);
        EXPECT_EQ(masks[1], mask) << "orthographic size " << size;
    }
}

TEST_F(LODGroupTest, CrossFadeBandsMixTwoLevelsAndHandEachRendererItsShare)
{
    LODGroup& group = MakeGroup();
    group.SetFadeMode(kLODFadeCrossFade);
    const LOD levels[] = {Level(0.6f, 0.5f), Level(0.3f)};
    group.SetLODs(levels, 2);
    const LODGroupEntry& entry = m_Manager->GetEntry(1);
    // The band starts at relative height 0.8: from 1 / 0.8 to 1 / 0.6.
    float band;
    std::memcpy(&band, &entry.fadeParameters[0], sizeof(band));
    EXPECT_NEAR(band, 1.0f / 0.6f - 1.25f, 1e-5f);
    EXPECT_EQ(entry.fadeParameters[1], 0u) << "no width, no band";

    const float h = 2.0f * std::tan(30.0f * float(M_PI) / 180.0f);
    const float middle = (1.0f / 0.6f - band * 0.5f) / h;
    float fade = 0.0f;
    EXPECT_EQ(MaskAt(middle, &fade), 3);
    EXPECT_NEAR(fade, 0.5f, 1e-4f);
    EXPECT_EQ(MaskAt(1.0f / h, &fade), 1) << "before the band";
    EXPECT_EQ(fade, 0.0f);

    struct Case
    {
        std::uint32_t renderer, group;
        float fade, expected;
    };
    const Case cases[] = {
        {1, 3, 0.5f, 0.499f}, {2, 3, 0.5f, 0.501f},  {1, 3, 0.0f, 0.001f}, {1, 3, 0.9995f, 0.999f},
        {3, 3, 0.3f, 0.0f},   {1, 1, 0.25f, -0.25f}, {4, 7, 0.5f, 0.0f},   {4, 12, 0.7f, 0.7f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(LODGroupManager::ComputeRendererFade(c.renderer, c.group, c.fade), c.expected)
            << "renderer " << c.renderer << " group " << c.group << " fade " << c.fade;
}

TEST_F(LODGroupTest, InterpolatedLevelsAndFadeLimits)
{
    LODGroup& group = MakeGroup();
    group.SetFadeMode(kLODFadeInterpolate);
    const LOD three[] = {Level(0.6f), Level(0.3f), Level(0.1f)};
    group.SetLODs(three, 3);
    const LODGroupEntry& entry = m_Manager->GetEntry(1);
    EXPECT_EQ(entry.fadeParameters[0], kLODFadeInterpolated);
    EXPECT_EQ(entry.fadeParameters[1], kLODFadeInterpolated);
    EXPECT_EQ(entry.fadeParameters[2], 0u);
    // Level 1 spans distances 1/0.6 to 1/0.3 in units of v; halfway the fade is one half.
    const float h = 2.0f * std::tan(30.0f * float(M_PI) / 180.0f);
    float fade = 0.0f;
    EXPECT_EQ(MaskAt((0.5f / 0.6f + 0.5f / 0.3f) / h, &fade), 2);
    EXPECT_NEAR(fade, 0.5f, 1e-4f);

    // A lone billboard in the last level keeps its own fade: only level 0 interpolates.
    LOD withBillboard[] = {Level(0.6f), Level(0.3f), Level(0.1f)};
    BillboardRenderer& billboard =
        Get<BillboardRenderer>(Make("Billboard", Vector3f(0, 0, 0), "BillboardRenderer"));
    withBillboard[2].renderers.PushBack(LODRenderer{PPtr<Renderer>(&billboard)});
    group.SetLODs(withBillboard, 3);
    EXPECT_EQ(m_Manager->GetEntry(1).fadeParameters[0], kLODFadeInterpolated);
    EXPECT_EQ(m_Manager->GetEntry(1).fadeParameters[1], 0u);

    // Eight levels refuse the animated fade (its extra bit would not fit) with a warning.
    LOD eight[8];
    for (int i = 0; i < 8; ++i)
        eight[i] = Level(0.8f - 0.1f * float(i));
    group.SetFadeMode(kLODFadeCrossFade);
    group.SetAnimateCrossFading(true);
    ScopedLogCapture capture;
    group.SetLODs(eight, 8);
    EXPECT_TRUE(capture.Contains("Animated Cross-fading is disabled for LODGroups with 8 LODs."));
    for (std::uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(m_Manager->GetEntry(std::uint32_t(group.GetGroupIndex())).fadeParameters[i], 0u);

    // A zero size has zero distances: never drawn while it has an entry.
    group.SetAnimateCrossFading(false);
    group.SetSize(0.0f);
    group.SetLODs(three, 3);
    EXPECT_EQ(MaskAt(0.01f), 0);
}

TEST_F(LODGroupTest, TimeAnimatedCrossFadesAdvanceWithTheFrameTime)
{
    LODGroup& group = MakeGroup();
    group.SetFadeMode(kLODFadeCrossFade);
    group.SetAnimateCrossFading(true);
    const LOD levels[] = {Level(0.6f), Level(0.3f)};
    group.SetLODs(levels, 2);
    EXPECT_EQ(m_Manager->GetEntry(1).fadeParameters[0], kLODFadeAnimatedFirst);
    EXPECT_EQ(m_Manager->GetEntry(1).fadeParameters[1], kLODFadeAnimatedLater);

    const int camera = 0;
    auto cull = [&](float distance, float deltaTime) {
        s_Now += 0.01;
        CameraLODResult result =
            m_Manager->UpdateCameraLODData(PerspectiveAt(distance), &camera, deltaTime);
        return std::pair<int, float>(result.masks[1], result.fades[1]);
    };
    EXPECT_EQ(cull(1.0f, 0.1f).first, 1);
    // Level 1 now: the finer level fades out over 0.5 s.
    EXPECT_EQ(cull(2.0f, 0.1f), (std::pair<int, float>(3, 1.0f)));
    std::pair<int, float> state = cull(2.0f, 0.1f);
    EXPECT_EQ(state.first, 3);
    EXPECT_NEAR(state.second, 0.8f, 1e-5f);
    // Four more steps leave a rounding remainder above 0; the fifth ends the fade.
    for (int i = 0; i < 5; ++i)
        state = cull(2.0f, 0.1f);
    EXPECT_EQ(state, (std::pair<int, float>(2, 0.0f)));
    // Beyond the last level it fades out into the bit no renderer has.
    EXPECT_EQ(cull(20.0f, 0.1f), (std::pair<int, float>(6, 1.0f)));
    EXPECT_EQ(cull(20.0f, 0.0f), (std::pair<int, float>(4, 0.0f)));
}

TEST_F(LODGroupTest, CameraRecordsAreSharedWithinAMillisecondAndDroppedWhenStale)
{
    MakeGroup();
    const int first = 0, second = 0;
    CameraLODResult a = m_Manager->UpdateCameraLODData(PerspectiveAt(1.0f), &first, 0.0f);
    EXPECT_EQ(a.count, 2u);
    EXPECT_EQ(a.masks[1], 1);
    s_Now += 0.0005;
    a = m_Manager->UpdateCameraLODData(PerspectiveAt(5.0f), &first, 0.0f);
    EXPECT_EQ(a.masks[1], 1) << "the choice within a millisecond is reused";
    s_Now += 0.002;
    a = m_Manager->UpdateCameraLODData(PerspectiveAt(5.0f), &first, 0.0f);
    EXPECT_EQ(a.masks[1], 4);

    m_Manager->UpdateCameraLODData(PerspectiveAt(1.0f), &second, 0.0f);
    EXPECT_EQ(m_Manager->GetCameraRecordCount(), 2u);
    s_Now += 0.4;
    m_Manager->UpdateCameraLODData(PerspectiveAt(1.0f), &second, 0.0f);
    s_Now += 0.2;
    m_Manager->PurgeStaleCameraData();
    EXPECT_EQ(m_Manager->GetCameraRecordCount(), 1u) << "the first camera has not culled for 0.6 s";
    m_Manager->RemoveCamera(&second);
    EXPECT_EQ(m_Manager->GetCameraRecordCount(), 0u);

    CameraLODData record;
    record.Init(&first, 4, 7, 0.5f);
    EXPECT_EQ(record.masks[0], 7);
    EXPECT_TRUE(record.BeginUpdate(1.0));
    EXPECT_FALSE(record.BeginUpdate(1.0005));
    record.Reset();
    EXPECT_EQ(record.masks.size(), 1u);
}

TEST_F(LODGroupTest, RenderersCarryTheirGroupAndLevelsInTheirCullingNodes)
{
    MeshRenderer& near = MakeRenderer("Near");
    MeshRenderer& far = MakeRenderer("Far");
    ASSERT_NE(near.GetSceneHandle(), -1);
    LODGroup& group = MakeGroup();
    LOD levels[] = {Level(0.6f), Level(0.3f), Level(0.1f)};
    levels[0].renderers.PushBack(LODRenderer{PPtr<Renderer>(&near)});
    levels[1].renderers.PushBack(LODRenderer{PPtr<Renderer>(&near)});
    levels[2].renderers.PushBack(LODRenderer{PPtr<Renderer>(&far)});
    group.SetLODs(levels, 3);
    EXPECT_EQ(near.m_LODGroup, &group);
    EXPECT_EQ(NodeOf(near).lodMask, 3);
    EXPECT_EQ(NodeOf(far).lodMask, 4);
    EXPECT_EQ(NodeOf(near).flags & RendererCullingScene::kLODGroupIndexMask, 1u);

    // A second group listing the same renderer warns and leaves it with the first.
    LODGroup& other = MakeGroup("Other");
    LOD claim[] = {Level(0.5f)};
    claim[0].renderers.PushBack(LODRenderer{PPtr<Renderer>(&far)});
    {
        ScopedLogCapture capture;
        other.SetLODs(claim, 1);
        EXPECT_TRUE(capture.Contains(
            "Renderer 'Far' is registered with more than one LODGroup ('Other' and 'Group')."));
    }
    EXPECT_EQ(far.m_LODGroup, &group);
    EXPECT_EQ(other.GetGroupIndex(), 2);

    // Removing the first group moves the second into its entry.
    LOD mine[] = {Level(0.5f)};
    mine[0].renderers.PushBack(LODRenderer{PPtr<Renderer>(&far)});
    group.SetEnabled(false);
    EXPECT_EQ(group.GetGroupIndex(), 0) << "disabled: drawn at every level";
    EXPECT_EQ(near.m_LODGroup, &group);
    EXPECT_EQ(NodeOf(near).flags & RendererCullingScene::kLODGroupIndexMask, 0u);
    EXPECT_EQ(other.GetGroupIndex(), 1);
    EXPECT_EQ(m_Manager->GetEntry(1).group, &other);

    // A renderer re-entering the scene asks its group for its marks.
    near.RemoveFromCullingScene();
    group.SetEnabled(true);
    near.AddToCullingScene();
    EXPECT_EQ(NodeOf(near).lodMask, 3);
    EXPECT_EQ(NodeOf(near).flags & RendererCullingScene::kLODGroupIndexMask,
              std::uint32_t(group.GetGroupIndex()));

    // Deactivating unregisters: the renderers lose the group.
    group.GetGameObject()->SetActive(false);
    EXPECT_EQ(group.GetGroupIndex(), -1);
    EXPECT_EQ(near.m_LODGroup, nullptr);
    EXPECT_EQ(NodeOf(near).lodMask, 0);
}

TEST_F(LODGroupTest, MovingTheGroupMovesItsEntryAndScalingResizesIt)
{
    LODGroup& group = MakeGroup("Group", Vector3f(1, 2, 3));
    group.SetLocalReferencePoint(Vector3f(0, 1, 0));
    group.SetEnabled(false);
    group.SetEnabled(true);
    const std::uint32_t index = std::uint32_t(group.GetGroupIndex());
    EXPECT_EQ(m_Manager->GetEntry(index).worldReferencePoint, Vector3f(1, 3, 3));
    Transform& transform = TransformOf(*group.GetGameObject());
    transform.SetWorldPosition(Vector3f(5, 0, 0));
    EXPECT_EQ(m_Manager->GetEntry(index).worldReferencePoint, Vector3f(5, 1, 0));
    EXPECT_NEAR(m_Manager->GetEntry(index).distances[0], 1.0f / 0.6f, 1e-5f);
    transform.SetLocalScale(Vector3f(1, -2, 1));
    EXPECT_EQ(m_Manager->GetEntry(index).worldSize, 2.0f);
    EXPECT_NEAR(m_Manager->GetEntry(index).distances[0], 2.0f / 0.6f, 1e-5f);
    EXPECT_EQ(m_Manager->GetEntry(index).worldReferencePoint, Vector3f(5, -2, 0));
}

TEST_F(LODGroupTest, StoredFormKeepsTheLevelsAndCutsThemToEight)
{
    LODGroup& group = MakeGroup();
    group.SetFadeMode(kLODFadeInterpolate);
    group.SetSize(2.5f);
    group.SetLocalReferencePoint(Vector3f(1, 2, 3));
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(group, kTransferSkipObjectReferences);
    LODGroup& loaded = MakeGroup("Loaded");
    ASSERT_EQ(ReadObjectBytes(loaded, bytes, kTransferSkipObjectReferences), bytes.size());
    EXPECT_EQ(loaded.GetFadeMode(), kLODFadeInterpolate);
    EXPECT_EQ(loaded.GetSize(), 2.5f);
    EXPECT_EQ(loaded.GetLocalReferencePoint(), Vector3f(1, 2, 3));
    ASSERT_EQ(loaded.GetLODs().size(), 3u);
    EXPECT_EQ(loaded.GetLODs()[1].screenRelativeHeight, 0.3f);

    // Ten stored levels: the consistency check keeps the first eight.
    LODGroup& many = MakeGroup("Many");
    many.SetEnabled(false);
    LOD ten[10];
    for (int i = 0; i < 10; ++i)
        ten[i] = Level(0.9f - 0.08f * float(i));
    many.SetLODs(ten, 8);
    bytes = WriteObjectBytes(many, kTransferSkipObjectReferences);
    // Each level is its two floats and an empty renderer count; the enabled flag and its
    // padding follow them. Store ten levels by patching the count and appending two levels.
    const std::size_t countAt = bytes.size() - 4 - 8 * 12 - 4;
    std::uint32_t count = 0;
    std::memcpy(&count, bytes.data() + countAt, 4);
    ASSERT_EQ(count, 8u);
    count = 10;
    std::memcpy(bytes.data() + countAt, &count, 4);
    dynamic_array<std::uint8_t> patched;
    patched.Resize(bytes.size() + 24);
    std::memcpy(patched.data(), bytes.data(), bytes.size() - 4);
    std::memset(patched.data() + bytes.size() - 4, 0, 24);
    std::memcpy(patched.data() + patched.size() - 4, bytes.data() + bytes.size() - 4, 4);
    LODGroup& tenLevels = MakeGroup("Ten");
    ASSERT_EQ(ReadObjectBytes(tenLevels, patched, kTransferSkipObjectReferences), patched.size());
    EXPECT_EQ(tenLevels.GetLODs().size(), 10u);
    tenLevels.CheckConsistency();
    ASSERT_EQ(tenLevels.GetLODs().size(), 8u);
    EXPECT_FLOAT_EQ(tenLevels.GetLODs()[7].screenRelativeHeight, 0.9f - 0.08f * 7.0f);
}

TEST_F(LODGroupTest, LocalBoundsOfTheListedRenderers)
{
    LODGroup& group = MakeGroup("Group", Vector3f(10, 0, 0));
    Vector3f lo, hi;
    group.ComputeLocalBoundsOfRenderers(lo, hi);
    EXPECT_EQ(lo.x, std::numeric_limits<float>::infinity()) << "nothing listed: the empty box";
    EXPECT_EQ(hi.z, -std::numeric_limits<float>::infinity());

    MeshRenderer& renderer = MakeRenderer("Box");
    TransformOf(*renderer.GetGameObject()).SetWorldPosition(Vector3f(12, 1, 0));
    LOD levels[] = {Level(0.5f)};
    levels[0].renderers.PushBack(LODRenderer{PPtr<Renderer>(&renderer)});
    group.SetLODs(levels, 1);
    group.ComputeLocalBoundsOfRenderers(lo, hi);
    EXPECT_EQ(lo, Vector3f(1.5f, 0.5f, -0.5f));
    EXPECT_EQ(hi, Vector3f(2.5f, 1.5f, 0.5f));
}
