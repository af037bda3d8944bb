#include "Runtime/Objects/TransformHierarchyHooks.h"

#include "Runtime/Objects/TypeRegistry.h"

namespace
{
const TransformHierarchyHooks s_NoHierarchy;
const TransformHierarchyHooks* s_Hooks = &s_NoHierarchy;

const TypeRecord* RegisteredRecordNamed(const char* name)
{
    if (GetTypeRegistry() == nullptr)
        return nullptr;
    const TypeRecord* record = FindTypeByName(name);
    if (record == nullptr || record->runtimeTypeIndex == kRuntimeTypeIndexUnassigned)
        return nullptr;
    return record;
}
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
    return RegisteredRecordNamed("Transform");
}

const TypeRecord* RectTransformTypeRecord()
{
    return RegisteredRecordNamed("RectTransform");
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
