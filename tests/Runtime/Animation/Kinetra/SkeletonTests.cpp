#include "Runtime/Animation/ChainedAllocator.h"
#include "Runtime/Animation/Kinetra/Skeleton.h"
#include "Runtime/Animation/Kinetra/SkeletonTransfer.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kinetra;

namespace
{
// A chain root - 1 - 2 - 3 with a branch 4 under 1.
struct SkeletonFixture : ::testing::Test
{
    memory::ChainedAllocator allocator{kMemAnimation};
    Skeleton* skeleton = nullptr;
    SkeletonPose* local = nullptr;
    SkeletonPose* global = nullptr;

    void SetUp() override
    {
        skeleton = CreateSkeleton(5, 0, allocator);
        const int parents[] = {-1, 0, 1, 2, 1};
        for (std::uint32_t i = 0; i < 5; ++i)
        {
            skeleton->m_Node[i].m_ParentId = parents[i];
            skeleton->m_ID[i] = 100 + i;
        }
        local = CreateSkeletonPose(*skeleton, allocator);
        global = CreateSkeletonPose(*skeleton, allocator);
        for (std::uint32_t i = 0; i < 5; ++i)
        {
            const float angle = 0.3f * (i + 1);
            local->m_X[i].t = {1.0f, 0.5f * i, -0.25f, 0.0f};
            local->m_X[i].q = {0.0f, std::sin(angle / 2), 0.0f, std::cos(angle / 2)};
            local->m_X[i].s = {1.0f + 0.1f * i, 1.0f + 0.1f * i, 1.0f + 0.1f * i, 1.0f};
        }
    }
};

void ExpectNear(const float4& a, const float4& b, float tolerance, const char* what)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}
} // namespace

TEST_F(SkeletonFixture, GlobalAndLocalPosesConvertBothWays)
{
    LocalToGlobalPose(*skeleton, *local, *global);
    const xform expected = XformMul(XformMul(XformMul(local->m_X[0], local->m_X[1]), local->m_X[2]), local->m_X[3]);
    ExpectNear(global->m_X[3].t, expected.t, 1e-5f, "t");
    ExpectNear(global->m_X[3].q, expected.q, 1e-5f, "q");

    SkeletonPose* back = CreateSkeletonPose(*skeleton, allocator);
    GlobalToLocalChain(*skeleton, *global, *back, 3, 0);
    for (std::uint32_t i : {1u, 2u, 3u})
    {
        ExpectNear(back->m_X[i].t, local->m_X[i].t, 1e-5f, "local t");
        ExpectNear(back->m_X[i].s, local->m_X[i].s, 1e-5f, "local s");
    }
    // Affine matrices composed agree with the composed transforms.
    AffinePose* localAffine = CreateAffinePose(*skeleton, allocator);
    AffinePose* globalAffine = CreateAffinePose(*skeleton, allocator);
    AffinePose* expectedAffine = CreateAffinePose(*skeleton, allocator);
    PoseToAffine(*local, *localAffine);
    LocalToGlobalAffine(*skeleton, *localAffine, *globalAffine);
    PoseToAffine(*global, *expectedAffine);
    ExpectNear(globalAffine->m_X[4].c3, expectedAffine->m_X[4].c3, 1e-5f, "translation");
    ExpectNear(globalAffine->m_X[1].c0, expectedAffine->m_X[1].c0, 1e-5f, "column 0");
}

TEST_F(SkeletonFixture, ChainWithBoneAsStopRecomputesOnlyThatBone)
{
    LocalToGlobalPose(*skeleton, *local, *global);
    xform marker;
    marker.t = {9.0f, 9.0f, 9.0f, 0.0f};
    global->m_X[1] = marker;
    LocalToGlobalChain(*skeleton, *local, *global, 2, 2);
    EXPECT_EQ(global->m_X[1].t.x, 9.0f);
    ExpectNear(global->m_X[2].t, XformMul(marker, local->m_X[2]).t, 1e-6f, "from the stored parent");
    // With the root as stop the whole chain is recomputed.
    LocalToGlobalChain(*skeleton, *local, *global, 2, 0);
    ExpectNear(global->m_X[1].t, XformMul(local->m_X[0], local->m_X[1]).t, 1e-6f, "recomputed");
}

TEST_F(SkeletonFixture, ZeroParentScaleLeavesTheChildUndivided)
{
    global->m_X[0].s = {0.0f, 2.0f, 1.0f, 1.0f};
    global->m_X[1].t = {3.0f, 4.0f, 5.0f, 0.0f};
    global->m_X[1].s = {7.0f, 8.0f, 1.0f, 1.0f};
    SkeletonPose* result = CreateSkeletonPose(*skeleton, allocator);
    GlobalToLocalChain(*skeleton, *global, *result, 1, 1);
    EXPECT_EQ(result->m_X[1].t.x, 3.0f);
    EXPECT_EQ(result->m_X[1].t.y, 2.0f);
    EXPECT_EQ(result->m_X[1].s.x, 7.0f);
    EXPECT_TRUE(std::isfinite(result->m_X[1].s.x));
}

TEST_F(SkeletonFixture, NegativeParentScaleMirrorsTheChildRotation)
{
    SkeletonPose* pose = CreateSkeletonPose(*skeleton, allocator);
    pose->m_X[0].s = {-1.0f, 1.0f, 1.0f, 1.0f};
    pose->m_X[1].q = {0.1f, 0.2f, 0.3f, 0.927f};
    const float4 mirrored = GlobalRotationMirrored(*skeleton, *pose, 1);
    EXPECT_FLOAT_EQ(mirrored.x, 0.1f);
    EXPECT_FLOAT_EQ(mirrored.y, -0.2f);
    EXPECT_FLOAT_EQ(mirrored.z, -0.3f);
    EXPECT_FLOAT_EQ(mirrored.w, 0.927f);
}

TEST_F(SkeletonFixture, PoseCopiesAndNodeSearches)
{
    Skeleton* small = CreateSkeleton(3, 0, allocator);
    SkeletonPose* destination = CreateSkeletonPose(*small, allocator);
    destination->m_X[2].t.x = 42.0f;
    Skeleton* large = CreateSkeleton(2, 0, allocator);
    SkeletonPose* source = CreateSkeletonPose(*large, allocator);
    source->m_X[1].t.x = 5.0f;
    CopySkeletonPose(*source, *destination);
    EXPECT_EQ(destination->m_X[1].t.x, 5.0f);
    EXPECT_EQ(destination->m_X[2].t.x, 42.0f);

    Skeleton* empty = CreateSkeleton(0, 0, allocator);
    EXPECT_EQ(FindNodeById(*empty, 0), -1);
    EXPECT_EQ(FindNodeById(*skeleton, 103), 3);
    std::int32_t map[5];
    small->m_ID[0] = 104;
    small->m_ID[1] = 7;
    BuildNodeIndexMap(map, *small, *skeleton);
    EXPECT_EQ(map[0], 4);
    EXPECT_EQ(map[1], -1);
    std::int32_t reverse[5];
    const std::int32_t index[] = {4, -1, 9};
    BuildReverseIndex(reverse, index, *small, *skeleton);
    EXPECT_EQ(reverse[4], 0);
    EXPECT_EQ(reverse[0], -1);
}

// A parent index that does not come before its child makes the node a root: every walk ends.
TEST_F(SkeletonFixture, ParentsThatDoNotComeFirstAreRoots)
{
    skeleton->m_Node[2].m_ParentId = 3;
    skeleton->m_Node[3].m_ParentId = 2;
    LocalToGlobalPose(*skeleton, *local, *global);
    ExpectNear(global->m_X[2].t, local->m_X[2].t, 0.0f, "root");
    LocalToGlobalChain(*skeleton, *local, *global, 3, -1);
    GlobalToLocalChain(*skeleton, *global, *local, 3, -1);
    EXPECT_EQ(SkeletonParent(*skeleton, 2), -1);
}

TEST(SkeletonTransferTest, StreamKeepsOneCountForNodesAndIds)
{
    memory::ChainedAllocator allocator{kMemAnimation};
    Skeleton* skeleton = CreateSkeleton(3, 1, allocator);
    skeleton->m_Node[2].m_ParentId = 1;
    skeleton->m_ID[2] = 77;
    skeleton->m_AxesArray[0].m_Length = 0.5f;
    dynamic_array<std::uint8_t> bytes;
    {
        MemoryCacheWriter writer(bytes);
        StreamWriteTransfer transfer(0);
        transfer.GetCachedWriter().InitWrite(writer);
        transfer.Transfer(*skeleton, "Base");
        transfer.GetCachedWriter().CompleteWriting();
    }
    // Each axes record: two quaternions, the signs, the limits, the length and the type.
    EXPECT_EQ(bytes.size(), 4 + 3 * 8 + 4 + 3 * 4 + 4 + 19 * 4);
    auto read = [&](Skeleton& into) {
        MemoryCacheReader reader(bytes);
        StreamReadTransfer transfer(0);
        transfer.SetUserData(static_cast<memory::Allocator*>(&allocator));
        transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
        transfer.Transfer(into, "Base");
        return transfer.GetCachedReader().EndRead();
    };
    Skeleton copy;
    EXPECT_EQ(read(copy), bytes.size());
    EXPECT_EQ(copy.m_Count, 3u);
    EXPECT_EQ(copy.m_ID[2], 77u);
    EXPECT_EQ(copy.m_Node[2].m_ParentId, 1);
    EXPECT_EQ(copy.m_AxesArray[0].m_Length, 0.5f);
    EXPECT_EQ(copy.m_AxesArray[0].m_Type, 3u);

    // Two ids stored for three nodes: both arrays count two.
    const std::int32_t two = 2;
    std::memcpy(bytes.data() + 4 + 3 * 8, &two, 4);
    bytes.Resize(bytes.size() - 4);
    std::memmove(bytes.data() + 4 + 3 * 8 + 4 + 8, bytes.data() + 4 + 3 * 8 + 4 + 12, 4 + 19 * 4);
    Skeleton clamped;
    read(clamped);
    EXPECT_EQ(clamped.m_Count, 2u);
}

// Every value of a skeleton's stream is four bytes wide: reversing each of them gives the
// other byte order, which the swapping reader reads back to the same skeleton.
TEST(SkeletonTransferTest, SwappedStreamReadsTheSameSkeleton)
{
    memory::ChainedAllocator allocator{kMemAnimation};
    Skeleton* skeleton = CreateSkeleton(2, 1, allocator);
    skeleton->m_Node[1].m_ParentId = 0;
    skeleton->m_ID[1] = 0x01020304u;
    skeleton->m_AxesArray[0].m_Limit.m_Max = {0.5f, -0.25f, 2.0f, 0.0f};
    dynamic_array<std::uint8_t> bytes;
    {
        MemoryCacheWriter writer(bytes);
        StreamWriteTransfer transfer(0);
        transfer.GetCachedWriter().InitWrite(writer);
        transfer.Transfer(*skeleton, "Base");
        transfer.GetCachedWriter().CompleteWriting();
    }
    ASSERT_EQ(bytes.size() % 4, 0u);
    for (std::size_t i = 0; i < bytes.size(); i += 4)
    {
        std::swap(bytes[i], bytes[i + 3]);
        std::swap(bytes[i + 1], bytes[i + 2]);
    }
    Skeleton copy;
    MemoryCacheReader reader(bytes);
    StreamReadSwapTransfer transfer(0);
    transfer.SetUserData(static_cast<memory::Allocator*>(&allocator));
    transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
    transfer.Transfer(copy, "Base");
    EXPECT_EQ(transfer.GetCachedReader().EndRead(), bytes.size());
    ASSERT_EQ(copy.m_Count, 2u);
    EXPECT_EQ(copy.m_ID[1], 0x01020304u);
    EXPECT_EQ(copy.m_Node[1].m_ParentId, 0);
    EXPECT_EQ(copy.m_Node[0].m_ParentId, -1);
    EXPECT_EQ(copy.m_AxesArray[0].m_Limit.m_Max.y, -0.25f);
}
