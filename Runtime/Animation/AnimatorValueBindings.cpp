#include "Runtime/Animation/AnimatorValueBindings.h"

#include "Runtime/Animation/AnimationBindingCache.h"
#include "Runtime/Animation/AnimationSetBindings.h"

#include "Runtime/Animation/Kinetra/AvatarConstant.h"
#include "Runtime/Animation/Kinetra/Human.h"
#include "Runtime/Animation/Kinetra/Skeleton.h"
#include "Runtime/Animation/Kinetra/ValueArray.h"
#include "Runtime/Animation/Kinetra/ValueArrayConstant.h"
#include "Runtime/Animation/KinetraAllocator.h"
#include "Runtime/Animation/SkeletonTransformBindings.h"
#include "Runtime/Objects/Transform/Transform.h"

#include <algorithm>
#include <new>
#include <vector>

namespace
{
constexpr std::int32_t kPositionRotationChanged = 3;
constexpr std::int32_t kScaleChanged = 11;

// Whether the avatar's humanoid drives the node.
bool IsHumanoidNode(const kinetra::AvatarConstant& constant, std::int32_t node)
{
    const kinetra::Human* human = constant.m_Human.Get();
    if (node < 0 || human == nullptr || human->m_Skeleton.IsNull() || human->m_Skeleton->m_Count == 0)
        return false;
    const std::int32_t* reverse = constant.m_HumanSkeletonReverseIndexArray.Get();
    return reverse != nullptr && static_cast<std::uint32_t>(node) < constant.m_HumanSkeletonReverseIndexCount &&
           reverse[node] != -1;
}

int Lane(std::uint32_t kind)
{
    return kind == kinetra::kPositionValueType ? 0 : (kind == kinetra::kQuaternionValueType ? 1 : 2);
}

bool IsTransformKind(std::uint32_t kind)
{
    return kind == kinetra::kPositionValueType || kind == kinetra::kQuaternionValueType ||
           kind == kinetra::kScaleValueType;
}

void Write(const TransformValueBinding& binding, const kinetra::ValueArray& values)
{
    if (binding.kind == kinetra::kPositionValueType && binding.index < values.m_PositionCount)
    {
        const kinetra::float4& v = values.m_PositionValues[binding.index];
        binding.target->SetLocalPositionDeferred(Vector3f(v.x, v.y, v.z));
    }
    else if (binding.kind == kinetra::kQuaternionValueType && binding.index < values.m_QuaternionCount)
    {
        const kinetra::float4& v = values.m_QuaternionValues[binding.index];
        binding.target->SetLocalRotationDeferred(Quaternionf(v.x, v.y, v.z, v.w));
    }
    else if (binding.kind == kinetra::kScaleValueType && binding.index < values.m_ScaleCount)
    {
        const kinetra::float4& v = values.m_ScaleValues[binding.index];
        binding.target->SetLocalScaleDeferred(Vector3f(v.x, v.y, v.z));
    }
}
// A property's object is going away: its curves are unbound.
void OnTargetDestroyed(void* userData, Object* object, int eventCode)
{
    if (eventCode != kObjectEventWillDestroy)
        return;
    auto& bindings = *static_cast<AnimatorValueBindings*>(userData);
    for (std::uint32_t i = 0; i < bindings.floatCount; ++i)
        if (bindings.floats[i].targetObject == object)
            bindings.floats[i] = BoundCurve();
    for (std::uint32_t i = 0; i < bindings.referenceCount; ++i)
        if (bindings.references[i].targetObject == object)
            bindings.references[i] = BoundCurve();
}

// One curve per binding, bound through the binding cache to the transform on its path; the
// bindings object listens for the destruction of every bound target.
BoundCurve* BindCurves(AnimatorValueBindings& bindings, const GenericBinding* generic, std::uint64_t count,
                       bool references, const std::vector<TransformPathEntry>& entries,
                       kinetra::memory::Allocator& allocator)
{
    AnimationBindingCache* cache = AnimationBindingCache::Instance();
    if (cache == nullptr || count == 0)
        return nullptr;
    auto* curves = static_cast<BoundCurve*>(allocator.Allocate(sizeof(BoundCurve) * count, 8));
    for (std::uint64_t i = 0; i < count; ++i)
    {
        BoundCurve& curve = *new (&curves[i]) BoundCurve();
        const GenericBinding& binding = generic[i];
        const auto entry = std::find_if(entries.begin(), entries.end(), [&](const TransformPathEntry& e) {
            return e.pathHash == binding.path;
        });
        if (entry == entries.end() || entry->transform == nullptr ||
            (references ? cache->BindPPtrCurve(binding, *entry->transform, curve)
                        : cache->BindFloatCurve(binding, *entry->transform, curve)) == nullptr ||
            curve.kind == kUnbound ||
            curve.targetObject == nullptr)
        {
            curve = BoundCurve();
            continue;
        }
        if (!curve.targetObject->HasEventListener(OnTargetDestroyed, &bindings))
            curve.targetObject->AddEventListener(OnTargetDestroyed, &bindings);
    }
    return curves;
}

void BindProperties(AnimatorValueBindings& bindings, const AnimationSetBindings& properties,
                    const std::vector<TransformPathEntry>& entries, kinetra::memory::Allocator& allocator)
{
    bindings.floats = BindCurves(bindings, properties.genericBindings, properties.genericCount, false, entries, allocator);
    bindings.floatCount = bindings.floats != nullptr ? static_cast<std::uint32_t>(properties.genericCount) : 0;
    bindings.references =
        BindCurves(bindings, properties.referenceBindings, properties.referenceCount, true, entries, allocator);
    bindings.referenceCount =
        bindings.references != nullptr ? static_cast<std::uint32_t>(properties.referenceCount) : 0;
}

void ReleaseCurves(AnimatorValueBindings& bindings, BoundCurve*& curves, std::uint32_t& count,
                   kinetra::memory::Allocator& allocator)
{
    for (std::uint32_t i = 0; i < count; ++i)
    {
        Object* target = curves[i].targetObject;
        if (target != nullptr && target->HasEventListener(OnTargetDestroyed, &bindings))
            target->RemoveEventListener(OnTargetDestroyed, &bindings);
    }
    if (curves != nullptr)
        allocator.Deallocate(curves);
    curves = nullptr;
    count = 0;
}

bool SetReferenceValue(const BoundCurve& curve, std::int32_t instanceId)
{
    if (curve.kind == kBindScriptReference)
        return AnimationBindingCache::SetPPtrValue(curve, instanceId);
    if (curve.handler == nullptr || curve.handler->GetObjectReferenceValue(curve.targetObject) == instanceId)
        return false;
    curve.handler->SetObjectReferenceValue(curve.targetObject, instanceId);
    return true;
}

// Writes value i to curve i; each run of changes on one object ends with that object
// re-applying its data.
template <class Value, class Set>
void WriteCurves(const BoundCurve* curves, std::uint32_t count, const Value* values, Set set)
{
    Object* lastChanged = nullptr;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const BoundCurve& curve = curves[i];
        if (curve.kind == kUnbound || !set(curve, values[i]) || curve.targetObject == lastChanged)
            continue;
        if (lastChanged != nullptr)
            lastChanged->ActivateAfterLoad(16);
        lastChanged = curve.targetObject;
    }
    if (lastChanged != nullptr)
        lastChanged->ActivateAfterLoad(16);
}
} // namespace

AnimatorValueBindings* BindAnimatorValues(const kinetra::ValueArrayConstant& values, Transform& root,
                                          const kinetra::AvatarConstant& constant,
                                          kinetra::memory::Allocator& allocator,
                                          const AnimationSetBindings* properties)
{
    std::vector<TransformPathEntry> entries;
    CollectTransformPaths(root, constant, entries, true);
    auto* bindings = new (allocator.Allocate(sizeof(AnimatorValueBindings), 8)) AnimatorValueBindings();

    std::uint32_t count = 0;
    for (std::uint32_t i = 0; i < values.m_Count; ++i)
        if (IsTransformKind(values.m_ValueArray[i].m_Type))
            ++count;
    const kinetra::Skeleton* skeleton = constant.m_AvatarSkeleton.Get();
    bindings->nodeCount = skeleton != nullptr ? skeleton->m_Count : 0u;
    if (bindings->nodeCount > 0)
    {
        bindings->nodeValueIndices =
            static_cast<std::int32_t*>(allocator.Allocate(sizeof(std::int32_t) * 3 * bindings->nodeCount, 4));
        for (std::uint32_t i = 0; i < 3 * bindings->nodeCount; ++i)
            bindings->nodeValueIndices[i] = -1;
    }
    if (count > 0)
        bindings->transforms =
            static_cast<TransformValueBinding*>(allocator.Allocate(sizeof(TransformValueBinding) * count, 8));

    for (std::uint32_t i = 0; i < values.m_Count; ++i)
    {
        const kinetra::ValueConstant& value = values.m_ValueArray[i];
        if (!IsTransformKind(value.m_Type))
            continue;
        const int lane = Lane(value.m_Type);
        TransformValueBinding& binding = bindings->transforms[bindings->transformCount++];
        binding = {nullptr, value.m_Type, value.m_Index};
        for (const TransformPathEntry& entry : entries)
        {
            if (entry.pathHash != value.m_ID)
                continue;
            if (entry.node >= 0 && static_cast<std::uint32_t>(entry.node) < bindings->nodeCount)
                bindings->nodeValueIndices[3 * entry.node + lane] = static_cast<std::int32_t>(binding.index);
            if (!IsHumanoidNode(constant, entry.node))
                binding.target = entry.transform;
            break;
        }
        if (binding.target == nullptr)
            continue;
        bindings->changeFlags |= value.m_Type == kinetra::kScaleValueType ? kScaleChanged : kPositionRotationChanged;
        if (binding.target == &root)
        {
            std::int32_t& rootIndex = lane == 0 ? bindings->rootPositionIndex
                                                : (lane == 1 ? bindings->rootRotationIndex : bindings->rootScaleIndex);
            rootIndex = static_cast<std::int32_t>(binding.index);
        }
    }
    if (properties != nullptr)
        BindProperties(*bindings, *properties, entries, allocator);
    return bindings;
}

void DestroyAnimatorValueBindings(AnimatorValueBindings* bindings, kinetra::memory::Allocator& allocator)
{
    if (bindings == nullptr)
        return;
    ReleaseCurves(*bindings, bindings->floats, bindings->floatCount, allocator);
    ReleaseCurves(*bindings, bindings->references, bindings->referenceCount, allocator);
    if (bindings->transforms != nullptr)
        allocator.Deallocate(bindings->transforms);
    if (bindings->nodeValueIndices != nullptr)
        allocator.Deallocate(bindings->nodeValueIndices);
    bindings->~AnimatorValueBindings();
    allocator.Deallocate(bindings);
}

void ReadPropertyDefaults(const AnimatorValueBindings& bindings, kinetra::ValueArray& defaults)
{
    const std::uint32_t floats = std::min(bindings.floatCount, defaults.m_FloatCount);
    for (std::uint32_t i = 0; i < floats; ++i)
        if (bindings.floats[i].kind != kUnbound)
            defaults.m_FloatValues[i] = AnimationBindingCache::GetFloatValue(bindings.floats[i]);
    const std::uint32_t references = std::min(bindings.referenceCount, defaults.m_IntCount);
    for (std::uint32_t i = 0; i < references; ++i)
        if (bindings.references[i].kind != kUnbound)
            defaults.m_IntValues[i] = AnimationBindingCache::GetPPtrValue(bindings.references[i]);
}

void WriteFloatValues(const AnimatorValueBindings& bindings, const kinetra::ValueArray& values)
{
    WriteCurves(bindings.floats, std::min(bindings.floatCount, values.m_FloatCount), values.m_FloatValues.Get(),
                &AnimationBindingCache::SetFloatValue);
}

void WriteReferenceValues(const AnimatorValueBindings& bindings, const kinetra::ValueArray& values)
{
    WriteCurves(bindings.references, std::min(bindings.referenceCount, values.m_IntCount),
                values.m_IntValues.Get(), &SetReferenceValue);
}

void WriteTransformValues(const AnimatorValueBindings& bindings, const kinetra::ValueArray& values, Transform& root)
{
    for (std::uint32_t i = 0; i < bindings.transformCount; ++i)
    {
        const TransformValueBinding& binding = bindings.transforms[i];
        if (binding.target != nullptr && binding.target != &root)
            Write(binding, values);
    }
}

void WriteRootTransformValues(const AnimatorValueBindings& bindings, const kinetra::ValueArray& values,
                              Transform& root, bool skipPositionAndRotation)
{
    for (std::uint32_t i = 0; i < bindings.transformCount; ++i)
    {
        const TransformValueBinding& binding = bindings.transforms[i];
        if (binding.target != &root)
            continue;
        if (skipPositionAndRotation && binding.kind != kinetra::kScaleValueType)
            continue;
        Write(binding, values);
    }
}

bool HasRootTransformBindings(const AnimatorValueBindings& bindings, bool scaleOnly)
{
    if (scaleOnly)
        return bindings.rootScaleIndex != -1;
    return bindings.rootPositionIndex != -1 || bindings.rootRotationIndex != -1 || bindings.rootScaleIndex != -1;
}

void SkeletonPoseFromAnimatorValues(const AnimatorValueBindings& bindings, const kinetra::ValueArray& values,
                                    kinetra::SkeletonPose& pose)
{
    const std::uint32_t count = bindings.nodeCount < pose.m_Count ? bindings.nodeCount : pose.m_Count;
    for (std::uint32_t node = 0; node < count; ++node)
    {
        const std::int32_t* index = &bindings.nodeValueIndices[3 * node];
        kinetra::xform& x = pose.m_X[node];
        if (index[0] >= 0 && static_cast<std::uint32_t>(index[0]) < values.m_PositionCount)
            x.t = values.m_PositionValues[static_cast<std::uint32_t>(index[0])];
        if (index[1] >= 0 && static_cast<std::uint32_t>(index[1]) < values.m_QuaternionCount)
            x.q = values.m_QuaternionValues[static_cast<std::uint32_t>(index[1])];
        if (index[2] >= 0 && static_cast<std::uint32_t>(index[2]) < values.m_ScaleCount)
            x.s = values.m_ScaleValues[static_cast<std::uint32_t>(index[2])];
    }
}
