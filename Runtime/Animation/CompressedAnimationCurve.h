#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Meshes/Compression/PackedBitVector.h"

#include <cstddef>
#include <cstdint>

struct QuaternionCurve;

// A rotation curve stored lossily: key times in hundredths of a second (as deltas), values
// packed into 32 bits each, slopes quantized to 6 bits between the curve's extreme slopes.
struct CompressedAnimationCurve
{
    basic_string m_Path;
    PackedIntVector m_Times;
    PackedQuatVector m_Values;
    PackedFloatVector m_Slopes;
    std::int32_t m_PreInfinity = 0;
    std::int32_t m_PostInfinity = 0;

    static const char* TypeName() { return "CompressedAnimationCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Times are measured from the earlier of 0 and the first key, so negative key times move
    // the curve to start at 0.
    void CompressQuatCurve(const QuaternionCurve& source);
    // One key per stored time the data holds (bounded by the stored values when the times
    // carry no bits); a key without a stored value or slope keeps a new key's default.
    void DecompressQuatCurve(QuaternionCurve& destination) const;
};

// Compresses each curve in order. For the first curve whose first key lies before -0.00001 s
// the clip's warning about negative time keys is logged with its name and instance id.
void CompressRotationCurves(const QuaternionCurve* curves, std::size_t count,
                            dynamic_array<CompressedAnimationCurve>& output, const char* clipName,
                            int clipInstanceId);
