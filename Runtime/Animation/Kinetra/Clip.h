#pragma once

#include "Runtime/Animation/Kinetra/OffsetPtr.h"
#include "Runtime/Animation/Kinetra/ValueArrayConstant.h"

#include <cstdint>

namespace kinetra
{
// The key stream of the streamed curves: frames in ascending time order, each
// {time f32, key count n u32, n keys of {curve index u32, c0, c1, c2, c3 f32}}. The value of a
// curve after its key at time k is ((c0 dt + c1) dt + c2) dt + c3 with dt = t - k.
struct StreamedClip
{
    std::uint32_t dataSize = 0;
    OffsetPtr<std::uint32_t> data;
    std::uint32_t curveCount = 0;
};

// Curves sampled at a fixed rate: one row of m_CurveCount floats per frame, interpolated
// linearly between rows.
struct DenseClip
{
    std::int32_t m_FrameCount = 0;
    std::uint32_t m_CurveCount = 0;
    float m_SampleRate = 0.0f;
    float m_BeginTime = 0.0f;
    std::uint32_t m_SampleArraySize = 0;
    OffsetPtr<float> m_SampleArray;
};

// One value per curve that never changes.
struct ConstantClip
{
    std::uint32_t dataSize = 0;
    OffsetPtr<float> data;
};

// The sampled curves of a clip: streamed, then dense, then constant, in value order.
struct Clip
{
    StreamedClip m_StreamedClip;
    DenseClip m_DenseClip;
    ConstantClip m_ConstantClip;
    OffsetPtr<ValueArrayConstant> m_Binding;
};

inline constexpr std::uint32_t kStreamedFrameHeaderWords = 2;
inline constexpr std::uint32_t kStreamedKeyWords = 5;

// After a read: a curve count that the stored data cannot back (a streamed curve needs at
// least one key, a dense curve at least one sample) is lowered to what the data holds, with an
// error naming the field, so that the values sized by the counts stay within the data read.
// False when something was lowered.
bool RepairClipCurveCounts(Clip& clip);
} // namespace kinetra
