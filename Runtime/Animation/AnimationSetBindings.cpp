#include "Runtime/Animation/AnimationSetBindings.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/GenericBindingKeys.h"
#include "Runtime/Animation/Kinetra/AnimationSet.h"
#include "Runtime/Animation/Kinetra/Clip.h"
#include "Runtime/Animation/Kinetra/ValueArrayConstant.h"
#include "Runtime/Animation/KinetraAllocator.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/Transform/Transform.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
constexpr std::int32_t kAnimatorClassId = 95;
constexpr std::uint8_t kMuscleCustomType = 8;
constexpr std::int32_t kStateAnimated = 3;
constexpr std::int32_t kStateConstant = 2;
constexpr std::uint32_t kBuiltinProperty = 43;

enum OutputKind : std::int32_t
{
    kGenericKind = 1,
    kReferenceKind = 3,
    kPositionKind = 6,
    kRotationKind = 7,
    kScaleKind = 8,
    kNoOutputKind = 10,
};

bool IsTransform(const GenericBinding& binding)
{
    return binding.typeID == Transform::s_TypeRecord.persistentTypeId;
}

std::uint32_t NonConstantCurveCount(const kinetra::Clip& clip)
{
    return clip.m_StreamedClip.curveCount + clip.m_DenseClip.m_CurveCount;
}

template <class T>
T* AllocateArray(kinetra::memory::Allocator& allocator, std::size_t count)
{
    if (count == 0)
        return nullptr;
    return static_cast<T*>(allocator.Allocate(sizeof(T) * count, alignof(T)));
}

std::int16_t* AllocateTable(kinetra::memory::Allocator& allocator, std::uint32_t count)
{
    std::int16_t* table = AllocateArray<std::int16_t>(allocator, count);
    if (table != nullptr)
        std::fill(table, table + count, std::int16_t(-1));
    return table;
}

// Classifies a binding's constancy from one clip: animated unless it is a Transform curve of
// the clip's constant part whose value agrees with what other clips hold.
void Classify(MergedBindingValue& value, const GenericBinding& binding, std::uint32_t curveIndex,
              const kinetra::Clip& clip)
{
    const std::uint32_t nonConstant = NonConstantCurveCount(clip);
    const std::uint32_t count = BindingValueCount(binding);
    if (curveIndex < nonConstant || !IsTransform(binding))
    {
        value.constancy = kStateAnimated;
        return;
    }
    const std::uint32_t at = curveIndex - nonConstant;
    std::uint32_t stored[4] = {};
    if (!clip.m_ConstantClip.data.IsNull() && at + count <= clip.m_ConstantClip.dataSize)
        std::memcpy(stored, &clip.m_ConstantClip.data[at], count * sizeof(float));
    if (value.constancy == 0)
    {
        value.constancy = kStateConstant;
        std::memcpy(value.defaultValue, stored, sizeof(stored));
    }
    else if (value.constancy == kStateConstant &&
             std::memcmp(value.defaultValue, stored, count * sizeof(std::uint32_t)) != 0)
        value.constancy = kStateAnimated;
}

OutputKind KindOf(const GenericBinding& binding)
{
    if (IsTransform(binding))
    {
        switch (binding.attribute)
        {
        case 1:
            return kPositionKind;
        case 2:
        case 4:
            return kRotationKind;
        case 3:
            return kScaleKind;
        default:
            return kNoOutputKind;
        }
    }
    if (binding.isPPtrCurve)
        return kReferenceKind;
    if (binding.typeID == kAnimatorClassId && binding.customType == kMuscleCustomType)
        return kNoOutputKind;
    return kGenericKind;
}

const kinetra::Clip* CurvesOf(AnimationClip* clip)
{
    const kinetra::ClipMuscleConstant* muscle = clip != nullptr ? clip->GetMuscleClip() : nullptr;
    return muscle != nullptr && !muscle->m_Clip.IsNull() ? muscle->m_Clip.Get() : nullptr;
}

// The instance ids of the objects the clip's reference curves step through; null without any.
const std::int32_t* ReferenceInstanceIds(const AnimationClipBindingConstant& constant,
                                         kinetra::memory::Allocator& allocator)
{
    std::int32_t* ids = AllocateArray<std::int32_t>(allocator, constant.pptrCurveMapping.size());
    if (ids != nullptr)
        for (std::size_t i = 0; i < constant.pptrCurveMapping.size(); ++i)
            ids[i] = constant.pptrCurveMapping[i].GetInstanceID();
    return ids;
}

bool HasRootMotion(const kinetra::ClipMuscleConstant& muscle)
{
    for (int i = 0; i < 8; ++i)
        if (muscle.m_IndexArray[i] != -1)
            return true;
    return false;
}
} // namespace

std::uint32_t BindingValueCount(const GenericBinding& binding)
{
    if (!IsTransform(binding))
        return 1;
    if (binding.attribute == 2)
        return 4;
    return binding.attribute >= 1 && binding.attribute <= 4 ? 3 : 1;
}

AnimationSetBindings* AnimationSetBindings::Create(const std::int32_t* clipInstanceIds,
                                                   std::size_t count,
                                                   kinetra::memory::Allocator& allocator)
{
    std::vector<AnimationClip*> clips(count, nullptr);
    for (std::size_t i = 0; i < count; ++i)
        clips[i] = PPtr<AnimationClip>(clipInstanceIds[i]).Get();
    return Build(clips.data(), count, allocator);
}

AnimationSetBindings* AnimationSetBindings::Build(AnimationClip* const* clips, std::size_t count,
                                                  kinetra::memory::Allocator& allocator)
{
    kinetra::AnimationSet* set = kinetra::CreateAnimationSet(std::uint32_t(count), allocator);
    if (set == nullptr)
        return nullptr;
    MergedBindingTable merged;
    for (std::size_t c = 0; c < set->clipCount; ++c)
    {
        kinetra::AnimationSetClip& entry = set->clips[c];
        entry.clip = clips[c];
        const kinetra::Clip* curves = CurvesOf(clips[c]);
        if (curves == nullptr)
            continue;
        entry.curves = curves;
        AnimationClipBindingConstant& constant = clips[c]->GetBindingConstant();
        entry.referenceMapping = ReferenceInstanceIds(constant, allocator);
        entry.referenceMappingCount =
            entry.referenceMapping != nullptr ? std::uint32_t(constant.pptrCurveMapping.size()) : 0;
        set->hasRootMotion = set->hasRootMotion || HasRootMotion(*clips[c]->GetMuscleClip());
        std::uint32_t curveIndex = 0;
        for (const GenericBinding& binding : constant.genericBindings)
        {
            Classify(merged.InsertOrFind(binding), binding, curveIndex, *curves);
            curveIndex += BindingValueCount(binding);
        }
    }

    dynamic_array<MergedBindingEntry> sorted = merged.SortedEntries();
    std::int32_t counters[kNoOutputKind + 1] = {};
    std::vector<GenericBinding> generic, references;
    std::vector<TransformBinding> transforms;
    std::vector<float> defaults;
    std::int64_t animatedTransforms = 0;
    for (MergedBindingEntry& entry : sorted)
    {
        const OutputKind kind = KindOf(entry.binding);
        entry.value->kind = kind;
        entry.value->curveIndex = kind == kNoOutputKind ? -1 : counters[kind]++;
        if (kind == kGenericKind)
            generic.push_back(entry.binding);
        else if (kind == kReferenceKind)
            references.push_back(entry.binding);
        if (!IsTransform(entry.binding))
            continue;
        transforms.push_back({entry.binding.path, entry.binding.attribute});
        if (entry.value->constancy == kStateAnimated)
            animatedTransforms = std::int64_t(transforms.size());
        else
        {
            const float* values = reinterpret_cast<const float*>(entry.value->defaultValue);
            defaults.insert(defaults.end(), values, values + BindingValueCount(entry.binding));
        }
    }

    for (std::size_t c = 0; c < set->clipCount; ++c)
    {
        kinetra::AnimationSetClip& entry = set->clips[c];
        if (entry.curves == nullptr)
            continue;
        entry.positions = AllocateTable(allocator, std::uint32_t(counters[kPositionKind]));
        entry.rotations = AllocateTable(allocator, std::uint32_t(counters[kRotationKind]));
        entry.eulers = AllocateTable(allocator, std::uint32_t(counters[kRotationKind]));
        entry.eulerOrders = AllocateTable(allocator, std::uint32_t(counters[kRotationKind]));
        entry.scales = AllocateTable(allocator, std::uint32_t(counters[kScaleKind]));
        entry.floats = AllocateTable(allocator, std::uint32_t(counters[kGenericKind]));
        entry.references = AllocateTable(allocator, std::uint32_t(counters[kReferenceKind]));
        std::uint32_t curveIndex = 0;
        std::uint32_t evaluated = 0;
        for (const GenericBinding& binding : entry.clip->GetBindingConstant().genericBindings)
        {
            const MergedBindingValue* value = merged.Find(binding);
            const std::int32_t slot = value != nullptr ? value->curveIndex : -1;
            const auto index = std::int16_t(curveIndex);
            if (slot >= 0)
            {
                switch (value->kind)
                {
                case kGenericKind:
                    entry.floats[slot] = index;
                    break;
                case kReferenceKind:
                    entry.references[slot] = index;
                    break;
                case kPositionKind:
                    entry.positions[slot] = index;
                    break;
                case kScaleKind:
                    entry.scales[slot] = index;
                    break;
                case kRotationKind:
                    if (binding.attribute == 2)
                        entry.rotations[slot] = index;
                    else
                    {
                        entry.eulers[slot] = index;
                        entry.eulerOrders[slot] = std::int16_t(binding.customType - 10);
                    }
                    break;
                default:
                    break;
                }
            }
            curveIndex += BindingValueCount(binding);
            if (value != nullptr && value->constancy == kStateAnimated)
                evaluated = curveIndex;
        }
        const kinetra::ClipMuscleConstant& muscle = *entry.clip->GetMuscleClip();
        for (std::int32_t index : muscle.m_IndexArray)
            evaluated = std::max(evaluated, std::uint32_t(index + 1));
        entry.curveCount = evaluated;
    }

    const std::size_t valueCount = generic.size() + references.size() + transforms.size();
    set->values = kinetra::CreateValueArrayConstant(kinetra::kNoValueType, std::uint32_t(valueCount),
                                                    allocator);
    if (set->values != nullptr)
    {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < generic.size(); ++i, ++v)
            set->values->m_ValueArray[v] = {generic[i].attribute, kinetra::kFloatValueType, std::uint32_t(i)};
        for (std::size_t i = 0; i < references.size(); ++i, ++v)
            set->values->m_ValueArray[v] = {references[i].attribute, kinetra::kIntValueType, std::uint32_t(i)};
        std::uint32_t slots[kNoOutputKind + 1] = {};
        for (const TransformBinding& transform : transforms)
        {
            GenericBinding binding;
            binding.typeID = Transform::s_TypeRecord.persistentTypeId;
            binding.attribute = transform.attribute;
            const OutputKind kind = KindOf(binding);
            kinetra::ValueConstant& value = set->values->m_ValueArray[v++];
            value.m_ID = transform.path;
            if (kind != kNoOutputKind)
            {
                value.m_Type = std::uint32_t(kind);
                value.m_Index = slots[kind]++;
            }
        }
        set->builtinPropertyIndex =
            kinetra::FindValueIndex(set->values, kinetra::GetWellKnownValueId(kBuiltinProperty));
    }

    void* memory = allocator.Allocate(sizeof(AnimationSetBindings), alignof(AnimationSetBindings));
    if (memory == nullptr)
    {
        kinetra::DestroyAnimationSet(set, allocator);
        return nullptr;
    }
    auto* result = new (memory) AnimationSetBindings();
    auto copy = [&allocator](const auto& source, auto*& destination, auto& size) {
        using T = std::remove_cv_t<std::remove_reference_t<decltype(source[0])>>;
        size = source.size();
        destination = AllocateArray<T>(allocator, source.size());
        if (destination != nullptr)
            std::copy(source.begin(), source.end(), destination);
        else
            size = 0;
    };
    copy(generic, result->genericBindings, result->genericCount);
    copy(references, result->referenceBindings, result->referenceCount);
    copy(transforms, result->transformBindings, result->transformCount);
    copy(defaults, result->defaultValues, result->defaultValueCount);
    result->animatedTransformCount = animatedTransforms;
    result->animationSet = set;
    return result;
}

void AnimationSetBindings::Destroy(AnimationSetBindings* bindings,
                                   kinetra::memory::Allocator& allocator)
{
    if (bindings == nullptr)
        return;
    allocator.Deallocate(bindings->genericBindings);
    allocator.Deallocate(bindings->referenceBindings);
    allocator.Deallocate(bindings->transformBindings);
    allocator.Deallocate(bindings->defaultValues);
    if (kinetra::AnimationSet* set = bindings->animationSet)
        for (std::uint32_t c = 0; c < set->clipCount; ++c)
            allocator.Deallocate(const_cast<std::int32_t*>(set->clips[c].referenceMapping));
    kinetra::DestroyAnimationSet(bindings->animationSet, allocator);
    allocator.Deallocate(bindings);
}
