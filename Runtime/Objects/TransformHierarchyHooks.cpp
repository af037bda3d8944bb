#include "Runtime/Objects/TransformHierarchyHooks.h"

#include "Runtime/Objects/TypeRegistry.h"

namespace
{
const TransformHierarchyHooks s_NoHierarchy;
const TransformHierarchyHooks* s_Hooks = &s_NoHierarchy;

// The transform classes are looked up at every game object a hierarchy walk visits; each
// thread keeps the last answer until the registry's names change.
struct CachedLookup
{
    std::uint32_t generation = 0;
    const TypeRecord* record = nullptr;
};

const TypeRecord* RegisteredRecordNamed(const char* name, CachedLookup& cache)
{
    const std::uint32_t generation = TypeNameTableGeneration();
    if (cache.generation != generation)
    {
        cache.record = GetTypeRegistry() != nullptr ? FindTypeByName(name) : nullptr;
        cache.generation = generation;
    }
    const TypeRecord* record = cache.record;
    if (record == nullptr || record->runtimeTypeIndex == kRuntimeTypeIndexUnassigned)
        return nullptr;
    return record;
}

thread_local CachedLookup t_TransformLookup;
thread_local CachedLookup t_RectTransformLookup;
} // namespace

void SetTransformHierarchyHooks(const TransformHierarchyHooks* hooks)
{
    s_Hooks = hooks != nullptr ? hooks : &s_NoHierarchy;
}

const TransformHierarchyHooks& GetTransformHierarchyHooks()
{
    return *s_Hooks;
}

const TypeRecord* TransformTypeRecord()
{
    return RegisteredRecordNamed("Transform", t_TransformLookup);
}

const TypeRecord* RectTransformTypeRecord()
{
    return RegisteredRecordNamed("RectTransform", t_RectTransformLookup);
}

GameObject* ParentGameObjectOf(Velta::Component& transform)
{
    return s_Hooks->parentGameObject != nullptr ? s_Hooks->parentGameObject(transform) : nullptr;
}

std::size_t TransformChildCount(Velta::Component& transform)
{
    return s_Hooks->childCount != nullptr ? s_Hooks->childCount(transform) : 0;
}

GameObject* TransformChildGameObject(Velta::Component& transform, std::size_t index)
{
    return s_Hooks->childGameObject != nullptr ? s_Hooks->childGameObject(transform, index)
                                               : nullptr;
}
