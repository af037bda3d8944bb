#include "Runtime/Animation/AnimationBinding.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationBindingCache.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Core/Math/RotationOrder.h"
#include "Runtime/Meshes/Renderers/Renderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Serialization/TypeTree/GenerateTypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace
{
constexpr std::uint32_t kBindingHashSeed = 0x8F37154B;
constexpr float kDegreesToRadians = 0.017453292f;

// The layouts of the classes whose fields were bound, built once per class.
std::map<const TypeRecord*, std::unique_ptr<TypeTree>>* g_ClassLayouts = nullptr;

const TypeTree& ClassLayout(Object& object)
{
    if (g_ClassLayouts == nullptr)
        g_ClassLayouts = new std::map<const TypeRecord*, std::unique_ptr<TypeTree>>();
    std::unique_ptr<TypeTree>& tree = (*g_ClassLayouts)[object.GetTypeRecord()];
    if (!tree)
    {
        tree = std::make_unique<TypeTree>();
        GenerateTypeTree(object, *tree, 0);
    }
    return *tree;
}

bool BindField(Object& object, const char* attribute, BoundCurve& bound)
{
    const TypeTreeIterator node = ClassLayout(object).Root().FindChildByPath(attribute);
    if (node.IsNull() || node.ByteOffset() == kTypeTreeNoByteOffset)
        return false;
    std::int32_t kind = kUnbound;
    if (std::strcmp(node.Type(), "float") == 0)
        kind = kBindFloat;
    else if (std::strcmp(node.Type(), "bool") == 0)
        kind = kBindFloatToBool;
    else if (std::strcmp(node.Type(), "PPtr<Material>") == 0)
        kind = kBindMaterialPPtr;
    else if (std::strcmp(node.Type(), "PPtr<Sprite>") == 0)
        kind = kBindSpritePPtr;
    if (kind == kUnbound)
        return false;
    bound.kind = kind;
    bound.target = reinterpret_cast<char*>(&object) + node.ByteOffset();
    return true;
}

bool BindTransformAttribute(Transform& transform, const char* attribute, BoundCurve& bound)
{
    static const struct
    {
        const char* name;
        std::int32_t kind;
    } kChannels[] = {{"m_LocalPosition", kBindTransformPosition},
                     {"m_LocalRotation", kBindTransformRotation},
                     {"m_LocalScale", kBindTransformScale},
                     {"m_LocalEuler", kBindTransformEuler}};
    for (const auto& channel : kChannels)
    {
        if (std::strcmp(attribute, channel.name) == 0)
        {
            bound.kind = channel.kind;
            return true;
        }
    }
    return BindField(transform, attribute, bound);
}

// "[i].<property>[.<component>]" or "<property>[.<component>]" of a renderer's material i (0
// without the prefix): a float, one component of a vector or colour, or of a texture's scale
// and offset.
bool BindMaterialAttribute(const char* attribute, BoundCurve& bound)
{
    std::string_view text(attribute);
    std::intptr_t index = 0;
    if (!text.empty() && text.front() == '[')
    {
        const std::size_t close = text.find("].");
        std::uint32_t parsed = 0;
        const char* end = text.data() + close;
        if (close == std::string_view::npos || close == 1 ||
            std::from_chars(text.data() + 1, end, parsed).ptr != end || parsed > 0x7FFFFFFFu)
            return false;
        index = static_cast<std::intptr_t>(parsed);
        text.remove_prefix(close + 2);
    }
    const std::size_t dot = text.find('.');
    const std::string name(text.substr(0, dot));
    if (name.empty())
        return false;
    bound.propertyId = PropertyIdForName(name.c_str());
    bound.target = reinterpret_cast<void*>(index);
    if (dot == std::string_view::npos)
    {
        bound.kind = kBindMaterialFloat;
        return true;
    }
    if (dot + 1 >= text.size())
        return false;
    const char selector = text[dot + 1];
    const bool lastIsX = text.back() == 'x';
    static constexpr std::string_view kVectorSelectors = "xyzw";
    static constexpr std::string_view kColorSelectors = "rgba";
    if (const std::size_t c = kVectorSelectors.find(selector); c != std::string_view::npos)
        bound.component = static_cast<std::int32_t>(c);
    else if (const std::size_t k = kColorSelectors.find(selector);
             k != std::string_view::npos && (selector != 'r' || dot + 2 == text.size()))
        bound.component = static_cast<std::int32_t>(k);
    else if (selector == 'o' || selector == 's')
    {
        bound.kind = kBindMaterialScaleOffset;
        bound.component = (selector == 'o' ? 2 : 0) + (lastIsX ? 0 : 1);
        return true;
    }
    else
        return false;
    bound.kind = kBindMaterialVectorComponent;
    return true;
}

bool SetMaterialValue(const BoundCurve& bound, float value)
{
    auto& renderer = *static_cast<Renderer*>(bound.targetObject);
    const auto index = static_cast<int>(reinterpret_cast<std::intptr_t>(bound.target));
    if (index >= renderer.MaterialCount() || renderer.GetSharedMaterialAt(index) == nullptr)
        return false;
    Material* material = renderer.GetMaterialAt(index, true);
    if (material == nullptr)
        return false;
    if (bound.kind == kBindMaterialFloat)
        material->SetFloat(bound.propertyId, value);
    else if (bound.kind == kBindMaterialVectorComponent)
        material->SetColorComponent(bound.propertyId, bound.component, value);
    else
        material->SetTextureScaleOffsetComponent(bound.propertyId, bound.component, value);
    return true;
}

std::uint32_t ChannelOf(const char* attribute)
{
    if (std::strncmp(attribute, "m_LocalRotation", 15) == 0 ||
        std::strncmp(attribute, "m_LocalEuler", 12) == 0)
        return 2;
    if (std::strncmp(attribute, "m_LocalPosition", 15) == 0)
        return 1;
    if (std::strncmp(attribute, "m_LocalScale", 12) == 0)
        return 8;
    return 0;
}

// One distinct animated property while binding.
struct BindingKey
{
    const char* path;
    const TypeRecord* type;
    const char* attribute;
    std::int32_t script;
    std::uint32_t hash;
    std::int32_t index;
};

class BindingSet
{
public:
    BindingSet() { m_Buckets.reserve(4096); }

    // The key's index, inserting it at the end when new.
    std::int32_t Insert(const char* path, const TypeRecord* type, const char* attribute,
                        std::int32_t script, std::uint32_t hash)
    {
        const std::int32_t found = Find(path, type, attribute, script, hash);
        if (found >= 0)
            return found;
        const std::int32_t index = std::int32_t(m_Keys.size());
        m_Keys.push_back({path, type, attribute, script, hash, index});
        m_Buckets.emplace(hash, std::size_t(index));
        return index;
    }
    std::int32_t Find(const char* path, const TypeRecord* type, const char* attribute,
                      std::int32_t script, std::uint32_t hash) const
    {
        const auto range = m_Buckets.equal_range(hash);
        for (auto it = range.first; it != range.second; ++it)
        {
            const BindingKey& key = m_Keys[it->second];
            if (key.type == type && key.script == script && std::strcmp(key.path, path) == 0 &&
                std::strcmp(key.attribute, attribute) == 0)
                return key.index;
        }
        return -1;
    }
    std::vector<BindingKey>& Keys() { return m_Keys; }

private:
    std::vector<BindingKey> m_Keys;
    std::unordered_multimap<std::uint32_t, std::size_t> m_Buckets;
};

std::uint32_t CachedHash(std::uint32_t& cache, const char* path, const char* attribute)
{
    if (cache == 0)
        cache = AnimationBindingHash(path, attribute);
    return cache;
}

bool UsableCurve(std::pair<float, float> range, int keyCount)
{
    return keyCount > 0 && std::isfinite(range.first) && std::isfinite(range.second);
}

// Visits the clip's curves in binding order with their key and their curve.
template <class Visitor>
void ForEachClipCurve(AnimationClip& clip, Visitor&& visit)
{
    for (QuaternionCurve& c : clip.GetRotationCurves())
        visit(c.path.c_str(), &Transform::s_TypeRecord, "m_LocalRotation", 0,
              CachedHash(c.hash, c.path.c_str(), "m_LocalRotation"), &c.curve,
              UsableCurve(c.curve.GetTimeRange(), c.curve.GetKeyCount()));
    for (Vector3Curve& c : clip.GetEulerCurves())
        visit(c.path.c_str(), &Transform::s_TypeRecord, "m_LocalEuler", 0,
              CachedHash(c.hash, c.path.c_str(), "m_LocalEuler"), &c.curve,
              UsableCurve(c.curve.GetTimeRange(), c.curve.GetKeyCount()));
    for (Vector3Curve& c : clip.GetPositionCurves())
        visit(c.path.c_str(), &Transform::s_TypeRecord, "m_LocalPosition", 0,
              CachedHash(c.hash, c.path.c_str(), "m_LocalPosition"), &c.curve,
              UsableCurve(c.curve.GetTimeRange(), c.curve.GetKeyCount()));
    for (Vector3Curve& c : clip.GetScaleCurves())
        visit(c.path.c_str(), &Transform::s_TypeRecord, "m_LocalScale", 0,
              CachedHash(c.hash, c.path.c_str(), "m_LocalScale"), &c.curve,
              UsableCurve(c.curve.GetTimeRange(), c.curve.GetKeyCount()));
    for (FloatCurve& c : clip.GetFloatCurves())
        visit(c.path.c_str(), c.classID, c.attribute.c_str(), c.script.GetInstanceID(),
              CachedHash(c.hash, c.path.c_str(), c.attribute.c_str()), &c.curve,
              UsableCurve(c.curve.GetTimeRange(), c.curve.GetKeyCount()));
}

Quaternionf NormalizedOrIdentity(const Quaternionf& q)
{
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length < 0.00001f)
        return Quaternionf(0, 0, 0, 1);
    return Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}

float QuaternionDot(const Quaternionf& a, const Quaternionf& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

Quaternionf CurveRotation(const BoundCurve& bound, const void* curve, float time)
{
    if (bound.kind == kBindTransformEuler)
    {
        const AnimationCurveVec3& euler = *static_cast<const AnimationCurveVec3*>(curve);
        return EulerToQuaternion(euler.EvaluateClamped(nullptr, time) * kDegreesToRadians,
                                 RotationOrder(4));
    }
    return static_cast<const AnimationCurveQuat*>(curve)->EvaluateClamped(nullptr, time);
}

Quaternionf FirstKeyRotation(const BoundCurve& bound, const void* curve)
{
    if (bound.kind == kBindTransformEuler)
    {
        const AnimationCurveVec3& euler = *static_cast<const AnimationCurveVec3*>(curve);
        return EulerToQuaternion(euler.GetKey(0).value * kDegreesToRadians, RotationOrder(4));
    }
    return static_cast<const AnimationCurveQuat*>(curve)->GetKey(0).value;
}

Transform& TargetTransform(const BoundCurve& bound)
{
    return *static_cast<Transform*>(bound.targetObject);
}

// Per-state weights of one bound curve by the layer rules; participants[k] tells which states
// take part. The weights sum to 1, or are all 0.
void ComputeWeights(AnimationState* const* states, const bool* participants, int count,
                    float* weights)
{
    float sums[Animation::kMaxActiveStates + 1] = {};
    int groups[Animation::kMaxActiveStates] = {};
    std::vector<float> heapSums;
    std::vector<int> heapGroups;
    float* sum = sums;
    int* group = groups;
    if (count > Animation::kMaxActiveStates)
    {
        heapSums.assign(std::size_t(count) + 1, 0.0f);
        heapGroups.assign(std::size_t(count), 0);
        sum = heapSums.data();
        group = heapGroups.data();
    }
    int g = 0;
    std::int32_t previousLayer = count > 0 ? states[0]->GetLayer() : 0;
    for (int k = 0; k < count; ++k)
    {
        if (participants[k])
        {
            if (states[k]->GetLayer() != previousLayer)
                ++g;
            sum[g] += states[k]->GetWeight();
        }
        group[k] = g;
        previousLayer = states[k]->GetLayer();
    }
    float scale[Animation::kMaxActiveStates + 1];
    std::vector<float> heapScale;
    float* scales = scale;
    if (count > Animation::kMaxActiveStates)
    {
        heapScale.assign(std::size_t(count) + 1, 0.0f);
        scales = heapScale.data();
    }
    float remaining = 1;
    for (int i = 0; i <= g; ++i)
    {
        scales[i] = remaining / std::max(sum[i], 1.0f);
        remaining = remaining - sum[i] * remaining;
        if (!(remaining > 0))
            remaining = 0;
    }
    float total = 0;
    for (int k = 0; k < count; ++k)
    {
        weights[k] = participants[k] ? scales[group[k]] * states[k]->GetWeight() : 0.0f;
        total += weights[k];
    }
    const float normalise = total > 0.0001f ? 1.0f / total : 0.0f;
    for (int k = 0; k < count; ++k)
        weights[k] *= normalise;
}

void NotifyFieldOwner(Object* object)
{
    if (object != nullptr)
        object->ActivateAfterLoad(16);
}
} // namespace

std::uint32_t AnimationBindingHash(const char* path, const char* attribute)
{
    std::uint32_t hash = XXH32(path, std::strlen(path), kBindingHashSeed) ^
                         XXH32(attribute, std::strlen(attribute), kBindingHashSeed) ^
                         std::uint32_t(Transform::s_TypeRecord.persistentTypeId);
    return hash < 2 ? 2 : hash;
}

bool BindCurveKey(Transform& root, const char* path, const TypeRecord* type, const char* attribute,
                  std::int32_t script, BoundCurve& bound)
{
    bound = BoundCurve();
    Transform* transform = path[0] == '\0' ? &root : root.FindChildByPath(path, false);
    if (transform == nullptr || type == nullptr)
        return false;
    Object* target = nullptr;
    bool ok = false;
    if (type->IsDerivedFrom(Transform::s_TypeRecord))
    {
        target = transform;
        ok = BindTransformAttribute(*transform, attribute, bound);
    }
    else if (type->IsDerivedFrom(GameObject::s_TypeRecord))
    {
        target = transform->GetGameObject();
        if (target != nullptr && std::strcmp(attribute, "m_IsActive") == 0)
        {
            bound.kind = kBindGameObjectActive;
            ok = true;
        }
        else if (target != nullptr)
            ok = BindField(*target, attribute, bound);
    }
    else if (type->IsDerivedFrom(Material::s_TypeRecord))
    {
        GameObject* gameObject = transform->GetGameObject();
        target = gameObject != nullptr ? gameObject->QueryComponent<Renderer>() : nullptr;
        ok = target != nullptr && BindMaterialAttribute(attribute, bound);
    }
    else if (AnimationBindingCache* cache = AnimationBindingCache::Instance())
    {
        // Other classes: the binding service resolves the property and fills the entry.
        const GenericBinding binding =
            cache->CreateGenericBinding(path, type, script, attribute, false);
        return cache->BindFloatCurve(binding, *transform, bound) != nullptr &&
               bound.kind != kUnbound;
    }
    if (!ok)
    {
        bound = BoundCurve();
        return false;
    }
    bound.targetObject = target;
    bound.targetId = target->GetInstanceID();
    return true;
}

void CleanupAnimationBindingCache()
{
    delete g_ClassLayouts;
    g_ClassLayouts = nullptr;
}

bool BoundCurve::SetValue(float value)
{
    switch (kind)
    {
    case kBindFloat:
    {
        float& stored = *static_cast<float*>(target);
        const bool changed = stored != value;
        stored = value;
        return changed;
    }
    case kBindFloatToBool:
    {
        std::uint8_t& stored = *static_cast<std::uint8_t*>(target);
        const std::uint8_t next = (value < -0.001f || value > 0.001f) ? 1 : 0;
        const bool changed = stored != next;
        stored = next;
        return changed;
    }
    case kBindGameObjectActive:
    {
        GameObject& gameObject = *static_cast<GameObject*>(targetObject);
        const bool active = value < -0.001f || value > 0.001f;
        const bool changed = gameObject.IsActive() != active;
        if (changed)
            gameObject.SetActive(active);
        return changed;
    }
    case kBindMaterialFloat:
    case kBindMaterialVectorComponent:
    case kBindMaterialScaleOffset:
        return SetMaterialValue(*this, value);
    default:
        if (handler == nullptr)
            return false;
        handler->SetFloatValue(targetObject, value);
        return true;
    }
}

void Animation::CollectAffectedRoots(Transform& root)
{
    // Depth first, node before children; an animated Transform ends its branch.
    std::vector<Transform*> pending{&root};
    const std::uint32_t bound = root.CountSubtree();
    for (std::uint32_t visited = 0; !pending.empty() && visited <= bound; ++visited)
    {
        Transform* transform = pending.back();
        pending.pop_back();
        if (std::find(m_AnimatedTransforms.begin(), m_AnimatedTransforms.end(), transform) !=
            m_AnimatedTransforms.end())
        {
            m_AffectedRoots.push_back(transform);
            continue;
        }
        for (std::size_t i = transform->GetChildCount(); i > 0; --i)
            pending.push_back(transform->GetChild(i - 1));
    }
}

void Animation::RebuildBoundCurves()
{
    BindingSet keys;
    GameObject* gameObject = GetGameObject();
    Transform* root = gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform())
                                            : nullptr;
    m_BoundCurves.clear();
    m_AffectedRoots.clear();
    m_AnimatedTransforms.clear();
    m_ChannelMask = 0;
    if (root != nullptr)
    {
        for (AnimationState* state : m_States)
        {
            if (AnimationClip* clip = state->GetClip())
                ForEachClipCurve(*clip, [&](const char* path, const TypeRecord* type,
                                            const char* attribute, std::int32_t script,
                                            std::uint32_t hash, const void*, bool) {
                    keys.Insert(path, type, attribute, script, hash);
                });
        }
        std::vector<BoundCurve> bound(keys.Keys().size());
        std::vector<std::int32_t> renumbered(keys.Keys().size(), -1);
        for (BindingKey& key : keys.Keys())
        {
            BoundCurve& entry = bound[std::size_t(key.index)];
            if (!BindCurveKey(*root, key.path, key.type, key.attribute, key.script, entry))
                continue;
            if (key.type->IsDerivedFrom(Transform::s_TypeRecord))
            {
                m_ChannelMask |= std::int32_t(ChannelOf(key.attribute));
                if (m_ChannelMask != 0)
                    m_AnimatedTransforms.push_back(static_cast<Transform*>(entry.targetObject));
            }
        }
        CollectAffectedRoots(*root);
        for (std::size_t i = 0; i < bound.size(); ++i)
        {
            if (bound[i].kind == kUnbound)
                continue;
            renumbered[i] = std::int32_t(m_BoundCurves.size());
            m_BoundCurves.push_back(bound[i]);
        }
        for (AnimationState* state : m_States)
        {
            const void** curves = new const void*[m_BoundCurves.size() + 1]();
            state->SetCurves(curves, true);
            AnimationClip* clip = state->GetClip();
            if (clip == nullptr)
                continue;
            ForEachClipCurve(*clip, [&](const char* path, const TypeRecord* type,
                                        const char* attribute, std::int32_t script,
                                        std::uint32_t hash, const void* curve, bool usable) {
                if (!usable)
                    return;
                const std::int32_t found = keys.Find(path, type, attribute, script, hash);
                if (found < 0 || renumbered[std::size_t(found)] < 0)
                    return;
                const std::size_t index = std::size_t(renumbered[std::size_t(found)]);
                const BoundCurve& entry = m_BoundCurves[index];
                if (entry.IsTransformKind() &&
                    !state->ShouldMixTransform(*static_cast<Transform*>(entry.targetObject)))
                    return;
                curves[index] = curve;
            });
        }
    }
    else
    {
        for (AnimationState* state : m_States)
            state->SetCurves(new const void*[1](), true);
    }
    m_ActiveCount = 0;
    m_Dirty &= ~1u;
}

bool Animation::UpdateActiveStates()
{
    AnimationState* collected[kMaxActiveStates];
    int count = 0;
    for (AnimationState* state : m_States)
    {
        if (state->GetClip() == nullptr || !state->IsEnabled() || state->GetWeight() <= 0.0001f ||
            state->GetBlendMode() != 0)
            continue;
        if (count == kMaxActiveStates)
            return false;
        collected[count++] = state;
    }
    bool changed = count != m_ActiveCount;
    for (int k = 0; k < count; ++k)
    {
        changed = changed || m_ActiveStates[k] != collected[k];
        m_ActiveStates[k] = collected[k];
    }
    if (!changed)
        return true;
    m_ActiveCount = count;
    for (std::size_t i = 0; i < m_BoundCurves.size(); ++i)
    {
        std::uint32_t mask = 0;
        for (int k = 0; k < count; ++k)
            if (m_ActiveStates[k]->GetCurves() != nullptr && m_ActiveStates[k]->GetCurves()[i])
                mask |= 1u << k;
        m_BoundCurves[i].stateMask = mask;
    }
    return true;
}

void Animation::BlendFast()
{
    float weights[kMaxActiveStates] = {};
    bool participants[kMaxActiveStates];
    std::uint32_t previousMask = 0;
    Object* pendingOwner = nullptr;
    for (std::size_t i = 0; i < m_BoundCurves.size(); ++i)
    {
        BoundCurve& bound = m_BoundCurves[i];
        const std::uint32_t mask = bound.stateMask;
        if (mask == 0 || bound.kind == kUnbound)
            continue;
        if (mask != previousMask)
        {
            for (int k = 0; k < m_ActiveCount; ++k)
                participants[k] = (mask & (1u << k)) != 0;
            ComputeWeights(m_ActiveStates, participants, m_ActiveCount, weights);
            previousMask = mask;
        }
        switch (bound.kind)
        {
        case kBindTransformPosition:
        case kBindTransformScale:
        {
            Vector3f sum(0, 0, 0);
            for (int k = 0; k < m_ActiveCount; ++k)
                if (mask & (1u << k))
                    sum += weights[k] *
                           static_cast<const AnimationCurveVec3*>(m_ActiveStates[k]->GetCurves()[i])
                               ->EvaluateClamped(nullptr, m_ActiveStates[k]->GetWrappedTime());
            if (bound.kind == kBindTransformPosition)
                TargetTransform(bound).SetLocalPositionDeferred(sum);
            else
                TargetTransform(bound).SetLocalScaleDeferred(sum);
            break;
        }
        case kBindTransformRotation:
        case kBindTransformEuler:
        {
            Quaternionf sum(0, 0, 0, 0);
            for (int k = 0; k < m_ActiveCount; ++k)
            {
                if (!(mask & (1u << k)))
                    continue;
                const Quaternionf q = CurveRotation(bound, m_ActiveStates[k]->GetCurves()[i],
                                                    m_ActiveStates[k]->GetWrappedTime());
                const float s = QuaternionDot(sum, q) < 0 ? -weights[k] : weights[k];
                sum = Quaternionf(sum.x + s * q.x, sum.y + s * q.y, sum.z + s * q.z,
                                  sum.w + s * q.w);
            }
            TargetTransform(bound).SetLocalRotationDeferred(NormalizedOrIdentity(sum));
            break;
        }
        default:
        {
            float sum = 0;
            for (int k = 0; k < m_ActiveCount; ++k)
                if (mask & (1u << k))
                    sum += weights[k] *
                           static_cast<const AnimationCurve*>(m_ActiveStates[k]->GetCurves()[i])
                               ->Evaluate(m_ActiveStates[k]->GetWrappedTime());
            bound.SetValue(sum);
            if (bound.kind == kBindFloat || bound.kind == kBindFloatToBool)
            {
                if (pendingOwner != nullptr && pendingOwner != bound.targetObject)
                    NotifyFieldOwner(pendingOwner);
                pendingOwner = bound.targetObject;
            }
            break;
        }
        }
    }
    NotifyFieldOwner(pendingOwner);
}

void Animation::BlendSlow()
{
    const int count = int(m_States.size());
    std::vector<float> weights(m_States.size());
    std::unique_ptr<bool[]> participants(new bool[m_States.size()]);
    Object* pendingOwner = nullptr;
    for (std::size_t i = 0; i < m_BoundCurves.size(); ++i)
    {
        BoundCurve& bound = m_BoundCurves[i];
        if (bound.kind == kUnbound)
            continue;
        bool any = false;
        for (int k = 0; k < count; ++k)
        {
            const AnimationState* state = m_States[std::size_t(k)];
            participants[std::size_t(k)] =
                state->GetClip() != nullptr && state->IsEnabled() && state->GetWeight() > 0.0001f &&
                state->GetBlendMode() == 0 && state->GetCurves() != nullptr &&
                state->GetCurves()[i] != nullptr;
        }
        ComputeWeights(m_States.data(), participants.get(), count, weights.data());
        Vector3f vector(0, 0, 0);
        Quaternionf rotation(0, 0, 0, 0);
        float scalar = 0;
        for (int k = 0; k < count; ++k)
        {
            const float w = weights[std::size_t(k)];
            if (!(w > 0.0001f))
                continue;
            any = true;
            const AnimationState* state = m_States[std::size_t(k)];
            const void* curve = state->GetCurves()[i];
            const float t = state->GetWrappedTime();
            if (bound.kind == kBindTransformPosition || bound.kind == kBindTransformScale)
                vector += w * static_cast<const AnimationCurveVec3*>(curve)->EvaluateClamped(nullptr, t);
            else if (bound.kind == kBindTransformRotation || bound.kind == kBindTransformEuler)
            {
                const Quaternionf q = CurveRotation(bound, curve, t);
                const float s = QuaternionDot(rotation, q) < 0 ? -w : w;
                rotation = Quaternionf(rotation.x + s * q.x, rotation.y + s * q.y,
                                       rotation.z + s * q.z, rotation.w + s * q.w);
            }
            else
                scalar += w * static_cast<const AnimationCurve*>(curve)->Evaluate(t);
        }
        if (!any)
            continue;
        if (bound.kind == kBindTransformPosition)
            TargetTransform(bound).SetLocalPositionDeferred(vector);
        else if (bound.kind == kBindTransformScale)
            TargetTransform(bound).SetLocalScaleDeferred(vector);
        else if (bound.kind == kBindTransformRotation || bound.kind == kBindTransformEuler)
            TargetTransform(bound).SetLocalRotationDeferred(NormalizedOrIdentity(rotation));
        else
        {
            bound.SetValue(scalar);
            if (bound.kind == kBindFloat || bound.kind == kBindFloatToBool)
            {
                if (pendingOwner != nullptr && pendingOwner != bound.targetObject)
                    NotifyFieldOwner(pendingOwner);
                pendingOwner = bound.targetObject;
            }
        }
    }
    NotifyFieldOwner(pendingOwner);
}

void Animation::ApplyAdditiveStates()
{
    std::vector<AnimationState*> additive;
    for (AnimationState* state : m_States)
        if (state->GetBlendMode() == 1 && state->GetClip() != nullptr && state->IsEnabled() &&
            state->GetWeight() > 0.0001f)
            additive.push_back(state);
    if (additive.empty())
        return;
    for (std::size_t i = 0; i < m_BoundCurves.size(); ++i)
    {
        const BoundCurve& bound = m_BoundCurves[i];
        if (!bound.IsTransformKind())
            continue;
        Transform& transform = TargetTransform(bound);
        bool contributed = false;
        if (bound.kind == kBindTransformPosition || bound.kind == kBindTransformScale)
        {
            Vector3f value = bound.kind == kBindTransformPosition ? transform.LocalPosition()
                                                                  : transform.LocalScale();
            for (AnimationState* state : additive)
            {
                const void* curve = state->GetCurves() ? state->GetCurves()[i] : nullptr;
                if (curve == nullptr)
                    continue;
                const AnimationCurveVec3& c = *static_cast<const AnimationCurveVec3*>(curve);
                const float h = std::min(std::max(state->GetWeight(), 0.0f), 1.0f);
                value += h * (c.EvaluateClamped(nullptr, state->GetWrappedTime()) - c.GetKey(0).value);
                contributed = true;
            }
            if (contributed && bound.kind == kBindTransformPosition)
                transform.SetLocalPositionDeferred(value);
            else if (contributed)
                transform.SetLocalScaleDeferred(value);
            continue;
        }
        Quaternionf value = transform.LocalRotation();
        for (AnimationState* state : additive)
        {
            const void* curve = state->GetCurves() ? state->GetCurves()[i] : nullptr;
            if (curve == nullptr)
                continue;
            const Quaternionf q = CurveRotation(bound, curve, state->GetWrappedTime());
            const Quaternionf q0 = FirstKeyRotation(bound, curve);
            Quaternionf delta = Quaternionf(-q0.x, -q0.y, -q0.z, q0.w) * q;
            if (delta.w < 0)
                delta = Quaternionf(-delta.x, -delta.y, -delta.z, -delta.w);
            const float h = std::min(std::max(state->GetWeight(), 0.0f), 1.0f);
            const Quaternionf scaled = NormalizedOrIdentity(
                Quaternionf(h * delta.x, h * delta.y, h * delta.z, h * (delta.w - 1) + 1));
            value = value * scaled;
            contributed = true;
        }
        if (contributed)
            transform.SetLocalRotationDeferred(NormalizedOrIdentity(value));
    }
}

void Animation::SampleInternal()
{
    for (const BoundCurve& bound : m_BoundCurves)
    {
        if (ResolveInstanceId(bound.targetId, false) != bound.targetObject)
        {
            m_BoundCurves.clear();
            m_Dirty |= 1;
            break;
        }
    }
    if (m_Dirty & 1)
        RebuildBoundCurves();
    if (m_Dirty & 2)
        SortStates();
    if (m_BoundCurves.empty())
        return;
    if (!UpdateActiveStates())
        BlendSlow();
    else if (m_ActiveCount > 0)
        BlendFast();
    ApplyAdditiveStates();
    const std::uint32_t flags = (m_AnimatePhysics ? 0x40u : 0u) | std::uint32_t(m_ChannelMask);
    for (Transform* root : m_AffectedRoots)
        root->MarkChanged(flags);
}
