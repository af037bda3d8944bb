#include "Runtime/Objects/Transform/Transform.h"

#include "Runtime/Objects/EngineMessageId.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectActiveLists.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Objects/Scenes/VeltaScene.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Objects/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformMath.h"
#include "Runtime/Objects/Transform/TransformMessages.h"
#include "Runtime/Objects/TransformHierarchyHooks.h"

#include <cstring>
#include <unordered_set>
#include <vector>

TypeRecord Transform::s_TypeRecord;

Transform::Transform(MemLabelIdentifier label, ObjectCreationMode mode)
    : Component(label, mode), m_LocalRotation(Quaternionf::identity),
      m_LocalPosition(Vector3f::zero), m_LocalScale(Vector3f::one), m_Hierarchy(nullptr),
      m_Index(-1), m_Children(label), m_Father(nullptr), m_Scene(nullptr)
{
    m_SceneRootLink.transform = this;
}

Transform::~Transform() = default;

void Transform::ResetToDefaults()
{
    m_LocalRotation = Quaternionf::identity;
    m_LocalPosition = Vector3f::zero;
    m_LocalScale = Vector3f::one;
}

void Transform::ActivateAfterLoad(std::int32_t awakeMode)
{
    Component::ActivateAfterLoad(awakeMode);
    EnsureHierarchy();
    if (!IsInSceneRootList())
    {
        RuntimeSceneManager* manager = GetRuntimeSceneManager();
        VeltaScene* integrating = manager != nullptr ? manager->GetIntegratingScene() : nullptr;
        JoinSceneAsRoot(integrating);
    }
    if (awakeMode != kAwakeCreatedOrReset || m_Hierarchy == nullptr)
        return;
    TransformTRS& trs = m_Hierarchy->localTransforms[m_Index];
    trs.SetPosition(m_LocalPosition);
    trs.rotation = m_LocalRotation;
    trs.SetScale(m_LocalScale);
    TransformHierarchy::UpdateTransformType(*m_Hierarchy, m_Index);
    TransformChangeDispatch::MarkSubtree(
        *m_Hierarchy, m_Index,
        m_Hierarchy->positionSystems | m_Hierarchy->rotationSystems | m_Hierarchy->scaleSystems);
    MarkChanged(kPositionChanged | kRotationChanged | kScaleChanged | kPlainLoadFlag);
}

void Transform::ReleaseBeforeDestroy()
{
    if (m_Father == nullptr && m_Scene != nullptr)
        m_Scene->RemoveRoot(*this);
    // Only the root of a store sits at node 0; detached nodes never do.
    if (m_Hierarchy != nullptr && m_Index == 0)
        TransformHierarchy::Destroy(m_Hierarchy);
    m_Hierarchy = nullptr;
    m_Index = -1;
    Component::ReleaseBeforeDestroy();
}

VeltaScene* Transform::RootScene()
{
    if (IsInSceneRootList())
        return m_Scene;
    return Root().m_Scene;
}

// Becomes a root of the preferred scene or, without one, of the active or integrating scene;
// only a transform without a parent that is not a persistent asset joins.
void Transform::JoinSceneAsRoot(VeltaScene* preferred)
{
    if (m_Father != nullptr || IsPersistent())
        return;
    VeltaScene* scene = preferred;
    if (scene == nullptr)
        if (RuntimeSceneManager* manager = GetRuntimeSceneManager())
            scene = manager->GetActiveOrLoadingScene();
    if (scene != nullptr)
        scene->AddRoot(*this);
}

std::uint32_t Transform::TransformChangeInterestMask() const
{
    GameObject* gameObject = GetGameObject();
    const std::int32_t index = kOnTransformChanged.GetMessageIndex();
    if (gameObject == nullptr || index < 0 || !kOnTransformChanged.HasOption(kMessageFirstGroup))
        return 0;
    return gameObject->WillHandleMessage(kOnTransformChanged) ? 1u << index : 0;
}

void Transform::ApplyTransformChangeInterest(std::uint32_t mask)
{
    if (m_Hierarchy == nullptr)
        return;
    const std::int32_t index = kOnTransformChanged.GetMessageIndex();
    const bool on = index >= 0 && kOnTransformChanged.HasOption(kMessageFirstGroup) &&
                    (mask & (1u << index)) != 0;
    m_Hierarchy->SetMessageInterest(m_Index, on);
}

void Transform::EnsureHierarchy()
{
    if (m_Hierarchy == nullptr)
        RebuildHierarchy();
}

struct Transform::FillState
{
    TransformHierarchy* store;
    std::int32_t position;
    std::uint32_t hasChangedBit;
    // Stores of subtrees that were roots of their own before they were linked into this
    // tree; freed once the fill no longer reads them.
    std::vector<TransformHierarchy*> formerStores;
};

void Transform::FillNode(FillState& state, std::int32_t parentIndex)
{
    TransformHierarchy& store = *state.store;
    TransformHierarchy* oldStore = m_Hierarchy;
    const std::int32_t oldIndex = m_Index;
    m_Hierarchy = &store;
    m_Index = state.position;
    store.parentIndices[m_Index] = parentIndex;
    store.transforms[m_Index] = this;
    store.pendingFlags[m_Index] = 0;
    if (oldStore != nullptr)
    {
        if (oldIndex == 0 && m_Father != nullptr)
            state.formerStores.push_back(oldStore);
        store.localTransforms[m_Index] = oldStore->localTransforms[oldIndex];
        store.transformTypes[m_Index] = oldStore->transformTypes[oldIndex];
        store.SetMessageInterest(m_Index, oldStore->HasMessageInterest(oldIndex));
        store.changedSystems[m_Index] = oldStore->changedSystems[oldIndex];
        store.interestedSystems[m_Index] = oldStore->interestedSystems[oldIndex];
        store.hierarchyInterest[m_Index] = oldStore->hierarchyInterest[oldIndex];
    }
    else
    {
        TransformTRS& trs = store.localTransforms[m_Index];
        trs.SetPosition(m_LocalPosition);
        trs.rotation = m_LocalRotation;
        trs.SetScale(m_LocalScale);
        TransformHierarchy::UpdateTransformType(store, m_Index);
        GameObject* gameObject = GetGameObject();
        store.SetMessageInterest(m_Index, gameObject != nullptr &&
                                              gameObject->WillHandleMessage(kOnTransformChanged));
        store.changedSystems[m_Index] = state.hasChangedBit;
        store.interestedSystems[m_Index] = state.hasChangedBit;
        store.hierarchyInterest[m_Index] = 0;
    }
    store.subtreeSizes[m_Index] = 1;
    state.position += 1;
}

// Numbers the tree depth-first from this transform, children in list order, without
// recursion: a loaded tree may be deep.
void Transform::FillNewHierarchy(FillState& state)
{
    struct Pending
    {
        Transform* transform;
        std::int32_t parentIndex;
    };
    std::vector<Pending> pending{{this, -1}};
    while (!pending.empty())
    {
        const Pending next = pending.back();
        pending.pop_back();
        Transform& transform = *next.transform;
        // Listed twice: the repair of loaded lists leaves none, but the store must not overflow.
        if (transform.m_Hierarchy == state.store)
            continue;
        transform.FillNode(state, next.parentIndex);
        for (std::size_t i = transform.m_Children.size(); i-- > 0;)
            if (Transform* child = transform.m_Children[i])
                pending.push_back({child, transform.m_Index});
    }
    // A parent's node precedes its children's, so one backward pass sums the subtrees.
    TransformHierarchy& store = *state.store;
    for (std::int32_t node = state.position - 1; node > 0; --node)
        store.subtreeSizes[store.parentIndices[node]] += store.subtreeSizes[node];
}

void Transform::RebuildHierarchy()
{
    Transform& root = RepairLoadedTree();
    TransformHierarchy* oldStore = root.m_Hierarchy;
    const std::uint32_t count = root.CountSubtree();
    TransformHierarchy* store = TransformHierarchy::Create(count);
    store->firstFree = TransformHierarchy::kNoFreeNode;
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    FillState state{store, 0, dispatch != nullptr ? dispatch->HasChangedMask() : 0, {}};
    root.FillNewHierarchy(state);
    for (TransformHierarchy* former : state.formerStores)
        if (former != oldStore)
            TransformHierarchy::Destroy(former);
    TransformHierarchy::Destroy(oldStore);
    if (TransformHierarchyChangeDispatch* hierarchyDispatch = GetTransformHierarchyChangeDispatch())
        hierarchyDispatch->DispatchSubtree(*store, 0,
                                           TransformHierarchyChangeDispatch::kMovedToNewStore);
}

void Transform::StoreTrsToSerializedFields()
{
    if (m_Hierarchy == nullptr)
        return;
    const TransformTRS& trs = m_Hierarchy->localTransforms[m_Index];
    m_LocalPosition = trs.Position();
    m_LocalRotation = trs.rotation;
    m_LocalScale = trs.Scale();
}

void Transform::ReleaseHierarchy()
{
    TransformHierarchy* store = m_Hierarchy;
    if (store == nullptr)
        return;
    for (std::int32_t node = 0; node >= 0; node = store->next[node])
    {
        Transform* transform = store->transforms[node];
        transform->StoreTrsToSerializedFields();
        transform->BindToNode(nullptr, -1);
    }
    TransformHierarchy::Destroy(store);
}

void Transform::ReserveHierarchyCapacity(std::uint32_t extraNodes)
{
    EnsureHierarchy();
    const std::uint32_t needed = extraNodes + m_Hierarchy->subtreeSizes[0];
    if (m_Hierarchy->capacity < needed)
        ResizeHierarchy(2 * needed);
}

void Transform::ResizeHierarchy(std::uint32_t newCapacity)
{
    TransformHierarchy* oldStore = m_Hierarchy;
    if (oldStore == nullptr || oldStore->capacity == newCapacity)
        return;
    TransformHierarchy* store = TransformHierarchy::Create(newCapacity);
    TransformHierarchy::CopySubtree(*oldStore, 0, *store, 0, false);
    store->changedUnion |= oldStore->changedUnion;
    TransformHierarchy::RebindSubtree(*store, 0);
    TransformHierarchy::Destroy(oldStore);
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        dispatch->QueueHierarchy(*store);
    if (TransformHierarchyChangeDispatch* hierarchyDispatch = GetTransformHierarchyChangeDispatch())
        hierarchyDispatch->DispatchSubtree(*store, 0,
                                           TransformHierarchyChangeDispatch::kMovedToNewStore);
}

namespace
{
// Visits start and the links that follow it until the chain ends, visit returns false, or, on
// damaged loaded data, the chain has come round to itself (Brent's cycle detection: no memory,
// and a loop is left after at most a few rounds of it).
template <class T, class Follow, class Visit>
void WalkChain(T* start, Follow follow, Visit visit)
{
    T* mark = start;
    std::uint32_t power = 1;
    std::uint32_t steps = 0;
    for (T* node = start;;)
    {
        if (!visit(*node))
            return;
        T* following = follow(*node);
        if (following == nullptr || following == mark)
            return;
        if (++steps == power)
        {
            mark = following;
            power *= 2;
            steps = 0;
        }
        node = following;
    }
}

template <class T>
T* FatherOf(T& transform)
{
    return transform.GetParent();
}
} // namespace

std::int32_t Transform::LastDescendantIndex() const
{
    const Transform* last = this;
    WalkChain(
        this,
        [](const Transform& t) -> const Transform*
        { return t.m_Children.empty() ? nullptr : t.m_Children[t.m_Children.size() - 1]; },
        [&](const Transform& t)
        {
            last = &t;
            return true;
        });
    return last->m_Index;
}

Transform& Transform::Root()
{
    Transform* root = this;
    WalkChain(this, FatherOf<Transform>,
              [&](Transform& t)
              {
                  root = &t;
                  return true;
              });
    return *root;
}

std::uint32_t Transform::Depth() const
{
    std::uint32_t nodes = 0;
    WalkChain(this, FatherOf<const Transform>,
              [&](const Transform&)
              {
                  ++nodes;
                  return true;
              });
    return nodes - 1;
}

std::uint32_t Transform::CountSubtree() const
{
    // Iterative, and each transform counted once, so that damaged lists cannot loop.
    std::unordered_set<const Transform*> seen{this};
    std::vector<const Transform*> pending{this};
    while (!pending.empty())
    {
        const Transform* transform = pending.back();
        pending.pop_back();
        // A child that could not be loaded is null until the consistency check removes it.
        for (const Transform* child : transform->m_Children)
            if (child != nullptr && seen.insert(child).second)
                pending.push_back(child);
    }
    return static_cast<std::uint32_t>(seen.size());
}

bool Transform::IsChildOf(const Transform& other) const
{
    bool found = false;
    WalkChain(this, FatherOf<const Transform>,
              [&](const Transform& t)
              {
                  found = &t == &other;
                  return !found;
              });
    return found;
}

std::string Transform::PathFrom(const Transform* ancestor) const
{
    std::string path;
    WalkChain(this, FatherOf<const Transform>,
              [&](const Transform& t)
              {
                  if (&t == ancestor)
                      return false;
                  path = path.empty() ? std::string(t.GetName())
                                      : std::string(t.GetName()) + "/" + path;
                  return true;
              });
    return path;
}

std::size_t Transform::FindChildSlot(const Transform* child) const
{
    for (std::size_t i = 0; i < m_Children.size(); ++i)
        if (m_Children[i] == child)
            return i;
    return m_Children.size();
}

namespace
{
int s_PathNesting = 0;
constexpr int kMaxPathNesting = 2000;

struct PathNestingGuard
{
    bool entered;
    PathNestingGuard() : entered(s_PathNesting + 1 <= kMaxPathNesting)
    {
        if (entered)
            ++s_PathNesting;
    }
    ~PathNestingGuard()
    {
        if (entered)
            --s_PathNesting;
    }
};

bool SegmentMatches(const char* name, const char* segment, std::size_t length)
{
    return std::strlen(name) == length && std::memcmp(name, segment, length) == 0;
}
} // namespace

Transform* Transform::FindChildByPath(const char* path, bool activeOnly)
{
    PathNestingGuard guard;
    if (!guard.entered)
        return nullptr;
    if (path[0] == '\0')
        return this;
    if (path[0] == '.' && path[1] == '.' && (path[2] == '/' || path[2] == '\0'))
    {
        if (m_Father == nullptr)
            return nullptr;
        if (path[2] == '\0' || path[3] == '\0')
            return m_Father;
        return m_Father->FindChildByPath(path + 3, false);
    }
    if (path[0] == '/')
        return FindGameObjectByPath(path);

    const char* separator = std::strchr(path, '/');
    const std::size_t length =
        separator != nullptr ? static_cast<std::size_t>(separator - path) : std::strlen(path);
    for (Transform* child : m_Children)
    {
        if (child == nullptr)
            continue;
        if (activeOnly)
        {
            GameObject* gameObject = child->GetGameObject();
            if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
                continue;
        }
        if (!SegmentMatches(child->GetName(), path, length))
            continue;
        if (separator == nullptr)
            return child;
        if (Transform* found = child->FindChildByPath(separator + 1, false))
            return found;
    }
    return nullptr;
}

Transform* FindGameObjectByPath(const char* path)
{
    const bool anchored = path[0] == '/';
    const char* remainder = anchored ? path + 1 : path;
    GameObjectActiveLists* lists = GameObjectActiveLists::Get();
    if (remainder[0] == '\0' || lists == nullptr)
        return nullptr;
    const char* separator = std::strchr(remainder, '/');
    const std::size_t length = separator != nullptr
                                   ? static_cast<std::size_t>(separator - remainder)
                                   : std::strlen(remainder);
    Transform* result = nullptr;
    auto consider = [&](GameObject& candidate)
    {
        if (result != nullptr || !SegmentMatches(candidate.GetName(), remainder, length))
            return;
        Velta::Component* component = candidate.QueryTransform();
        if (component == nullptr || !component->Is<Transform>())
            return;
        Transform* transform = static_cast<Transform*>(component);
        if (anchored && transform->GetParent() != nullptr)
            return;
        result = separator == nullptr ? transform : transform->FindChildByPath(separator + 1, true);
    };
    ForEachGameObjectInList(lists->tagged, consider);
    ForEachGameObjectInList(lists->untagged, consider);
    return result;
}
