#include "Runtime/Animation/AnimationClipFuzzInput.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/ClipCurveCompiler.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Kinetra/Clip.h"
#include "Runtime/Animation/Kinetra/ClipSampling.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ObjectTransferRoot.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/ObjectMemoryStreams.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"

#include <cmath>
#include <iterator>
#include <limits>

namespace
{
constexpr std::uint8_t kSwapBit = 1;
constexpr std::uint8_t kGuidedBit = 2;

// A clip outside the registry, with a destructor the input may call.
class LooseClip final : public AnimationClip
{
public:
    LooseClip() : AnimationClip(kMemDefault, kCreateObjectDefault) {}
    ~LooseClip() override = default;
};

using ObjectMemoryStreams::Write;

bool GuidedRead(AnimationClip& clip, dynamic_array<std::uint8_t>& bytes)
{
    TypeTree tree;
    {
        LooseClip layout;
        TypeTreeBuildTransfer build(tree, 0, nullptr, 0);
        build.BeginNode("Base", "AnimationClip", &layout, 0);
        layout.TransferBuildTypeTree(build);
        build.EndNode();
    }
    MemoryCacheReader reader(bytes);
    TypeTreeSafeReadTransfer transfer;
    transfer.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemDefault).InitRead(reader, 0, bytes.size());
    SafeReadUnderRoot(clip, transfer);
    return transfer.GetCachedReader().EndRead() == bytes.size();
}

template <class Records>
void EvaluateAll(const Records& records, float time)
{
    for (const auto& record : records)
        (void)record.curve.EvaluateClamped(nullptr, time);
}

void UseClip(AnimationClip& clip)
{
    const std::pair<float, float> range = clip.GetRange();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float time : {range.first, range.second, 0.5f * (range.first + range.second), -1e9f, 1e9f, nan})
    {
        EvaluateAll(clip.GetRotationCurves(), time);
        EvaluateAll(clip.GetEulerCurves(), time);
        EvaluateAll(clip.GetPositionCurves(), time);
        EvaluateAll(clip.GetScaleCurves(), time);
        for (const FloatCurve& record : clip.GetFloatCurves())
            (void)record.curve.Evaluate(time);
    }
    if (const kinetra::ClipMuscleConstant* muscle = clip.GetMuscleClip())
    {
        if (!muscle->m_Clip.IsNull())
        {
            const kinetra::Clip& compiled = *muscle->m_Clip;
            kinetra::memory::ChainedAllocator scratch{kMemTempAlloc};
            kinetra::ClipSamplingState* state = kinetra::CreateClipSamplingState(compiled, scratch);
            kinetra::ClipValues* values =
                kinetra::CreateClipValues(kinetra::ClipTotalCurveCount(compiled), scratch);
            for (float time : {0.0f, 0.5f, 0.25f, 1e9f, -1.0f, nan})
                kinetra::SampleClipCurves(compiled, time, *state, *values);
        }
    }
    LooseClip part;
    AnimationClip::CopyCurvesInRange(clip, part, true, range.first, range.second);
    (void)Write(clip);
}
} // namespace

AnimationClipFuzzResult ReadAnimationClipFuzzInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return AnimationClipFuzzResult::kRejected;
    dynamic_array<std::uint8_t> bytes(kMemDefault);
    bytes.Reserve(size - 1);
    for (std::size_t i = 1; i < size; ++i)
        bytes.PushBack(data[i]);
    LooseClip clip;
    bool whole = false;
    if (data[0] & kGuidedBit)
        whole = GuidedRead(clip, bytes);
    else if (data[0] & kSwapBit)
        whole = ObjectMemoryStreams::Read(clip, bytes, &Object::TransferReadSwapped);
    else
        whole = ObjectMemoryStreams::Read(clip, bytes, &Object::TransferRead);
    UseClip(clip);
    return whole ? AnimationClipFuzzResult::kRead : AnimationClipFuzzResult::kPartial;
}

std::vector<std::uint8_t> MakeAnimationClipFuzzSeed(bool compressed)
{
    LooseClip clip;
    clip.SetName("seed");
    clip.SetLegacy(true);
    clip.SetCompressed(compressed);
    QuaternionCurve rotation;
    const KeyframeQuat rotationKeys[] = {{0, {0, 0, 0, 1}, {}, {}}, {1, {0, 0.7071f, 0, 0.7071f}, {}, {}}};
    rotation.curve.AssignKeys(rotationKeys, rotationKeys + 2);
    rotation.path = "Arm";
    clip.GetRotationCurves().push_back(std::move(rotation));
    Vector3Curve position;
    const KeyframeVec3 positionKeys[] = {{0, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}}, {1, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}}};
    position.curve.AssignKeys(positionKeys, positionKeys + 2);
    clip.GetPositionCurves().push_back(position);
    clip.GetEulerCurves().push_back(position);
    clip.GetScaleCurves().push_back(position);
    FloatCurve value;
    const Keyframe valueKeys[] = {{0, 1, 0, 0}, {0.5f, 0, 0, 0}};
    value.curve.AssignKeys(valueKeys, valueKeys + 2);
    value.attribute = "m_IsActive";
    value.path = "Lamp";
    clip.GetFloatCurves().push_back(std::move(value));
    PPtrCurve reference;
    reference.curve.PushBack({0.25f, PPtr<Object>()});
    reference.attribute = "m_Sprite";
    clip.GetPPtrCurves().push_back(std::move(reference));
    AnimationEvent event;
    event.time = 0.5f;
    event.functionName = "Step";
    clip.AddEvent(event);
    AnimationCurve hermite, linear;
    const Keyframe hermiteKeys[] = {{0, 0, 0, 1}, {0.5f, 2, 0.5f, -1}, {1, -1, 3, 3}};
    const Keyframe linearKeys[] = {{0, 1, 2, 2}, {1, 3, 2, 2}};
    hermite.AssignKeys(std::begin(hermiteKeys), std::end(hermiteKeys));
    linear.AssignKeys(std::begin(linearKeys), std::end(linearKeys));
    ClipCurveCompileInput input;
    input.curves = {&hermite, &linear};
    input.forms = {ClipCurveForm::kStreamed, ClipCurveForm::kDense};
    input.sampleRate = 10.0f;
    kinetra::ClipMuscleConstant* muscle =
        kinetra::CreateClipMuscleConstant(clip.GetMuscleClipAllocator(), 0);
    std::vector<std::uint32_t> valueIndex;
    muscle->m_Clip.Set(CompileClipCurves(input, clip.GetMuscleClipAllocator(), valueIndex));
    clip.SetMuscleClip(muscle, 4096);
    GenericBinding binding;
    binding.attribute = 7;
    binding.typeID = 114;
    clip.GetBindingConstant().genericBindings.PushBack(binding);
    clip.GetBindingConstant().genericBindings.PushBack(binding);
    const dynamic_array<std::uint8_t> bytes = Write(clip);
    std::vector<std::uint8_t> seed(1, 0);
    seed.insert(seed.end(), bytes.begin(), bytes.end());
    return seed;
}
