#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Meshes/BillboardAsset.h"
#include "Runtime/Meshes/Renderers/BillboardDrawing.h"
#include "Runtime/Meshes/Renderers/BillboardRenderer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "tests/Runtime/Meshes/Renderers/RendererSceneFixture.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
void FillQuad(SharedBillboardData& data, float width, float height, float bottom)
{
    data.width = width;
    data.height = height;
    data.bottom = bottom;
    data.vertices.Resize(0);
    for (Vector2f v : {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)})
        data.vertices.PushBack(v);
    data.indices.Resize(0);
    for (std::uint16_t i : {0, 1, 2, 0, 2, 3})
        data.indices.PushBack(i);
}

void ExpectBox(const AABB& box, Vector3f centre, Vector3f extent)
{
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_NEAR(box.m_Center[k], centre[k], 1e-5f) << "centre " << k;
        EXPECT_NEAR(box.m_Extent[k], extent[k], 1e-5f) << "extent " << k;
    }
}
} // namespace

class BillboardTest : public RendererSceneTest
{
protected:
    BillboardAsset& MakeAsset(float width, float height, float bottom)
    {
        Object* object =
            ProduceObject(BillboardAsset::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        m_Assets.push_back(object);
        auto& asset = *static_cast<BillboardAsset*>(object);
        FillQuad(asset.UnshareData(), width, height, bottom);
        return asset;
    }
    BillboardRenderer& MakeRenderer(const Vector3f& at)
    {
        return Get<BillboardRenderer>(Make("Billboard", at, "BillboardRenderer"));
    }
};

TEST_F(BillboardTest, RenderersFollowTheirAssetsBoundsAndItsDestruction)
{
    BillboardRenderer& renderer = MakeRenderer(Vector3f(0, 0, 0));
    ExpectBox(renderer.GetLocalBounds(), Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    EXPECT_EQ(renderer.MaterialCount(), 0);

    BillboardAsset& asset = MakeAsset(2.0f, 4.0f, 0.5f);
    ExpectBox(asset.GetLocalBounds(), Vector3f(0, 2.5f, 0), Vector3f(1, 2, 1));
    renderer.SetBillboard(asset.GetInstanceID());
    EXPECT_EQ(renderer.GetCachedAsset(), &asset);
    ExpectBox(renderer.GetLocalBounds(), Vector3f(0, 2.5f, 0), Vector3f(1, 2, 1));

    // A changed asset tells its users.
    FillQuad(asset.UnshareData(), 4.0f, 4.0f, 0.0f);
    asset.NotifyChanged();
    ExpectBox(renderer.GetLocalBounds(), Vector3f(0, 2, 0), Vector3f(2, 2, 2));

    // Destroying the asset leaves the renderer without one.
    m_Assets.pop_back();
    DeleteObjectAndFree(&asset);
    EXPECT_EQ(renderer.GetCachedAsset(), nullptr);
    ExpectBox(renderer.GetLocalBounds(), Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

TEST_F(BillboardTest, ChangingAnAssetHeldByADrawLeavesTheHeldBlockAlone)
{
    BillboardAsset& asset = MakeAsset(2.0f, 4.0f, 0.5f);
    SharedBillboardData* held = asset.AcquireSharedData();
    SharedBillboardData& fresh = asset.UnshareData();
    EXPECT_NE(&fresh, held);
    fresh.width = 9.0f;
    fresh.vertices.Resize(1);
    EXPECT_EQ(held->width, 2.0f);
    EXPECT_EQ(held->vertices.size(), 4u);
    EXPECT_EQ(fresh.indices.size(), 6u) << "the copy starts with every array";
    EXPECT_EQ(&asset.UnshareData(), &fresh) << "no one else holds the copy";
    held->Release();
}

TEST_F(BillboardTest, TransformGivesScalesAWrappedTurnAndAnUnrotatedMatrix)
{
    BillboardRenderer& renderer = MakeRenderer(Vector3f(1, 2, 3));
    BillboardAsset& asset = MakeAsset(2.0f, 4.0f, 0.5f);
    renderer.SetBillboard(asset.GetInstanceID());
    Transform& transform = TransformOf(*renderer.GetGameObject());
    const float half = -0.25f * float(M_PI);
    transform.SetLocalRotation(Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half)));
    transform.SetLocalScale(Vector3f(-2.0f, 3.0f, 5.0f));
    RendererUpdateData data;
    data.frame = 4;
    renderer.UpdateFromTransform(data);

    const Vector4f& parameters = renderer.GetBillboardParameters();
    EXPECT_NEAR(parameters.x, -2.0f, 1e-5f) << "a negative scale is kept; drawing skips it";
    EXPECT_NEAR(parameters.y, 3.0f, 1e-5f);
    EXPECT_NEAR(parameters.z, 1.5f * float(M_PI), 1e-5f) << "-pi/2 is stored as 3pi/2";
    EXPECT_EQ(parameters.w, 0.0f);
    const Matrix4x4f& world = renderer.GetRendererData().transform.worldMatrix;
    EXPECT_EQ(world.Get(0, 0), parameters.x);
    EXPECT_EQ(world.Get(2, 2), parameters.x) << "depth takes the horizontal scale";
    EXPECT_EQ(world.Get(0, 2), 0.0f) << "no rotation";
    EXPECT_EQ(world.GetPosition(), Vector3f(1, 2, 3));
    // Local box centre (0, 2.5, 0), extents (1, 2, 1): scaled with absolute values.
    ExpectBox(renderer.GetRendererData().transform.worldBounds, Vector3f(1, 9.5f, 3),
              Vector3f(2, 6, 2));
}

TEST_F(BillboardTest, GeometryRepeatsTheOutlinePerInstanceWithRunningBaseVertices)
{
    SharedBillboardData& data = MakeAsset(1.0f, 1.0f, 0.0f).UnshareData();
    BillboardInstance instances[2];
    instances[0] = {&data, Vector3f(1, 2, 3), Vector4f(1, 2, 0.5f, 0)};
    instances[1] = {&data, Vector3f(4, 5, 6), Vector4f(3, 4, 1.5f, 0)};
    std::vector<float> vertices(2 * 4 * 9);
    std::vector<std::uint16_t> indices(12);
    FillBillboardGeometry(vertices.data(), indices.data(), data, instances, 0, 2, 10);
    EXPECT_EQ(indices, (std::vector<std::uint16_t>{10, 11, 12, 10, 12, 13, 14, 15, 16, 14, 16, 17}));
    const std::vector<float> second(vertices.begin() + 6 * 9, vertices.begin() + 7 * 9);
    EXPECT_EQ(second, (std::vector<float>{4, 5, 6, 1, 1, 3, 4, 1.5f, 0})) << "instance 1, vertex 2";
}

TEST_F(BillboardTest, BatchesKeepOneAssetUnderTheIndexLimitAndSplitIntoJobs)
{
    SharedBillboardData& a = MakeAsset(1, 1, 0).UnshareData();
    SharedBillboardData& b = MakeAsset(1, 1, 0).UnshareData();
    BillboardInstance mixed[3] = {{&a}, {&b}, {&a}};
    const auto plan = PlanBillboardBatches(mixed, 3);
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_EQ(plan[0], (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(plan[1], (std::vector<std::size_t>{1}));

    // Eight vertices: at most 65535 / 8 = 8191 instances a batch.
    a.vertices.Resize(8);
    std::vector<BillboardInstance> many(10000, BillboardInstance{&a});
    const auto big = PlanBillboardBatches(many.data(), many.size());
    ASSERT_EQ(big.size(), 2u);
    EXPECT_EQ(big[0].size(), 8191u);
    EXPECT_EQ(big[1].size(), 1809u);

    using Ranges = std::vector<std::pair<std::size_t, std::size_t>>;
    EXPECT_EQ(SplitBillboardJobs(1000), (Ranges{{0, 1000}}));
    EXPECT_EQ(SplitBillboardJobs(1024), (Ranges{{0, 512}, {512, 1024}}));
    EXPECT_EQ(SplitBillboardJobs(1500), (Ranges{{0, 750}, {750, 1500}}));
}

TEST_F(BillboardTest, CameraBasisAndTheScopeThatRestoresIt)
{
    struct Case
    {
        const char* name;
        Matrix4x4f worldToCamera;
        Vector3f tangent;
        float angle;
    };
    Matrix4x4f down = Matrix4x4f::identity;
    // Rows: x (1, 0, 0), y (0, 0, 1), z (0, -1, 0): looking straight down.
    down[5] = 0.0f; down[9] = 1.0f; down[6] = -1.0f; down[10] = 0.0f;
    Matrix4x4f turned = Matrix4x4f::identity;
    // The camera's z row is (1, 0, 0): looking along world x.
    turned[0] = 0.0f; turned[8] = -1.0f; turned[2] = 1.0f; turned[10] = 0.0f;
    const Case cases[] = {
        {"forward", Matrix4x4f::identity, Vector3f(-1, 0, 0), 0.5f * float(M_PI)},
        {"down", down, Vector3f(1, 0, 0), 1.5f * float(M_PI)},
        {"along x", turned, Vector3f(0, 0, 1), 0.0f},
    };
    for (const Case& c : cases)
    {
        Vector3f tangent, normal;
        float angle = -1.0f;
        ComputeBillboardBasis(c.worldToCamera, tangent, normal, angle);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(tangent[k], c.tangent[k], 1e-6f) << c.name;
        EXPECT_NEAR(normal.x, tangent.z, 1e-6f) << c.name;
        EXPECT_NEAR(normal.z, -tangent.x, 1e-6f) << c.name;
        EXPECT_NEAR(angle, c.angle, 1e-5f) << c.name;
    }

    ShaderKeywordSet keywords;
    keywords.Reset();
    BuiltinShaderParamValues builtins;
    SetBillboardShaderState(keywords, builtins, false, Matrix4x4f::identity, Vector3f(1, 2, 3));
    const Vector4f before = builtins.GetVectorParam(BillboardBuiltinVector(2));
    EXPECT_EQ(before, Vector4f(1, 2, 3, 0.5f * float(M_PI)));
    {
        BillboardShaderStateScope scope(keywords, builtins);
        scope.Set(true, turned, Vector3f(7, 8, 9));
        EXPECT_TRUE(keywords.IsEnabled(BillboardFaceCameraKeyword()));
        EXPECT_EQ(builtins.GetVectorParam(BillboardBuiltinVector(2)).x, 7.0f);
    }
    EXPECT_FALSE(keywords.IsEnabled(BillboardFaceCameraKeyword()));
    EXPECT_EQ(builtins.GetVectorParam(BillboardBuiltinVector(2)), before);
}

TEST_F(BillboardTest, AssetPropertiesAndStoredForm)
{
    BillboardAsset& asset = MakeAsset(2.0f, 3.0f, 0.25f);
    SharedBillboardData& data = asset.UnshareData();
    data.imageTexCoords.PushBack(Vector4f(0, 0, 0.5f, 0.5f));
    data.imageTexCoords.PushBack(Vector4f(0.5f, 0, 0.5f, 0.5f));

    ShaderPropertySheet* sheet = new ShaderPropertySheet(kMemTempAlloc);
    SetBillboardProperties(*sheet, data);
    FastPropertyName info, size;
    info.index = PropertyIdForName("velta_BillboardInfo");
    size.index = PropertyIdForName("velta_BillboardSize");
    int count = 0;
    Vector4f value;
    std::memcpy(&value, sheet->FindValue(info.index, ShaderPropertySheet::kSectionVectors, &count), 16);
    EXPECT_EQ(value.x, 2.0f);
    EXPECT_NEAR(value.y, 2.0f / 6.2831855f, 1e-6f);
    std::memcpy(&value, sheet->FindValue(size.index, ShaderPropertySheet::kSectionVectors, &count), 16);
    EXPECT_EQ(value, Vector4f(2.0f, 3.0f, 0.25f, 0.0f));
    sheet->Release();

    ShaderPropertySheet* empty = new ShaderPropertySheet(kMemTempAlloc);
    SharedBillboardData& none = MakeAsset(1, 1, 0).UnshareData();
    SetBillboardProperties(*empty, none);
    std::memcpy(&value, empty->FindValue(info.index, ShaderPropertySheet::kSectionVectors, &count), 16);
    EXPECT_EQ(value, Vector4f(0, 0, 0, 0));
    empty->Release();

    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(asset, kTransferSkipObjectReferences);
    BillboardAsset& loaded = MakeAsset(0, 0, 0);
    ASSERT_EQ(ReadObjectBytes(loaded, bytes, kTransferSkipObjectReferences), bytes.size());
    EXPECT_EQ(loaded.GetSharedData().width, 2.0f);
    EXPECT_EQ(loaded.GetSharedData().height, 3.0f);
    EXPECT_EQ(loaded.GetSharedData().bottom, 0.25f);
    EXPECT_EQ(loaded.GetSharedData().imageTexCoords.size(), 2u);
    EXPECT_EQ(loaded.GetSharedData().indices.size(), 6u);
    // The stored order is width, bottom, height after the name.
    float stored[3];
    std::memcpy(stored, bytes.data() + 4, sizeof(stored));
    EXPECT_EQ(stored[1], 0.25f);
}
