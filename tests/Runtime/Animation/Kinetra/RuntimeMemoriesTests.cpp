#include "Runtime/Animation/ChainedAllocator.h"
#include "Runtime/Animation/InPlaceAllocator.h"
#include "Runtime/Animation/Kinetra/RuntimeMemories.h"
#include "Runtime/Animation/Kinetra/ValueArray.h"
#include "Runtime/Animation/Kinetra/ValueArrayConstant.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace kinetra;

TEST(StateMachineMemoryTest, StartsInTheDefaultStateWithZeroAutoWeights)
{
    memory::ChainedAllocator allocator{kMemAnimation};
    StateMachineMemory* memory = CreateStateMachineMemory(2, 3, allocator);
    EXPECT_EQ(memory->m_CurrentStateIndex, 2u);
    EXPECT_EQ(memory->m_NextStateIndex, 0u);
    EXPECT_EQ(memory->m_TransitionIndex, -1);
    EXPECT_EQ(memory->m_TransitionType, 1u);
    for (std::uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(memory->m_MotionSetAutoWeightArray[i], 0.0f);
    EXPECT_TRUE(CreateStateMachineMemory(0, 0, allocator)->m_MotionSetAutoWeightArray.IsNull());
    DestroyStateMachineMemory(nullptr, allocator);
}

TEST(CloneBlobImageTest, AvatarMemoryIsOneBlockOfItsOwnLayout)
{
    memory::ChainedAllocator allocator{kMemAnimation};
    AvatarMemory source;
    source.m_LeftFootX.t = {1.0f, 2.0f, 3.0f, 0.0f};
    source.m_PivotWeight = 0.5f;
    source.m_SkeletonPoseOutputReady = true;
    const BlobImage image = CloneBlobImage(source, allocator);
    ASSERT_EQ(image.size, 176u);
    const auto* clone = static_cast<const AvatarMemory*>(image.data);
    EXPECT_EQ(clone->m_LeftFootX.t.y, 2.0f);
    EXPECT_EQ(clone->m_PivotWeight, 0.5f);
    EXPECT_TRUE(clone->m_SkeletonPoseOutputReady);
    EXPECT_FALSE(clone->m_FirstEval);
}

TEST(CloneBlobImageTest, ControllerMemoryPartsFollowDepthFirstAndStayUsableWhenMoved)
{
    memory::ChainedAllocator allocator{kMemAnimation};
    ControllerMemory source;
    source.m_StateMachineCount = 1;
    auto* pointers = static_cast<OffsetPtr<StateMachineMemory>*>(allocator.Allocate(8, 8));
    new (pointers) OffsetPtr<StateMachineMemory>();
    StateMachineMemory* machine = CreateStateMachineMemory(4, 1, allocator);
    machine->m_MotionSetAutoWeightArray[0] = 0.75f;
    machine->m_InTransition = true;
    pointers[0].Set(machine);
    source.m_StateMachineMemory.Set(pointers);
    source.m_LayerCount = 1;
    auto* weights = static_cast<float*>(allocator.Allocate(4, 4));
    weights[0] = 0.25f;
    source.m_LayerWeights.Set(weights);
    ValueArrayConstant* empty = CreateValueArrayConstant(kFloatValueType, 0, allocator);
    source.m_Values.Set(CreateValueArray(*empty, allocator));
    source.m_FirstEval = 1;

    const BlobImage image = CloneBlobImage(source, allocator);
    // Root 48, pointer array 8, state machine 120, its auto weight 4, layer weight 4, value
    // array 96 (at the next multiple of 8).
    ASSERT_EQ(image.size, 48u + 8 + 120 + 4 + 4 + 96);
    auto* bytes = static_cast<std::uint8_t*>(image.data);
    std::int64_t pointerArrayOffset;
    std::memcpy(&pointerArrayOffset, bytes + 8, 8);
    EXPECT_EQ(8 + pointerArrayOffset, 48);

    // Moved to another address with one copy, every pointer still holds.
    std::vector<std::uint8_t> moved(image.size + 16);
    auto* base = reinterpret_cast<std::uint8_t*>((reinterpret_cast<std::uintptr_t>(moved.data()) + 15) & ~std::uintptr_t(15));
    std::memcpy(base, image.data, image.size);
    std::memset(image.data, 0xCD, image.size);
    const auto* clone = reinterpret_cast<const ControllerMemory*>(base);
    const StateMachineMemory& clonedMachine = *clone->m_StateMachineMemory[0];
    EXPECT_EQ(clonedMachine.m_CurrentStateIndex, 4u);
    EXPECT_EQ(clonedMachine.m_MotionSetAutoWeightArray[0], 0.75f);
    EXPECT_TRUE(clonedMachine.m_InTransition);
    EXPECT_EQ(clone->m_LayerWeights[0], 0.25f);
    EXPECT_EQ(clone->m_FirstEval, 1);
    const ValueArray& values = *clone->m_Values;
    EXPECT_EQ(values.m_PositionCount + values.m_FloatCount + values.m_BoolCount, 0u);
    EXPECT_TRUE(values.m_PositionValues.IsNull());
    EXPECT_TRUE(values.m_BoolValues.IsNull());
}

TEST(CloneBlobImageTest, InPlaceBufferTooSmallAnswersNull)
{
    AvatarMemory source;
    alignas(16) std::uint8_t buffer[64];
    memory::InPlaceAllocator small(buffer, sizeof(buffer));
    const BlobImage image = CloneBlobImage(source, small);
    EXPECT_EQ(image.data, nullptr);
    EXPECT_EQ(image.size, 176u);
}
