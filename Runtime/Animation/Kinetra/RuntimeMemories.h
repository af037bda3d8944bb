#pragma once

#include "Runtime/Animation/Kinetra/KinetraMath.h"
#include "Runtime/Animation/Kinetra/OffsetPtr.h"

#include <cstdint>

namespace kinetra
{
namespace memory
{
class Allocator;
}
struct ValueArray;

// The avatar-level state of one animator. 176 bytes, alignment 16.
struct AvatarMemory
{
    xform m_AvatarX;
    xform m_LeftFootX;
    xform m_RightFootX;
    float4 m_Pivot;
    float m_PivotWeight = 0.0f;
    bool m_FirstEval = false;
    bool m_SkeletonPoseOutputReady = false;
};
static_assert(sizeof(AvatarMemory) == 176 && alignof(AvatarMemory) == 16);

// The state of one state machine; state indices index its constant's state array, -1 where a
// transition index is unset. 120 bytes, alignment 8.
struct StateMachineMemory
{
    std::uint32_t m_MotionSetCount = 0;
    OffsetPtr<float> m_MotionSetAutoWeightArray;
    std::uint32_t m_CurrentStateIndex = 0;
    std::uint32_t m_NextStateIndex = 0;
    std::uint32_t m_ExitStateIndex = 0;
    std::uint32_t m_InterruptedStateIndex = 0;
    std::int32_t m_TransitionIndex = -1;
    std::int32_t m_TransitionSourceStateIndex = -1;
    std::uint32_t m_TransitionType = 1;
    float m_CurrentStatePreviousTime = 0.0f;
    float m_NextStatePreviousTime = 0.0f;
    float m_InterruptedStatePreviousTime = 0.0f;
    float m_ExitStatePreviousTime = 0.0f;
    float m_CurrentStateDuration = 0.0f;
    float m_NextStateDuration = 0.0f;
    float m_NextStateBaseDuration = 0.0f;
    float m_ExitStateDuration = 0.0f;
    float m_InterruptedStateDuration = 0.0f;
    float m_CurrentStateSpeedModifier = 0.0f;
    float m_NextStateSpeedModifier = 0.0f;
    float m_ExitStateSpeedModifier = 0.0f;
    float m_InterruptedStateSpeedModifier = 0.0f;
    float m_TransitionStartTime = 0.0f;
    float m_TransitionTime = 0.0f;
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    bool m_InInterruptedTransition = false;
    bool m_InTransition = false;
    bool m_InDynamicTransition = false;
    bool m_ActiveGotoState = false;
    bool m_FixedTransition = false;
    bool m_CleanAfterTransition = false;
    bool m_ResetPlayableGraph = false;
};
static_assert(sizeof(StateMachineMemory) == 120 && alignof(StateMachineMemory) == 8);

// The per-animator state of a controller. 48 bytes, alignment 8.
struct ControllerMemory
{
    std::uint32_t m_StateMachineCount = 0;
    OffsetPtr<OffsetPtr<StateMachineMemory>> m_StateMachineMemory;
    std::uint32_t m_LayerCount = 0;
    OffsetPtr<float> m_LayerWeights;
    OffsetPtr<ValueArray> m_Values;
    std::int32_t m_FirstEval = 0;
    bool m_InPlayback = false;
};
static_assert(sizeof(ControllerMemory) == 48 && alignof(ControllerMemory) == 8);

// A state machine's memory from its constant's default state and motion set count.
StateMachineMemory* CreateStateMachineMemory(std::uint32_t defaultState, std::uint32_t motionSetCount,
                                             memory::Allocator& allocator);
void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator);

// A contiguous copy of the whole blob (each part aligned to its alignment, in depth-first
// order) allocated at alignment 16 from the destination; null when it cannot be allocated.
struct BlobImage
{
    void* data = nullptr;
    std::uint64_t size = 0;
};
BlobImage CloneBlobImage(const AvatarMemory& source, memory::Allocator& destination);
BlobImage CloneBlobImage(const ControllerMemory& source, memory::Allocator& destination);
} // namespace kinetra
