#pragma once

#include "Runtime/Animation/Kinetra/HumanPose.h"
#include "Runtime/Animation/Kinetra/KinetraMath.h"
#include "Runtime/Animation/Kinetra/OffsetPtr.h"

#include <cstdint>

namespace kinetra
{
struct Clip;
namespace memory
{
class ChainedAllocator;
}

struct ValueDelta
{
    float m_Start = 0.0f;
    float m_Stop = 0.0f;
};

inline constexpr int kMuscleClipIndexCount = 161;

// The evaluation data of a clip, built in the clip's own chained allocator: its sampled
// curves, humanoid pose deltas, loop and root-motion settings. Class version 3.
struct ClipMuscleConstant
{
    static constexpr int kClassVersion = 3;

    ClipMuscleConstant();

    HumanPose m_DeltaPose;
    xform m_StartX;
    xform m_StopX;
    xform m_LeftFootStartX;
    xform m_RightFootStartX;
    float3 m_AverageSpeed;
    OffsetPtr<Clip> m_Clip;
    float m_StartTime = 0.0f;
    float m_StopTime = 1.0f;
    float m_OrientationOffsetY = 0.0f;
    float m_Level = 0.0f;
    float m_CycleOffset = 0.0f;
    float m_AverageAngularSpeed = 0.0f;
    std::int32_t m_IndexArray[kMuscleClipIndexCount];
    std::uint32_t m_ValueArrayDeltaCount = 0;
    OffsetPtr<ValueDelta> m_ValueArrayDelta;
    std::uint32_t m_ValueArrayReferencePoseCount = 0;
    OffsetPtr<float> m_ValueArrayReferencePose;
    bool m_Mirror = false;
    bool m_LoopTime = false;
    bool m_LoopBlend = false;
    bool m_LoopBlendOrientation = false;
    bool m_LoopBlendPositionY = false;
    bool m_LoopBlendPositionXZ = false;
    bool m_StartAtOrigin = true;
    bool m_KeepOriginalOrientation = false;
    bool m_KeepOriginalPositionY = true;
    bool m_KeepOriginalPositionXZ = false;
    bool m_HeightFromFeet = false;
};

// Reserves a block of reservedSize bytes and builds a default muscle constant in it (16-byte
// aligned): what a clip without one gets before it reads or writes its muscle clip.
ClipMuscleConstant* CreateClipMuscleConstant(memory::ChainedAllocator& allocator,
                                             std::uint32_t reservedSize);
} // namespace kinetra
