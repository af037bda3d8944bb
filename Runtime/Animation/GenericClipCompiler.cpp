#include "Runtime/Animation/GenericClipCompiler.h"

#include "Runtime/Animation/AnimationBindingCache.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/ClipCurveCompiler.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Kinetra/Clip.h"
#include "Runtime/Animation/Kinetra/MuscleValueNames.h"
#include "Runtime/Web/Crc32.h"
#include "Runtime/Objects/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace
{
constexpr std::uint32_t kPositionAttribute = 1;
constexpr std::uint32_t kScaleAttribute = 3;
constexpr std::uint32_t kEulerAttribute = 4;
constexpr std::uint8_t kEulerOrderBase = 10;
constexpr std::uint8_t kMuscleCustomType = 8;

// The muscle-space slot a float curve of the clip animates: a curve on the Animator itself
// named after a muscle value ("RootT.x", "Left Upper Leg Front-Back", ...); -1 for others.
int MuscleSlotOf(const FloatCurve& curve, std::uint32_t& id)
{
    if (curve.classID != &Animator::s_TypeRecord || !curve.path.empty())
        return -1;
    id = Crc32Final(Crc32Update(Crc32Initial(), curve.attribute.c_str(), curve.attribute.size()));
    return kinetra::FindMuscleValueSlot(id);
}

// A float curve on a component's property: not on the Animator (muscles, parameters) and not
// on a Transform (whose curves are the vector ones).
bool IsPropertyCurve(const FloatCurve& curve)
{
    return curve.classID != nullptr && curve.classID != &Animator::s_TypeRecord &&
           curve.classID != &Transform::s_TypeRecord && curve.curve.GetKeyCount() > 0;
}

// The indices of a reference curve's objects in the table, held from key to key; objects are
// added to the table when not yet in it.
AnimationCurve ReferenceIndexCurve(const PPtrCurve& curve, std::vector<PPtr<Object>>& table, float stopTime)
{
    constexpr float kStep = std::numeric_limits<float>::infinity();
    std::vector<Keyframe> keys;
    for (const PPtrKeyframe& key : curve.curve)
    {
        auto found = std::find(table.begin(), table.end(), key.value);
        if (found == table.end())
            found = table.insert(table.end(), key.value);
        const auto index = static_cast<float>(found - table.begin());
        if (!keys.empty() && !(key.time > keys.back().time))
            keys.back().value = index;
        else
            keys.push_back({key.time, index, kStep, kStep});
    }
    if (keys.size() == 1)
        keys.push_back({std::max(stopTime, keys[0].time + 1.0f), keys[0].value, kStep, kStep});
    AnimationCurve result;
    result.AssignKeys(keys.data(), keys.data() + keys.size());
    return result;
}

// The curve itself, with a single key made into two flat keys as for the components.
AnimationCurve SegmentCurve(const AnimationCurve& curve, float stopTime)
{
    if (curve.GetKeyCount() != 1)
        return curve;
    const Keyframe key = curve.GetKey(0);
    const Keyframe keys[] = {key, {std::max(stopTime, key.time + 1.0f), key.value, 0.0f, 0.0f}};
    AnimationCurve result;
    result.AssignKeys(keys, keys + 2);
    return result;
}

// Component c of a three-component curve as a curve of its own; a single key becomes two flat
// keys, so that every compiled curve has a segment.
AnimationCurve ComponentCurve(const AnimationCurveVec3& curve, int c, float stopTime)
{
    std::vector<Keyframe> keys;
    for (int k = 0; k < curve.GetKeyCount(); ++k)
    {
        const KeyframeVec3& key = curve.GetKey(k);
        const float value = c == 0 ? key.value.x : (c == 1 ? key.value.y : key.value.z);
        const float in = c == 0 ? key.inSlope.x : (c == 1 ? key.inSlope.y : key.inSlope.z);
        const float out = c == 0 ? key.outSlope.x : (c == 1 ? key.outSlope.y : key.outSlope.z);
        keys.push_back({key.time, value, in, out});
    }
    if (keys.size() == 1)
        keys.push_back({std::max(stopTime, keys[0].time + 1.0f), keys[0].value, 0.0f, 0.0f});
    AnimationCurve result;
    if (!keys.empty())
        result.AssignKeys(keys.data(), keys.data() + keys.size());
    return result;
}
} // namespace

bool CompileGenericClip(AnimationClip& clip, bool loop)
{
    struct Source
    {
        const std::vector<Vector3Curve>* curves;
        std::uint32_t attribute;
    };
    const Source sources[] = {{&clip.GetPositionCurves(), kPositionAttribute},
                              {&clip.GetEulerCurves(), kEulerAttribute},
                              {&clip.GetScaleCurves(), kScaleAttribute}};
    const std::pair<float, float> range = clip.GetRange();
    if (!(range.first <= range.second))
        return false;
    const float start = range.first;
    const float stop = range.second > range.first ? range.second : range.first + 1.0f;

    std::vector<std::unique_ptr<AnimationCurve>> components;
    std::vector<GenericBinding> bindings;
    for (const Source& source : sources)
        for (const Vector3Curve& curve : *source.curves)
        {
            GenericBinding binding;
            binding.path = BindingPathHash(curve.path.c_str());
            binding.attribute = source.attribute;
            binding.typeID = Transform::s_TypeRecord.persistentTypeId;
            if (source.attribute == kEulerAttribute)
                binding.customType = static_cast<std::uint8_t>(kEulerOrderBase + curve.curve.GetRotationOrder());
            bindings.push_back(binding);
            for (int c = 0; c < 3; ++c)
                components.push_back(std::make_unique<AnimationCurve>(ComponentCurve(curve.curve, c, stop)));
        }
    // The muscle curves after the transform ones: each fills its slot of the muscle clip.
    kinetra::BuildMuscleValueNames();
    std::vector<std::pair<int, std::size_t>> muscleSlots;
    for (const FloatCurve& curve : clip.GetFloatCurves())
    {
        std::uint32_t id = 0;
        const int slot = MuscleSlotOf(curve, id);
        if (slot < 0 || curve.curve.GetKeyCount() == 0)
            continue;
        GenericBinding binding;
        binding.attribute = id;
        binding.typeID = Animator::s_TypeRecord.persistentTypeId;
        binding.customType = kMuscleCustomType;
        bindings.push_back(binding);
        muscleSlots.emplace_back(slot, components.size());
        components.push_back(std::make_unique<AnimationCurve>(SegmentCurve(curve.curve, stop)));
    }
    // The curves on other components' float and bool properties: each drives a float value.
    AnimationBindingCache* cache = AnimationBindingCache::Instance();
    for (const FloatCurve& curve : clip.GetFloatCurves())
    {
        if (cache == nullptr || !IsPropertyCurve(curve))
            continue;
        bindings.push_back(cache->CreateGenericBinding(curve.path.c_str(), curve.classID,
                                                       curve.script.GetInstanceID(), curve.attribute.c_str(), false));
        components.push_back(std::make_unique<AnimationCurve>(SegmentCurve(curve.curve, stop)));
    }
    // The object-reference curves: each key's object goes into the clip's reference table and the
    // curve steps through the table's indices.
    std::vector<PPtr<Object>> references;
    for (const PPtrCurve& curve : clip.GetPPtrCurves())
    {
        if (cache == nullptr || curve.classID == nullptr || curve.curve.empty())
            continue;
        bindings.push_back(cache->CreateGenericBinding(curve.path.c_str(), curve.classID,
                                                       curve.script.GetInstanceID(), curve.attribute.c_str(), true));
        components.push_back(std::make_unique<AnimationCurve>(ReferenceIndexCurve(curve, references, stop)));
    }
    if (bindings.empty())
        return false;

    ClipCurveCompileInput input;
    for (const std::unique_ptr<AnimationCurve>& curve : components)
    {
        input.curves.push_back(curve.get());
        input.forms.push_back(ClipCurveForm::kStreamed);
    }
    input.startTime = start;
    input.stopTime = stop;
    input.keepConstantCurvesInForm = true;

    clip.ClipWasModified(true);
    kinetra::memory::ChainedAllocator& allocator = clip.GetMuscleClipAllocator();
    kinetra::ClipMuscleConstant* muscle = kinetra::CreateClipMuscleConstant(allocator, 0);
    std::vector<std::uint32_t> valueIndex;
    muscle->m_Clip.Set(CompileClipCurves(input, allocator, valueIndex));
    muscle->m_StartTime = start;
    muscle->m_StopTime = stop;
    muscle->m_LoopTime = loop;
    // Each value at the clip's start and stop: the start and end of its motion over a loop.
    auto* deltas = static_cast<kinetra::ValueDelta*>(
        allocator.Allocate(sizeof(kinetra::ValueDelta) * components.size(), alignof(kinetra::ValueDelta)));
    for (std::size_t i = 0; i < components.size(); ++i)
        deltas[i] = {};
    for (std::size_t i = 0; i < components.size() && i < valueIndex.size(); ++i)
        if (valueIndex[i] < components.size())
            deltas[valueIndex[i]] = {components[i]->Evaluate(start), components[i]->Evaluate(stop)};
    for (const auto& [slot, component] : muscleSlots)
        if (component < valueIndex.size())
            muscle->m_IndexArray[slot] = static_cast<std::int32_t>(valueIndex[component]);
    muscle->m_ValueArrayDelta.Set(deltas);
    muscle->m_ValueArrayDeltaCount = static_cast<std::uint32_t>(components.size());
    for (const GenericBinding& binding : bindings)
        clip.GetBindingConstant().genericBindings.PushBack(binding);
    clip.GetBindingConstant().pptrCurveMapping = std::move(references);
    clip.SetMuscleClip(muscle, 4096);
    clip.ClipWasModified(false);
    return true;
}
