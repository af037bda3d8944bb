#include "Runtime/Animation/MuscleClipFuzzInput.h"

#include "Runtime/Animation/ClipCurveCompiler.h"
#include "Runtime/Animation/ClipMuscleConstantTransfer.h"
#include "Runtime/Animation/CompressedAnimationCurveTransfer.h"
#include "Runtime/Animation/Kinetra/ClipSampling.h"
#include "Runtime/Animation/QuaternionCurve.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
constexpr std::uint8_t kSwapBit = 1;
constexpr std::uint8_t kCompressedCurveBit = 2;

struct MuscleClipHolder
{
    kinetra::memory::ChainedAllocator allocator{kMemAnimation};
    kinetra::ClipMuscleConstant* muscleClip = nullptr;
    std::uint32_t muscleClipSize = 0;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        kinetra::TransferMuscleClip(transfer, muscleClip, muscleClipSize, allocator);
    }
};

template <class ReadTransfer, class T>
bool ReadWhole(dynamic_array<std::uint8_t>& bytes, T& value)
{
    MemoryCacheReader reader(bytes);
    ReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
    value.Transfer(transfer);
    const bool failed = transfer.GetCachedReader().HasFailed();
    return transfer.GetCachedReader().EndRead() == bytes.size() && !failed;
}

void SampleEverywhere(const kinetra::Clip& clip)
{
    kinetra::memory::ChainedAllocator scratch{kMemTempAlloc};
    kinetra::ClipSamplingState* state = kinetra::CreateClipSamplingState(clip, scratch);
    kinetra::ClipValues* values = kinetra::CreateClipValues(kinetra::ClipTotalCurveCount(clip), scratch);
    for (float time : {0.0f, 0.5f, 0.25f, 1e9f, -1.0f, -1e9f, std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity()})
        kinetra::SampleClipCurves(clip, time, *state, *values);
}

template <class T>
dynamic_array<std::uint8_t> WriteSeed(std::uint8_t mode, T& value)
{
    dynamic_array<std::uint8_t> bytes;
    MemoryCacheWriter writer(bytes);
    StreamWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(writer);
    value.Transfer(transfer);
    transfer.GetCachedWriter().CompleteWriting();
    dynamic_array<std::uint8_t> seed;
    seed.PushBack(mode);
    for (std::uint8_t byte : bytes)
        seed.PushBack(byte);
    return seed;
}

template <class T>
void Transfer(T& value, dynamic_array<std::uint8_t>& bytes, bool swap, bool& whole)
{
    whole = swap ? ReadWhole<StreamReadSwapTransfer>(bytes, value) : ReadWhole<StreamReadTransfer>(bytes, value);
}
} // namespace

MuscleClipFuzzResult ReadMuscleClipFuzzInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return MuscleClipFuzzResult::kRejected;
    const std::uint8_t mode = data[0];
    dynamic_array<std::uint8_t> bytes;
    bytes.Resize(size - 1);
    if (size > 1)
        std::memcpy(bytes.data(), data + 1, size - 1);
    bool whole = false;
    if (mode & kCompressedCurveBit)
    {
        CompressedAnimationCurve compressed;
        Transfer(compressed, bytes, (mode & kSwapBit) != 0, whole);
        QuaternionCurve curve;
        compressed.DecompressQuatCurve(curve);
        for (float time : {-1.0f, 0.0f, 0.37f, 5.0f, 1e9f})
            curve.curve.EvaluateClamped(nullptr, time);
    }
    else
    {
        MuscleClipHolder holder;
        Transfer(holder, bytes, (mode & kSwapBit) != 0, whole);
        if (holder.muscleClip != nullptr && !holder.muscleClip->m_Clip.IsNull())
            SampleEverywhere(*holder.muscleClip->m_Clip);
    }
    return whole ? MuscleClipFuzzResult::kRead : MuscleClipFuzzResult::kPartial;
}

dynamic_array<std::uint8_t> MakeMuscleClipFuzzSeed()
{
    AnimationCurve hermite, linear, constant;
    const Keyframe hermiteKeys[] = {{0.0f, 0.0f, 0.0f, 1.0f}, {0.5f, 2.0f, 0.5f, -1.0f}, {1.0f, -1.0f, 3.0f, 3.0f}};
    const Keyframe linearKeys[] = {{0.0f, 1.0f, 2.0f, 2.0f}, {1.0f, 3.0f, 2.0f, 2.0f}};
    const Keyframe constantKeys[] = {{0.0f, 7.0f, 0.0f, 0.0f}};
    hermite.AssignKeys(std::begin(hermiteKeys), std::end(hermiteKeys));
    linear.AssignKeys(std::begin(linearKeys), std::end(linearKeys));
    constant.AssignKeys(std::begin(constantKeys), std::end(constantKeys));
    ClipCurveCompileInput input;
    input.curves = {&hermite, &linear, &constant};
    input.forms = {ClipCurveForm::kStreamed, ClipCurveForm::kDense, ClipCurveForm::kStreamed};
    input.sampleRate = 10.0f;
    MuscleClipHolder holder;
    holder.muscleClip = kinetra::CreateClipMuscleConstant(holder.allocator, 0);
    std::vector<std::uint32_t> valueIndex;
    holder.muscleClip->m_Clip.Set(CompileClipCurves(input, holder.allocator, valueIndex));
    return WriteSeed(0, holder);
}

dynamic_array<std::uint8_t> MakeCompressedCurveFuzzSeed()
{
    QuaternionCurve curve;
    const KeyframeQuat keys[] = {{0.0f, {0, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}},
                                 {0.5f, {0, 0.6f, 0, 0.8f}, {0, 1, 0, 0}, {0, 1, 0, 0}},
                                 {1.0f, {0.6f, 0, 0, 0.8f}, {0, 0, 0, 0}, {1, 0, 0, 0}}};
    curve.curve.AssignKeys(std::begin(keys), std::end(keys));
    curve.path = "Root/Arm";
    CompressedAnimationCurve compressed;
    compressed.CompressQuatCurve(curve);
    return WriteSeed(kCompressedCurveBit, compressed);
}
