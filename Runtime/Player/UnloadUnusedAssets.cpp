#include "Runtime/Player/UnloadUnusedAssets.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Objects/BatchDelete.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Player/GarbageCollectorMarkingState.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Storage/AssetBundles/AssetBundleManager.h"
#include "Runtime/Web/TimeSinceStartup.h"

#include <vector>

namespace
{
using LiveObject = GarbageCollectorMarkingState::LiveObject;

// Object flag bit 18, hide-flag bit 5: never unloaded as unused.
constexpr std::uint32_t kHideFlagDontUnload = 1u << (18 - Object::kHideFlagsShift);
constexpr TransferFlags kReferenceCollectingFlags = 0x2002000;

constexpr const char* kLeafTypeNames[] = {
    "QuenixScript",
    "NetworkManager",
    "ResourceManager",
    "PreloadData",
    "TagManager",
    "AssetBundle",
    "Mesh",
    "Texture",
    "Texture2D",
    "Texture3D",
    "Texture2DArray",
    "Cubemap",
    "CubemapArray",
    "SparseTexture",
    "WebCamTexture",
    "RenderTexture",
    "CustomRenderTexture",
    "LowerResBlitTexture",
};

void ResolveLeafTypes(std::vector<const TypeRecord*>& out)
{
    for (const char* name : kLeafTypeNames)
        if (const TypeRecord* type = FindTypeByName(name))
            out.push_back(type);
}

std::uint32_t EntryFlags(const Object& object)
{
    std::uint32_t flags =
        object.GetRuntimeTypeIndex() & GarbageCollectorMarkingState::kTypeIndexMask;
    if (object.IsPersistent())
        flags |= GarbageCollectorMarkingState::kPersistentBit;
    if ((object.GetHideFlags() & kHideFlagDontUnload) != 0)
        flags |= GarbageCollectorMarkingState::kDontUnloadBit;
    return flags;
}

void FindLiveObjects(const InstanceIdMap& map, GarbageCollectorMarkingState& state)
{
    state.liveObjects.reserve(map.size());
    map.ForEach(
        [&state](std::int32_t, Object* object)
        {
            if (object != nullptr && !object->SkipInUnusedAssetScan())
                state.liveObjects.push_back({object, EntryFlags(*object)});
        });
}

enum class RootRule
{
    kRemove,
    kRoot,
    kCandidate,
};

// Scene game objects and transforms leave the array (their components act for them); any
// other scene component is a root. Without a script runtime no behaviour can be told to lack
// its script instance, so scene behaviours count as roots like every component.
RootRule RuleFor(const LiveObject& entry, const TypeRecord* assetBundleType)
{
    const Object& object = *entry.object;
    const bool persistent = (entry.flags & GarbageCollectorMarkingState::kPersistentBit) != 0;
    if (assetBundleType != nullptr && object.IsDerivedFrom(*assetBundleType))
        return RootRule::kRemove;
    if (!persistent && (object.Is<GameObject>() || object.Is<Transform>()))
        return RootRule::kRemove;
    if (!persistent && object.Is<Velta::Component>())
        return RootRule::kRoot;
    if ((entry.flags & GarbageCollectorMarkingState::kDontUnloadBit) != 0)
        return RootRule::kRoot;
    return RootRule::kCandidate;
}

// Removal moves the last entry into the freed place, which is then examined again; roots
// already found lie before it and never move.
void SelectRootsAndCompact(GarbageCollectorMarkingState& state)
{
    const TypeRecord* assetBundleType = FindTypeByName("AssetBundle");
    std::vector<LiveObject>& entries = state.liveObjects;
    std::size_t i = 0;
    while (i < entries.size())
    {
        const RootRule rule = RuleFor(entries[i], assetBundleType);
        if (rule == RootRule::kRemove)
        {
            entries[i] = entries.back();
            entries.pop_back();
            continue;
        }
        if (rule == RootRule::kRoot)
            state.MarkObject(static_cast<std::int32_t>(i), state.roots);
        ++i;
    }
}

// Every engine object that a live script object wraps is in use by script code.
void MarkObjectsWithLiveWrappers(GarbageCollectorMarkingState& state)
{
    ScriptingScanBoundObjects(
        [](void* nativeObject, void* context)
        {
            static_cast<GarbageCollectorMarkingState*>(context)->MarkInstanceId(
                static_cast<const Object*>(nativeObject)->GetInstanceID());
        },
        &state);
}

void MarkGlobalRoots(GarbageCollectorMarkingState& state)
{
    for (int slot = 0; slot < kGlobalManagerSlotCount; ++slot)
        if (const GameManager* manager = ManagerFromSlot(slot))
            state.MarkInstanceId(manager->GetInstanceID());
    dynamic_array<std::int32_t> bundleObjects;
    GetAssetBundleManager().CollectPendingObjectIds(bundleObjects);
    for (std::int32_t instanceId : bundleObjects)
        state.MarkInstanceId(instanceId);
    if (state.includeManagedRefs)
        MarkObjectsWithLiveWrappers(state);
    GetGlobalCallbacks().beforeUnloadUnusedAssets.Invoke(state);
}

// The marking functor the remap transfer hands every object reference to: it marks the
// referenced candidate and leaves the reference as it is.
class GenericSlowGarbageCollector : public GenerateIDFunctor
{
public:
    explicit GenericSlowGarbageCollector(GarbageCollectorMarkingState& state) : m_State(state) {}

    std::int32_t GenerateInstanceID(std::int32_t instanceId, std::uint32_t) override
    {
        m_State.MarkInstanceId(instanceId);
        return instanceId;
    }

private:
    GarbageCollectorMarkingState& m_State;
};

void MarkReferences(GarbageCollectorMarkingState& state, std::int32_t position)
{
    const LiveObject& entry = state.liveObjects[static_cast<std::size_t>(position)];
    Object& object = *entry.object;
    if (object.Is<GameObject>())
    {
        static_cast<const GameObject&>(object).MarkDependencies(state);
        return;
    }
    GenericSlowGarbageCollector collector(state);
    ReferenceRemapTransfer transfer(kReferenceCollectingFlags, false);
    transfer.SetGenerateIDFunctor(&collector);
    object.TransferRemapReferences(transfer);
}

// The roots one by one, each followed through the mark stack; the stack may already hold
// what the global marking found.
int Drain(GarbageCollectorMarkingState& state)
{
    int processedRoots = 0;
    state.rootsLeft.store(static_cast<std::int32_t>(state.roots.size()));
    for (;;)
    {
        while (!state.pending.empty())
        {
            const std::int32_t position = state.pending.back();
            state.pending.pop_back();
            MarkReferences(state, position);
        }
        const std::int32_t next = state.rootsLeft.fetch_sub(1) - 1;
        if (next < 0)
            break;
        MarkReferences(state, state.roots[static_cast<std::size_t>(next)]);
        ++processedRoots;
    }
    return processedRoots;
}

void DeleteUnmarked(const GarbageCollectorMarkingState& state)
{
    std::vector<std::int32_t> unused;
    for (const LiveObject& entry : state.liveObjects)
        if ((entry.flags & GarbageCollectorMarkingState::kMarkedBit) == 0)
            unused.push_back(entry.object->GetInstanceID());
    DeleteObjectsByInstanceIds(unused.data(), unused.size());
}

double MillisecondsSince(double start)
{
    return (GetTimeSinceStartup() - start) * 1000.0;
}
} // namespace

void UnloadUnusedAssets(bool includeManagedRefs)
{
    InstanceIdMap* map = GetInstanceIdMap();
    if (map == nullptr)
        return;
    const double start = GetTimeSinceStartup();
    const std::size_t objectsBefore = map->size();

    GarbageCollectorMarkingState state;
    state.includeManagedRefs = includeManagedRefs;
    ResolveLeafTypes(state.leafTypes);
    FindLiveObjects(*map, state);
    SelectRootsAndCompact(state);
    const double foundLive = GetTimeSinceStartup();
    state.BuildIndex();
    const double mapped = GetTimeSinceStartup();
    MarkGlobalRoots(state);
    Drain(state);
    if (map->size() != objectsBefore)
        ErrorString("UnloadUnusedAssets incorrect caused some assets to load. This can easily "
                    "cause deadlocks or crashes.");
    const double marked = GetTimeSinceStartup();
    DeleteUnmarked(state);

    const std::size_t objectsNow = map->size();
    PrintfToConsole(
        "\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n",
        static_cast<int>(objectsBefore - objectsNow), static_cast<int>(objectsNow));
    PrintfToConsole("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: "
                    "%f ms  DeleteObjects: %f ms)\n\n",
                    MillisecondsSince(start), (foundLive - start) * 1000.0,
                    (mapped - foundLive) * 1000.0, (marked - mapped) * 1000.0,
                    MillisecondsSince(marked));
}
