#include "Runtime/Scripting/InternalCalls/GameObjectInternalCalls.h"

#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"
#include "Runtime/Scripting/InternalCalls/ScriptMessageInternalCalls.h"

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/Reflection.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/ComponentPair.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/GameObjectQueries.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Quenix/QuenixScript.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingArray.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectHandle.h"
#include "Runtime/Scripting/ScriptingString.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// Walks over loaded links stop here, whatever the links say.
constexpr std::size_t kMaxVisitedObjects = 1u << 22;
// The script list's layout as native code reads it: items array, count, version.
constexpr std::size_t kListItemsOffset = 16;
constexpr std::size_t kListSizeOffset = 24;
constexpr std::size_t kListVersionOffset = 28;

enum class RequestedKind
{
    EngineType,
    ScriptClass,
    Interface,
};

const TypeRecord* NativeTypeOfScriptClass(const ScriptingClass* scriptClass)
{
    const QuenixManager* manager = GetQuenixManagerInstance();
    return manager != nullptr ? manager->FindNativeTypeInClassTypeMap(scriptClass) : nullptr;
}

// Requested types by their type object: the class and its engine type, looked up once per type
// object. Type objects live as long as the process; an activation of the scripting manager
// rebuilds the class-to-type map and so empties this cache. Main thread only.
struct RequestedType
{
    const ScriptingObject* typeObject = nullptr;
    const ScriptingClass* scriptClass = nullptr;
    const TypeRecord* engineType = nullptr;
    // For a script class that is no interface: the engine type of script behaviours.
    const TypeRecord* behaviourType = nullptr;
};

constexpr std::size_t kRequestedTypeSlots = 64;
RequestedType s_RequestedTypes[kRequestedTypeSlots];

void ForgetRequestedTypes()
{
    for (RequestedType& entry : s_RequestedTypes)
        entry = RequestedType();
}

RequestedType& RequestedTypeSlot(const ScriptingObject* type)
{
    return s_RequestedTypes[(reinterpret_cast<std::uintptr_t>(type) >> 4) % kRequestedTypeSlots];
}

[[gnu::noinline]] const RequestedType& FillRequestedType(ScriptingObject* type)
{
    const ScriptingClass* requested = Quenix::ClassFromType(type);
    if (requested == nullptr)
        RaiseArgumentException("Type cannot be null.");
    RequestedType& entry = RequestedTypeSlot(type);
    const TypeRecord* engineType = NativeTypeOfScriptClass(requested);
    const TypeRecord* behaviourType = engineType == nullptr && !ScriptingClassIsInterface(requested)
                                          ? FindTypeByName("QuenixBehaviour")
                                          : nullptr;
    entry = RequestedType{type, requested, engineType, behaviourType};
    return entry;
}

inline const RequestedType& LookUpRequestedType(ScriptingObject* type)
{
    const RequestedType& entry = RequestedTypeSlot(type);
    if (entry.typeObject == type && type != nullptr) [[likely]]
        return entry;
    return FillRequestedType(type);
}

const ScriptingClass* ScriptingClassOfComponentClass()
{
    return FindScriptingClass("VeltaEngine.dll", "VeltaEngine", "Component");
}

bool IsScriptBehaviour(const Velta::Component& component, const TypeRecord* behaviourType)
{
    return behaviourType != nullptr &&
           component.GetRuntimeTypeIndex() == behaviourType->runtimeTypeIndex;
}

// What one query matches, decided once.
struct Matcher
{
    RequestedKind kind = RequestedKind::ScriptClass;
    const ScriptingClass* requested = nullptr;
    const TypeRecord* engineType = nullptr;
    const TypeRecord* behaviourType = nullptr;

    explicit Matcher(const RequestedType& type)
        : requested(type.scriptClass), engineType(type.engineType),
          behaviourType(FindTypeByName("QuenixBehaviour"))
    {
        if (engineType != nullptr)
            kind = RequestedKind::EngineType;
        else if (ScriptingClassIsInterface(requested))
            kind = RequestedKind::Interface;
    }

    bool Matches(const Velta::Component& component) const
    {
        switch (kind)
        {
        case RequestedKind::EngineType:
            return component.IsDerivedFrom(*engineType);
        case RequestedKind::ScriptClass:
            return IsScriptBehaviour(component, behaviourType) &&
                   ScriptingClassIsSubclassOf(
                       ScriptingObjectGetClass(component.GetScriptHandle().Resolve()), requested);
        case RequestedKind::Interface:
            return ScriptingClassIsSubclassOf(ScriptClassOfComponent(component), requested);
        }
        return false;
    }

    const ScriptingClass* ScriptClassOfComponent(const Velta::Component& component) const
    {
        if (IsScriptBehaviour(component, behaviourType))
            return ScriptingObjectGetClass(component.GetScriptHandle().Resolve());
        return ScriptClassForNativeType(component.GetTypeRecord());
    }
};

class ComponentSearch
{
public:
    ComponentSearch(const ComponentQuery& query, const Matcher& matcher)
        : m_Query(query), m_Matcher(matcher)
    {
    }

    // Returns true once a first-only search has its match.
    bool Run()
    {
        if (!m_Query.recursive)
            return SearchObject(*m_Query.gameObject);
        if (m_Query.direction == 1)
            return SearchParents();
        return SearchChildren();
    }

    std::vector<Velta::Component*> found;

private:
    bool SearchObject(const GameObject& gameObject)
    {
        for (std::size_t i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Velta::Component* component = gameObject.GetComponentPairAt(i).component;
            if (component == nullptr || !m_Matcher.Matches(*component))
                continue;
            if (found.empty())
                found.reserve(10);
            found.push_back(component);
            if (m_Query.firstOnly)
                return true;
        }
        return false;
    }

    // The object itself whatever its activity, then its children depth first in sibling order,
    // entering a child only when its own active flag is set or inactive ones are included.
    bool SearchChildren()
    {
        if (SearchObject(*m_Query.gameObject))
            return true;
        std::vector<Transform*> pending;
        PushChildren(m_Query.gameObject->QueryTransform(), pending);
        std::size_t visited = 0;
        while (!pending.empty() && ++visited < kMaxVisitedObjects)
        {
            Transform* transform = pending.back();
            pending.pop_back();
            GameObject* child = transform->GetGameObject();
            if (child == nullptr || !(child->IsActive() || m_Query.includeInactive))
                continue;
            if (SearchObject(*child))
                return true;
            PushChildren(transform, pending);
        }
        return false;
    }

    static void PushChildren(Velta::Component* component, std::vector<Transform*>& pending)
    {
        if (component == nullptr)
            return;
        auto* transform = static_cast<Transform*>(component);
        for (std::size_t i = transform->GetChildCount(); i-- > 0;)
            if (Transform* child = transform->GetChild(i))
                pending.push_back(child);
    }

    bool SearchParents()
    {
        std::size_t visited = 0;
        for (GameObject* current = m_Query.gameObject;
             current != nullptr && visited < kMaxVisitedObjects; ++visited)
        {
            if ((m_Query.includeInactive || current->IsActiveInHierarchy()) &&
                SearchObject(*current))
                return true;
            auto* transform = static_cast<Transform*>(current->QueryTransform());
            Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
            current = parent != nullptr ? parent->GetGameObject() : nullptr;
        }
        return false;
    }

    const ComponentQuery& m_Query;
    const Matcher& m_Matcher;
};

// The wrapper held by the object's strong handle without a call, else the general lookup.
ScriptingObject* BoundWrapperOrNew(Object* object)
{
    if (object == nullptr)
        return nullptr;
    const ScriptingObjectHandle& handle = object->GetScriptHandle();
    if (handle.kind == kScriptingHandleStrong && handle.cachedObject != nullptr)
        return handle.cachedObject;
    return GetOrCreateManagedWrapper(object);
}

ScriptingObjectPtr WrapperOf(Object* object)
{
    return ScriptingObjectPtr(GetOrCreateManagedWrapper(object));
}

ScriptingObjectPtr FillArrayOrList(const ComponentQuery& query, const ScriptingClass* requested,
                                   const std::vector<Velta::Component*>& found)
{
    const ScriptingClass* elementClass =
        query.arrayOfRequestedType ? requested : ScriptingClassOfComponentClass();
    const auto count = static_cast<std::int32_t>(found.size());
    std::vector<ScriptingObject*> wrappers;
    wrappers.reserve(found.size());
    for (Velta::Component* component : found)
        wrappers.push_back(GetOrCreateManagedWrapper(component));
    if (query.resultList == nullptr)
        return ScriptingArrayFromObjects(wrappers.data(), count, elementClass);

    char* list = reinterpret_cast<char*>(query.resultList);
    auto* items = reinterpret_cast<ScriptingObjectPtr*>(list + kListItemsOffset);
    if (ScriptingArrayLength(items->Get()) < count)
        *items = ScriptingArrayNew(elementClass, count);
    const std::int32_t length = ScriptingArrayLength(items->Get());
    for (std::int32_t i = 0; i < length; ++i)
        ScriptingArraySetReference(items->Get(), i,
                                   i < count ? wrappers[static_cast<std::size_t>(i)] : nullptr);
    std::int32_t version;
    std::memcpy(list + kListSizeOffset, &count, sizeof(count));
    std::memcpy(&version, list + kListVersionOffset, sizeof(version));
    version = static_cast<std::int32_t>(static_cast<std::uint32_t>(version) + 1u);
    std::memcpy(list + kListVersionOffset, &version, sizeof(version));
    return nullptr;
}

GameObject& OwningGameObject(Velta::Component& component)
{
    GameObject* gameObject = component.GetGameObject();
    if (gameObject == nullptr)
        ThrowNullReferenceException();
    return *gameObject;
}

ScriptingObjectPtr QueryOn(GameObject& gameObject, ScriptingObject* type, bool recursive,
                           bool firstOnly, bool includeInactive, std::int32_t direction,
                           bool arrayOfRequestedType, ScriptingObject* list)
{
    ComponentQuery query;
    query.gameObject = &gameObject;
    query.requestedType = type;
    query.resultList = list;
    query.recursive = recursive;
    query.firstOnly = firstOnly;
    query.includeInactive = includeInactive;
    query.direction = direction;
    query.arrayOfRequestedType = arrayOfRequestedType;
    return ScriptingGetComponents(query);
}

// The first script behaviour whose script object is of the class, without building a query.
ScriptingObject* FirstBehaviourOfClass(const GameObject& gameObject, const RequestedType& requested)
{
    const std::uint32_t behaviourIndex = requested.behaviourType->runtimeTypeIndex;
    for (std::size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        const ComponentPair& pair = gameObject.GetComponentPairAt(i);
        if (pair.component == nullptr ||
            static_cast<std::uint32_t>(pair.typeIndex) != behaviourIndex)
            continue;
        ScriptingObject* instance = pair.component->GetScriptHandle().Resolve();
        if (instance != nullptr &&
            ScriptingClassIsSubclassOf(ScriptingObjectGetClass(instance), requested.scriptClass))
            return instance;
    }
    return nullptr;
}

inline ScriptingObject* FastPathLookUp(GameObject& gameObject, ScriptingObject* type)
{
    const RequestedType& requested = LookUpRequestedType(type);
    if (requested.engineType != nullptr) [[likely]]
        return BoundWrapperOrNew(gameObject.QueryComponentOfType(*requested.engineType));
    if (requested.behaviourType != nullptr)
        return FirstBehaviourOfClass(gameObject, requested);
    return QueryOn(gameObject, type, false, true, true, 0, true, nullptr).Get();
}

[[gnu::noinline, noreturn]] void RaiseForMissingSelf(ScriptingObject** slot)
{
    *slot = nullptr;
    ThrowNullReferenceException();
}

// ManagedObjectNativePointer without the call, for the per-frame GetComponent<T> path.
inline Object* NativeObjectOfSelf(const ScriptingObject* self)
{
    const Quenix::ClassInfo* scriptClass = Quenix::ClassOfObject(self);
    if (scriptClass == nullptr || (scriptClass->flags & Quenix::kClassBound) == 0)
        return nullptr;
    return static_cast<Object*>(static_cast<const Quenix::BoundObject*>(self)->m_NativeObject);
}

// The self's game object: itself, or for a component the one it is attached to.
template <bool kViaComponent>
GameObject* FastPathGameObject(Object* native)
{
    if (native == nullptr)
        return nullptr;
    if constexpr (kViaComponent)
        return native->Is<Velta::Component>()
                   ? static_cast<Velta::Component*>(native)->GetGameObject()
                   : nullptr;
    else
        return native->Is<GameObject>() ? static_cast<GameObject*>(native) : nullptr;
}

template <bool kViaComponent>
void WriteFastPathResult(ScriptingObject* self, ScriptingObject* type, void* slotEnd)
{
    auto* slot = reinterpret_cast<ScriptingObject**>(slotEnd) - 1;
    GameObject* gameObject = FastPathGameObject<kViaComponent>(NativeObjectOfSelf(self));
    if (gameObject == nullptr) [[unlikely]]
        RaiseForMissingSelf(slot);
    *slot = FastPathLookUp(*gameObject, type);
}

basic_string FullClassName(const ScriptingClass* scriptClass)
{
    const char* classNamespace = ScriptingClassNamespace(scriptClass);
    if (*classNamespace == '\0')
        return basic_string(ScriptingClassName(scriptClass));
    return FormatString("%s.%s", classNamespace, ScriptingClassName(scriptClass));
}

// The message calls (SendMessage, BroadcastMessage, SendMessageUpwards) come with the script
// behaviours, whose message natives they forward to.
const InternalCallEntry kGameObjectInternalCalls[] = {
    VELTA_INTERNAL_CALL("GameObject", "GetComponent", GameObject_GetComponent),
    VELTA_INTERNAL_CALL("GameObject", "GetComponentFastPath", GameObject_GetComponentFastPath),
    VELTA_INTERNAL_CALL("GameObject", "GetComponentByName", GameObject_GetComponentByName),
    VELTA_INTERNAL_CALL("GameObject", "GetComponentInChildren", GameObject_GetComponentInChildren),
    VELTA_INTERNAL_CALL("GameObject", "GetComponentInParent", GameObject_GetComponentInParent),
    VELTA_INTERNAL_CALL("GameObject", "GetComponentsInternal", GameObject_GetComponentsInternal),
    VELTA_INTERNAL_CALL("GameObject", "get_transform", GameObject_get_transform),
    VELTA_INTERNAL_CALL("GameObject", "get_layer", GameObject_get_layer),
    VELTA_INTERNAL_CALL("GameObject", "set_layer", GameObject_set_layer),
    VELTA_INTERNAL_CALL("GameObject", "SetActive", GameObject_SetActive),
    VELTA_INTERNAL_CALL("GameObject", "get_activeSelf", GameObject_get_activeSelf),
    VELTA_INTERNAL_CALL("GameObject", "get_activeInHierarchy", GameObject_get_activeInHierarchy),
    VELTA_INTERNAL_CALL("GameObject", "get_tag", GameObject_get_tag),
    VELTA_INTERNAL_CALL("GameObject", "set_tag", GameObject_set_tag),
    VELTA_INTERNAL_CALL("GameObject", "Internal_AddComponentWithType",
                GameObject_Internal_AddComponentWithType),
    VELTA_INTERNAL_CALL("GameObject", "Internal_CreateGameObject", GameObject_Internal_CreateGameObject),
    VELTA_INTERNAL_CALL("GameObject", "Find", GameObject_Find),
    VELTA_INTERNAL_CALL("Component", "get_transform", Component_get_transform),
    VELTA_INTERNAL_CALL("Component", "get_gameObject", Component_get_gameObject),
    VELTA_INTERNAL_CALL("Component", "GetComponentFastPath", Component_GetComponentFastPath),
    VELTA_INTERNAL_CALL("Component", "GetComponent", Component_GetComponent),
    VELTA_INTERNAL_CALL("Component", "GetComponentsForListInternal",
                Component_GetComponentsForListInternal),
    VELTA_INTERNAL_CALL("Component", "CompareTag", Component_CompareTag),
};
} // namespace

GameObject& UnwrapGameObjectSelf(ScriptingObject* self)
{
    Object* native = ManagedObjectNativePointer(self);
    if (native == nullptr || !native->Is<GameObject>())
        ThrowNullReferenceException();
    return static_cast<GameObject&>(*native);
}

Velta::Component& UnwrapComponentSelf(ScriptingObject* self)
{
    Object* native = ManagedObjectNativePointer(self);
    if (native == nullptr || !native->Is<Velta::Component>())
        ThrowNullReferenceException();
    return static_cast<Velta::Component&>(*native);
}

ScriptingObjectPtr ScriptingGetComponents(const ComponentQuery& query)
{
    const RequestedType& requested = LookUpRequestedType(query.requestedType);
    const Matcher matcher(requested);
    ComponentSearch search(query, matcher);
    search.Run();
    if (query.firstOnly)
        return search.found.empty() ? nullptr : WrapperOf(search.found.front());
    return FillArrayOrList(query, requested.scriptClass, search.found);
}

ScriptingObject* ScriptingGetComponentFastPath(GameObject& gameObject, ScriptingObject* type)
{
    return FastPathLookUp(gameObject, type);
}

ScriptingObject* ScriptingGetComponentByName(GameObject& gameObject, const char* name)
{
    if (const TypeRecord* nativeType = FindTypeByName(name))
        if (nativeType->IsDerivedFrom(Velta::Component::s_TypeRecord))
            return GetOrCreateManagedWrapper(gameObject.QueryComponentOfType(*nativeType));

    const TypeRecord* behaviourType = FindTypeByName("QuenixBehaviour");
    const std::size_t count = gameObject.GetComponentCount();
    const QuenixScript* script = FindQuenixScriptByFullName(name);
    const ScriptingClass* scriptClass = script != nullptr ? script->GetScriptClass() : nullptr;
    if (scriptClass == nullptr && *name != '\0')
        for (std::size_t i = 0; i < count; ++i)
        {
            const Velta::Component* component = gameObject.GetComponentPairAt(i).component;
            if (component == nullptr || !IsScriptBehaviour(*component, behaviourType))
                continue;
            const ScriptingClass* own =
                ScriptingObjectGetClass(component->GetScriptHandle().Resolve());
            if (own != nullptr && FullClassName(own) == name)
                scriptClass = own;
        }
    if (scriptClass == nullptr)
        return nullptr;
    for (std::size_t i = 0; i < count; ++i)
    {
        const Velta::Component* component = gameObject.GetComponentPairAt(i).component;
        if (component == nullptr || !IsScriptBehaviour(*component, behaviourType))
            continue;
        ScriptingObject* wrapper = component->GetScriptHandle().Resolve();
        if (wrapper != nullptr &&
            ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), scriptClass))
            return wrapper;
    }
    return nullptr;
}

void UnbindFailedWrapper(ScriptingObject* scriptObject)
{
    Object* native = ManagedObjectNativePointer(scriptObject);
    if (native != nullptr && native->GetScriptHandle().Resolve() == scriptObject)
        native->SetManagedWrapper(nullptr);
    ClearNativePointer(scriptObject);
}

ScriptingObjectPtr GameObject_GetComponent(ScriptingObject* self, ScriptingObject* type)
{
    return QueryOn(UnwrapGameObjectSelf(self), type, false, true, true, 0, true, nullptr);
}

void GameObject_GetComponentFastPath(ScriptingObject* self, ScriptingObject* type, void* slotEnd)
{
    WriteFastPathResult<false>(self, type, slotEnd);
}

ScriptingObjectPtr GameObject_GetComponentByName(ScriptingObject* self, ScriptingObject* name)
{
    GameObject& gameObject = UnwrapGameObjectSelf(self);
    const basic_string text = ScriptingStringTobasic_string(name);
    return ScriptingObjectPtr(ScriptingGetComponentByName(gameObject, text.c_str()));
}

ScriptingObjectPtr GameObject_GetComponentInChildren(ScriptingObject* self, ScriptingObject* type,
                                                     bool includeInactive)
{
    return QueryOn(UnwrapGameObjectSelf(self), type, true, true, includeInactive, 0, true, nullptr);
}

ScriptingObjectPtr GameObject_GetComponentInParent(ScriptingObject* self, ScriptingObject* type)
{
    return QueryOn(UnwrapGameObjectSelf(self), type, true, true, false, 1, true, nullptr);
}

ScriptingObjectPtr GameObject_GetComponentsInternal(ScriptingObject* self, ScriptingObject* type,
                                                    bool arrayOfRequestedType, bool recursive,
                                                    bool includeInactive, bool parents,
                                                    ScriptingObject* list)
{
    return QueryOn(UnwrapGameObjectSelf(self), type, recursive, false, includeInactive,
                   parents ? 1 : 0, arrayOfRequestedType, list);
}

ScriptingObjectPtr GameObject_get_transform(ScriptingObject* self)
{
    GameObject& gameObject = UnwrapGameObjectSelf(self);
    if (gameObject.GetComponentCount() == 0)
        return nullptr;
    return WrapperOf(gameObject.GetComponentPairAt(0).component);
}

std::int32_t GameObject_get_layer(ScriptingObject* self)
{
    return static_cast<std::int32_t>(UnwrapGameObjectSelf(self).GetLayer());
}

void GameObject_set_layer(ScriptingObject* self, std::int32_t layer)
{
    GameObject& gameObject = UnwrapGameObjectSelf(self);
    if (static_cast<std::uint32_t>(layer) > 31u)
    {
        ErrorString(
            "A game object can only be in one layer. The layer needs to be in the range [0...31]");
        return;
    }
    gameObject.SetLayer(static_cast<std::uint32_t>(layer));
}

void GameObject_SetActive(ScriptingObject* self, bool active)
{
    UnwrapGameObjectSelf(self).SetActive(active);
}

bool GameObject_get_activeSelf(ScriptingObject* self)
{
    return UnwrapGameObjectSelf(self).IsActive();
}

bool GameObject_get_activeInHierarchy(ScriptingObject* self)
{
    return UnwrapGameObjectSelf(self).IsActiveInHierarchy();
}

ScriptingObjectPtr GameObject_get_tag(ScriptingObject* self)
{
    GameObject& gameObject = UnwrapGameObjectSelf(self);
    const TagManager* tags = GetTagManagerInstance();
    const basic_string* name =
        tags != nullptr ? &tags->TagIdToName(gameObject.GetTagId()) : nullptr;
    if (name == nullptr || name->empty())
        RaiseEngineException("GameObject has undefined tag!");
    return ScriptingStringNew(name->c_str());
}

void GameObject_set_tag(ScriptingObject* self, ScriptingObject* tag)
{
    const std::int32_t selfId = ManagedObjectInstanceId(self);
    if (tag == nullptr)
    {
        ErrorStringObject("Tag: tag name is null.", selfId);
        return;
    }
    const basic_string name = ScriptingStringTobasic_string(tag);
    const TagManager* tags = GetTagManagerInstance();
    const int id = tags != nullptr ? tags->TagNameToId(name.c_str()) : -1;
    if (id == -1)
    {
        ErrorStringObject(FormatString("Tag: %s is not defined.", name.c_str()), selfId);
        return;
    }
    UnwrapGameObjectSelf(self).SetTagId(static_cast<std::uint16_t>(id));
}

ScriptingObjectPtr GameObject_Internal_AddComponentWithType(ScriptingObject* self,
                                                            ScriptingObject* type)
{
    GameObject& gameObject = UnwrapGameObjectSelf(self);
    const ScriptingSystemType systemType{Quenix::ClassFromType(type)};
    return WrapperOf(GameObject::AddComponentOfType(gameObject, &systemType));
}

void GameObject_Internal_CreateGameObject(ScriptingObject* scriptObject, ScriptingObject* name)
{
    const basic_string text = ScriptingStringTobasic_string(name);
    GameObject* created = CreateGameObjectNamed(name != nullptr ? text.c_str() : nullptr);
    BindManagedWrapper(scriptObject, created);
}

ScriptingObjectPtr GameObject_Find(ScriptingObject* path)
{
    const basic_string text = ScriptingStringTobasic_string(path);
    Transform* found = FindGameObjectByPath(text.c_str());
    return found != nullptr ? WrapperOf(found->GetGameObject()) : nullptr;
}

ScriptingObjectPtr Component_get_transform(ScriptingObject* self)
{
    GameObject* gameObject = UnwrapComponentSelf(self).GetGameObject();
    if (gameObject == nullptr)
        RaiseEngineException("The component is not attached to any game object!");
    if (gameObject->GetComponentCount() == 0)
        return nullptr;
    return WrapperOf(gameObject->GetComponentPairAt(0).component);
}

ScriptingObjectPtr Component_get_gameObject(ScriptingObject* self)
{
    return WrapperOf(UnwrapComponentSelf(self).GetGameObject());
}

void Component_GetComponentFastPath(ScriptingObject* self, ScriptingObject* type, void* slotEnd)
{
    WriteFastPathResult<true>(self, type, slotEnd);
}

ScriptingObjectPtr Component_GetComponent(ScriptingObject* self, ScriptingObject* name)
{
    GameObject& gameObject = OwningGameObject(UnwrapComponentSelf(self));
    const basic_string text = ScriptingStringTobasic_string(name);
    return ScriptingObjectPtr(ScriptingGetComponentByName(gameObject, text.c_str()));
}

ScriptingObjectPtr Component_GetComponentsForListInternal(ScriptingObject* self,
                                                          ScriptingObject* type,
                                                          ScriptingObject* list)
{
    return QueryOn(OwningGameObject(UnwrapComponentSelf(self)), type, false, false, true, 0, false,
                   list);
}

bool Component_CompareTag(ScriptingObject* self, ScriptingObject* tag)
{
    const basic_string name = ScriptingStringTobasic_string(tag);
    const std::int32_t id = TagNameToIdChecked(tag != nullptr ? name.c_str() : nullptr);
    return OwningGameObject(UnwrapComponentSelf(self)).GetTagId() == id;
}

void RegisterGameObjectInternalCalls()
{
    RegisterScriptingReloadCallbacks(&ForgetRequestedTypes, nullptr);
    ScriptingAddInternalCalls(kGameObjectInternalCalls);
    RegisterScriptMessageInternalCalls();
}
