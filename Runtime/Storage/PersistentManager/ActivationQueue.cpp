#include "Runtime/Storage/PersistentManager/ActivationQueue.h"

#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/TypeRecord.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Scripting/ActivationOverrideTable.h"

#include <algorithm>

namespace
{
constexpr std::int32_t kAwakeFromLoad = 3;

enum class Match
{
    Exactly,
    DerivedFrom,
};

struct BucketRule
{
    const char* className;
    Match match;
    int bucket;
};

// Tested in order; the first rule that matches gives the bucket.
constexpr BucketRule kBucketRules[] = {
    {"Transform", Match::DerivedFrom, 2},   {"QuenixBehaviour", Match::Exactly, 15},
    {"GameObject", Match::Exactly, 1},      {"TerrainData", Match::Exactly, 6},
    {"Animator", Match::Exactly, 13},       {"Rigidbody", Match::Exactly, 9},
    {"Rigidbody2D", Match::Exactly, 9},     {"CompositeCollider2D", Match::Exactly, 10},
    {"Collider2D", Match::DerivedFrom, 11}, {"Canvas", Match::Exactly, 8},
    {"SortingGroup", Match::Exactly, 14},   {"Component", Match::DerivedFrom, 12},
    {"GameManager", Match::DerivedFrom, 0}, {"Material", Match::Exactly, 5},
    {"Shader", Match::Exactly, 4},          {"Texture", Match::DerivedFrom, 3},
};
constexpr int kOtherAssetBucket = 7;

bool RuleMatches(const BucketRule& rule, const TypeRecord& type)
{
    const TypeRecord* ruleType = FindTypeByName(rule.className);
    if (ruleType == nullptr)
        return false;
    return rule.match == Match::Exactly ? ruleType == &type : type.IsDerivedFrom(*ruleType);
}

Object* FindMapped(std::int32_t instanceId)
{
    const InstanceIdMap* map = GetInstanceIdMap();
    return map != nullptr ? map->Find(instanceId) : nullptr;
}

std::int32_t OrderOf(const ActivationItem& item)
{
    return ExecutionOrderOf(item.instanceId,
                            item.typeRecord != nullptr ? item.typeRecord->runtimeTypeIndex : 0);
}
} // namespace

int ActivationBucketForType(const TypeRecord& type)
{
    const ActivationOverride override =
        ActivationOverrideTable::Instance().Get(type.runtimeTypeIndex);
    if (override.bucket != ActivationOverride::kNoActivationOverride)
        return override.bucket;
    if (GetTypeRegistry() == nullptr)
        return kOtherAssetBucket;
    for (const BucketRule& rule : kBucketRules)
        if (RuleMatches(rule, type))
            return rule.bucket;
    return kOtherAssetBucket;
}

ActivationQueue::ActivationQueue(MemLabelIdentifier label)
    : m_Buckets{dynamic_array<ActivationItem>(label), dynamic_array<ActivationItem>(label),
                dynamic_array<ActivationItem>(label), dynamic_array<ActivationItem>(label),
                dynamic_array<ActivationItem>(label), dynamic_array<ActivationItem>(label),
                dynamic_array<ActivationItem>(label), dynamic_array<ActivationItem>(label),
                dynamic_array<ActivationItem>(label), dynamic_array<ActivationItem>(label),
                dynamic_array<ActivationItem>(label), dynamic_array<ActivationItem>(label),
                dynamic_array<ActivationItem>(label), dynamic_array<ActivationItem>(label),
                dynamic_array<ActivationItem>(label), dynamic_array<ActivationItem>(label)}
{
}

void ActivationQueue::Reserve(std::size_t count)
{
    for (int bucket = 1; bucket < kBucketCount; ++bucket)
        m_Buckets[bucket].Reserve(count);
}

void ActivationQueue::Add(Object& object)
{
    const TypeRecord* type = object.GetTypeRecord();
    const int bucket = type != nullptr ? CachedBucketFor(*type) : kOtherAssetBucket;
    m_Buckets[bucket].PushBack(ActivationItem{&object, object.GetInstanceID(), type});
}

int ActivationQueue::CachedBucketFor(const TypeRecord& type)
{
    const std::uint32_t index = type.runtimeTypeIndex;
    if (index == kRuntimeTypeIndexUnassigned)
        return ActivationBucketForType(type);
    if (index >= m_BucketOfTypeIndex.size())
        m_BucketOfTypeIndex.resize(index + 1, kUnknownBucket);
    if (m_BucketOfTypeIndex[index] == kUnknownBucket)
        m_BucketOfTypeIndex[index] = static_cast<std::int8_t>(ActivationBucketForType(type));
    return m_BucketOfTypeIndex[index];
}

void ActivationQueue::RegisterAllInObjectMap()
{
    LockObjectMap();
    for (dynamic_array<ActivationItem>& bucket : m_Buckets)
        for (ActivationItem& item : bucket)
            item.object->SetTypeIndexAndRegister();
    UnlockObjectMap();
}

void ActivationQueue::ActivateItem(const ActivationItem& item, std::int32_t awakeMode,
                                   bool checkConsistency)
{
    // An earlier object's activation may have destroyed this one; its id then maps elsewhere.
    Object* object = FindMapped(item.instanceId);
    if (object == nullptr || object != item.object)
        return;
    if (checkConsistency)
        object->CheckConsistency();
    object->ActivateAfterLoad(awakeMode);
}

void ActivationQueue::ActivateBucketSortedById(int bucket, std::int32_t awakeMode)
{
    dynamic_array<ActivationItem>& items = m_Buckets[bucket];
    const auto byId = [](const ActivationItem& x, const ActivationItem& y)
    { return x.instanceId < y.instanceId; };
    // Loads often queue their objects in id order already.
    if (!std::is_sorted(items.begin(), items.end(), byId))
        std::sort(items.begin(), items.end(), byId);
    // While game objects are awakened, immediate destruction and sending messages are refused.
    const bool blocks = bucket == kGameObjectBucket;
    const std::uint32_t previous = blocks ? SetImmediateDestroyBlocked(kBlockedDuringAwake) : 0;
    for (std::size_t i = 0; i < items.size(); ++i)
        ActivateItem(items[i], awakeMode, false);
    if (blocks)
        SetImmediateDestroyBlocked(previous);
}

void ActivationQueue::ActivateAllSortedById()
{
    for (int bucket = 0; bucket < kBucketCount; ++bucket)
        ActivateBucketSortedById(bucket, kAwakeFromLoad);
}

void ActivationQueue::SortScriptBucketByExecutionOrder()
{
    dynamic_array<ActivationItem>& items = m_Buckets[kScriptBucket];
    std::sort(items.begin(), items.end(),
              [](const ActivationItem& a, const ActivationItem& b)
              {
                  const std::int32_t orderA = OrderOf(a);
                  const std::int32_t orderB = OrderOf(b);
                  if (orderA != orderB)
                      return orderA < orderB;
                  return a.instanceId > b.instanceId;
              });
}

void ActivationQueue::ActivateAll(std::int32_t awakeMode)
{
    SortScriptBucketByExecutionOrder();
    for (int bucket = 0; bucket < kBucketCount; ++bucket)
        for (std::size_t i = 0; i < m_Buckets[bucket].size(); ++i)
            ActivateItem(m_Buckets[bucket][i], awakeMode, false);
}

void ActivationQueue::Clear()
{
    for (dynamic_array<ActivationItem>& bucket : m_Buckets)
        bucket.Clear();
}

std::size_t ActivationQueue::Size() const
{
    std::size_t total = 0;
    for (const dynamic_array<ActivationItem>& bucket : m_Buckets)
        total += bucket.size();
    return total;
}
