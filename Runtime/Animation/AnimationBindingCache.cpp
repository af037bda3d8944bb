#include "Runtime/Animation/AnimationBindingCache.h"

#include "Runtime/Animation/Kinetra/MuscleValueNames.h"
#include "Runtime/Animation/KinetraAnimation.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "Runtime/Quenix/QuenixScript.h"
#include "Platform/Quenix/ClassInfo.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObject.h"
#include "Runtime/Serialization/TypeTree/GenerateTypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeNode.h"
#include "Runtime/Web/Crc32.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
AnimationBindingCache* g_Cache = nullptr;

constexpr std::uint32_t kScriptFieldBit = 0x80000000u;
constexpr std::uint32_t kNotAnimatableMeta = 0x800000;
constexpr std::uint32_t kBoolMeta = 0x100;

struct PropertyBindingEntry
{
    std::uint32_t hash;
    std::uint32_t offset;
    std::int32_t kind;
    const TypeRecord* valueType = nullptr; // the referenced engine class (script references only)
};

// Script classes derive from one another through a short chain; the walk stops after this many.
constexpr int kMaxScriptClassDepth = 64;

const ScriptingField* FindScriptField(const ScriptingClass* scriptClass, const char* name)
{
    for (int depth = 0; scriptClass != nullptr && depth < kMaxScriptClassDepth;
         ++depth, scriptClass = ScriptingClassParent(scriptClass))
        for (std::uint32_t i = 0; i < ScriptingClassFieldCount(scriptClass); ++i)
        {
            const ScriptingField* field = ScriptingClassFieldAt(scriptClass, i);
            if (!field->IsStatic() && std::strcmp(field->name, name) == 0)
                return field;
        }
    return nullptr;
}

// A field of the script directly below the root that references an engine object other than a
// behaviour or a game object: the reference entry, or false.
bool ScriptReferenceEntry(const ScriptingClass* scriptClass, const char* name, std::uint32_t hash,
                          PropertyBindingEntry& entry)
{
    const ScriptingField* field = FindScriptField(scriptClass, name);
    const TypeRecord* type = field != nullptr ? FindNativeTypeForScriptClass(field->Type()) : nullptr;
    if (type == nullptr || type == &QuenixBehaviour::s_TypeRecord || type == &GameObject::s_TypeRecord)
        return false;
    entry = {hash, field->offset, kBindScriptReference, type};
    return true;
}

std::int32_t NodeKind(const TypeTreeIterator& node)
{
    if ((node.Node().m_MetaFlag & kNotAnimatableMeta) != 0)
        return kUnbound;
    if (std::strcmp(node.Type(), "float") == 0)
        return kBindFloat;
    if (std::strcmp(node.Type(), "bool") == 0 ||
        (std::strcmp(node.Type(), "UInt8") == 0 && (node.Node().m_MetaFlag & kBoolMeta) != 0))
        return kBindFloatToBool;
    return kUnbound;
}

// Depth first below the node, with the dotted path of each node; bounded by the tree's size.
void CollectEntries(const TypeTreeIterator& parent, const std::string& prefix,
                    const ScriptingClass* scriptClass, std::vector<PropertyBindingEntry>& entries)
{
    const bool script = scriptClass != nullptr;
    for (TypeTreeIterator child = parent.FirstChild(); !child.IsNull(); child = child.Next())
    {
        const std::string path = prefix.empty() ? child.Name() : prefix + "." + child.Name();
        const std::uint32_t offset = child.ByteOffset();
        const std::int32_t kind = NodeKind(child);
        const bool isScriptField = offset != kTypeTreeNoByteOffset && (offset & kScriptFieldBit) != 0;
        if (offset != kTypeTreeNoByteOffset && kind != kUnbound && isScriptField == script)
            entries.push_back({BindingPathHash(path.c_str()), offset & ~kScriptFieldBit, kind});
        PropertyBindingEntry reference;
        if (script && kind == kUnbound && prefix.empty() &&
            ScriptReferenceEntry(scriptClass, child.Name(), BindingPathHash(path.c_str()), reference))
            entries.push_back(reference);
        CollectEntries(child, path, scriptClass, entries);
    }
}

// The attribute's entry, or null; the first of equal hashes that the search meets.
const PropertyBindingEntry* Find(const PropertyBindingTable& table, std::uint32_t hash);

Velta::Component* ComponentOfClass(GameObject& gameObject, const TypeRecord& type)
{
    for (std::size_t i = 0; i < gameObject.GetComponentCount(); ++i)
        if (gameObject.GetComponentAt(i).GetTypeRecord() == &type)
            return &gameObject.GetComponentAt(i);
    return nullptr;
}

QuenixBehaviour* BehaviourWithScript(GameObject& gameObject, std::int32_t scriptId)
{
    for (std::size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Velta::Component& component = gameObject.GetComponentAt(i);
        if (!component.Is<QuenixBehaviour>())
            continue;
        auto& behaviour = static_cast<QuenixBehaviour&>(component);
        if (scriptId != 0 && behaviour.m_Script.GetInstanceID() == scriptId &&
            behaviour.m_Script.Get() != nullptr)
            return &behaviour;
    }
    return nullptr;
}

const TypeRecord* ResultOfKind(std::int32_t kind)
{
    if (kind == kBindFloat)
        return &MessageParameterTypes::Float;
    if (kind == kBindFloatToBool)
        return &MessageParameterTypes::Bool;
    return nullptr;
}
} // namespace

struct PropertyBindingTable
{
    const ScriptingClass* scriptClass = nullptr;
    const TypeRecord* classType = nullptr;
    std::vector<PropertyBindingEntry> entries;

    static PropertyBindingTable* Build(Object& object, const ScriptingClass* scriptClass)
    {
        auto* table = new PropertyBindingTable();
        table->scriptClass = scriptClass;
        table->classType = object.GetTypeRecord();
        TypeTree tree;
        GenerateTypeTree(object, tree, 0);
        CollectEntries(tree.Root(), "", scriptClass, table->entries);
        std::sort(table->entries.begin(), table->entries.end(),
                  [](const PropertyBindingEntry& a, const PropertyBindingEntry& b) {
                      return a.hash < b.hash;
                  });
        return table;
    }
};

namespace
{
const PropertyBindingEntry* Find(const PropertyBindingTable& table, std::uint32_t hash)
{
    const auto found = std::lower_bound(
        table.entries.begin(), table.entries.end(), hash,
        [](const PropertyBindingEntry& entry, std::uint32_t value) { return entry.hash < value; });
    return found != table.entries.end() && found->hash == hash ? &*found : nullptr;
}

const TypeRecord* Lookup(const PropertyBindingTable& table, const GenericBinding& binding,
                         void* base, Object& target, BoundCurve& bound)
{
    const PropertyBindingEntry* entry = Find(table, binding.attribute);
    const std::int32_t kind = entry != nullptr ? entry->kind : kUnbound;
    const TypeRecord* result = binding.isPPtrCurve ? (kind == kBindScriptReference ? entry->valueType : nullptr)
                                                   : ResultOfKind(kind);
    if (result == nullptr)
    {
        bound = BoundCurve();
        return nullptr;
    }
    bound.targetObject = &target;
    bound.targetId = target.GetInstanceID();
    bound.target = static_cast<char*>(base) + entry->offset;
    bound.kind = kind;
    return result;
}
} // namespace

std::uint32_t BindingPathHash(const char* text)
{
    return Crc32Final(Crc32Update(Crc32Initial(), text, std::strlen(text)));
}

AnimationBindingCache::AnimationBindingCache() : m_ActiveFlagHash(BindingPathHash("m_IsActive")) {}

AnimationBindingCache::~AnimationBindingCache()
{
    ClearScriptTables();
    for (PropertyBindingTable* table : m_ClassTables)
        delete table;
}

AnimationBindingCache* AnimationBindingCache::Instance()
{
    return g_Cache;
}

void AnimationBindingCache::Create()
{
    if (g_Cache != nullptr)
        return;
    g_Cache = new AnimationBindingCache();
    if (auto* module = dynamic_cast<KinetraAnimation*>(GetIAnimationInterface()))
        module->RegisterBindingsWithCache();
}

void AnimationBindingCache::Destroy()
{
    delete g_Cache;
    g_Cache = nullptr;
}

void AnimationBindingCache::RegisterCustomBinding(const TypeRecord& classType, int customIndex,
                                                  IAnimationBinding* handler)
{
    if (customIndex < 0 || customIndex >= kCustomBindingCount)
        return;
    m_Registrations.push_back({&classType, customIndex});
    m_Handlers[customIndex] = handler;
}

GenericBinding AnimationBindingCache::CreateGenericBinding(const char* path,
                                                           const TypeRecord* classType,
                                                           std::int32_t scriptInstanceId,
                                                           const char* attribute,
                                                           bool isObjectReference) const
{
    GenericBinding binding;
    binding.path = BindingPathHash(path);
    binding.attribute = BindingPathHash(attribute);
    binding.typeID = classType != nullptr ? classType->persistentTypeId : -1;
    binding.script = scriptInstanceId;
    binding.isPPtrCurve = isObjectReference ? 1 : 0;
    if (classType == nullptr)
        return binding;
    if (!isObjectReference && std::strcmp(classType->className, "Animator") == 0)
    {
        const int slot = kinetra::FindMuscleValueSlot(binding.attribute);
        if (slot >= 0)
        {
            binding.attribute = std::uint32_t(slot);
            binding.customType = kHumanMuscleCustomType;
            return binding;
        }
    }
    for (const CustomRegistration& registration : m_Registrations)
    {
        IAnimationBinding* handler = m_Handlers[registration.customIndex];
        if (handler != nullptr && classType->IsDerivedFrom(*registration.classType) &&
            handler->GenerateBinding(attribute, isObjectReference, binding))
        {
            binding.customType = std::uint8_t(registration.customIndex);
            break;
        }
    }
    return binding;
}

bool AnimationBindingCache::IsMuscleBinding(const GenericBinding& binding)
{
    if (binding.customType != kHumanMuscleCustomType)
        return false;
    const TypeRegistry* registry = GetTypeRegistry();
    const TypeRecord* type = registry != nullptr ? registry->FindTypeByPersistentId(binding.typeID)
                                                 : nullptr;
    return type != nullptr && std::strcmp(type->className, "Animator") == 0;
}

const TypeRecord* AnimationBindingCache::BindFloatCurve(const GenericBinding& binding,
                                                        Transform& transform, BoundCurve& bound)
{
    bound = BoundCurve();
    if (binding.customType != 0)
        return CustomBind(binding, transform, bound);
    const TypeRegistry* registry = GetTypeRegistry();
    const TypeRecord* type = registry != nullptr ? registry->FindTypeByPersistentId(binding.typeID)
                                                 : nullptr;
    GameObject* gameObject = transform.GetGameObject();
    if (type == nullptr || gameObject == nullptr)
        return nullptr;
    if (type == &GameObject::s_TypeRecord)
    {
        if (binding.attribute != m_ActiveFlagHash || transform.GetParent() == nullptr)
            return nullptr;
        bound.kind = kBindGameObjectActive;
        bound.targetObject = gameObject;
        bound.targetId = gameObject->GetInstanceID();
        return &MessageParameterTypes::Bool;
    }
    if (std::strcmp(type->className, "Animator") == 0)
        return &MessageParameterTypes::Float;
    if (type == &QuenixBehaviour::s_TypeRecord)
        return ScriptBind(binding, transform, bound);
    return NativeBind(binding, transform, bound);
}

const TypeRecord* AnimationBindingCache::BindPPtrCurve(const GenericBinding& binding,
                                                       Transform& transform, BoundCurve& bound)
{
    bound = BoundCurve();
    if (binding.customType != 0)
        return CustomBind(binding, transform, bound);
    const TypeRegistry* registry = GetTypeRegistry();
    if (registry == nullptr || transform.GetGameObject() == nullptr ||
        registry->FindTypeByPersistentId(binding.typeID) != &QuenixBehaviour::s_TypeRecord)
        return nullptr;
    return ScriptBind(binding, transform, bound);
}

const TypeRecord* AnimationBindingCache::NativeBind(const GenericBinding& binding,
                                                    Transform& transform, BoundCurve& bound)
{
    const TypeRecord* type = GetTypeRegistry()->FindTypeByPersistentId(binding.typeID);
    Velta::Component* component = ComponentOfClass(*transform.GetGameObject(), *type);
    if (component == nullptr || type->runtimeTypeIndex == kRuntimeTypeIndexUnassigned)
        return nullptr;
    const std::size_t slot = type->runtimeTypeIndex;
    if (m_ClassTables.size() <= slot)
        m_ClassTables.resize(std::max<std::size_t>(slot + 1, GetTypeRegistry()->RuntimeTypeCount()),
                             nullptr);
    if (m_ClassTables[slot] == nullptr)
        m_ClassTables[slot] = PropertyBindingTable::Build(*component, nullptr);
    return Lookup(*m_ClassTables[slot], binding, component, *component, bound);
}

const TypeRecord* AnimationBindingCache::ScriptBind(const GenericBinding& binding,
                                                    Transform& transform, BoundCurve& bound)
{
    QuenixBehaviour* behaviour = BehaviourWithScript(*transform.GetGameObject(), binding.script);
    ScriptingObject* instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
    if (instance == nullptr)
        return nullptr;
    const ScriptingClass* scriptClass = behaviour->GetScriptClass();
    PropertyBindingTable* table = nullptr;
    for (PropertyBindingTable* candidate : m_ScriptTables)
        if (candidate->scriptClass == scriptClass)
            table = candidate;
    if (table == nullptr)
    {
        table = PropertyBindingTable::Build(*behaviour, scriptClass);
        m_ScriptTables.push_back(table);
    }
    return Lookup(*table, binding, instance, *behaviour, bound);
}

const TypeRecord* AnimationBindingCache::CustomBind(const GenericBinding& binding,
                                                    Transform& transform, BoundCurve& bound) const
{
    if (binding.customType >= kCustomBindingCount || m_Handlers[binding.customType] == nullptr)
        return nullptr;
    GameObject* gameObject = transform.GetGameObject();
    const TypeRecord* type = GetTypeRegistry()->FindTypeByPersistentId(binding.typeID);
    if (gameObject == nullptr || type == nullptr)
        return nullptr;
    Velta::Component* target = type == &QuenixBehaviour::s_TypeRecord
                                   ? BehaviourWithScript(*gameObject, binding.script)
                                   : ComponentOfClass(*gameObject, *type);
    if (target == nullptr)
        return nullptr;
    IAnimationBinding* handler = m_Handlers[binding.customType];
    BoundCurve candidate;
    candidate.kind = binding.customType;
    candidate.handler = handler;
    candidate.targetObject = target;
    candidate.targetId = target->GetInstanceID();
    const TypeRecord* result = handler->BindValue(*target, binding, candidate);
    if (result != nullptr)
        bound = candidate;
    return result;
}

float AnimationBindingCache::GetFloatValue(const BoundCurve& bound)
{
    switch (bound.kind)
    {
    case kBindFloat:
        return *static_cast<const float*>(bound.target);
    case kBindFloatToBool:
        return *static_cast<const std::uint8_t*>(bound.target) != 0 ? 1.0f : 0.0f;
    case kBindGameObjectActive:
        return static_cast<GameObject*>(bound.targetObject)->IsActive() ? 1.0f : 0.0f;
    default:
        return bound.handler != nullptr ? bound.handler->GetFloatValue(bound.targetObject) : 0.0f;
    }
}

bool AnimationBindingCache::SetFloatValue(const BoundCurve& bound, float value)
{
    switch (bound.kind)
    {
    case kBindGameObjectActive:
        static_cast<GameObject*>(bound.targetObject)->SetActive(value > 0.001f || value < -0.001f);
        return false;
    case kBindFloatToBool:
    case kBindFloat:
        return BoundCurve(bound).SetValue(value);
    default:
        if (bound.handler != nullptr)
            bound.handler->SetFloatValue(bound.targetObject, value);
        return false;
    }
}

std::int32_t AnimationBindingCache::GetPPtrValue(const BoundCurve& bound)
{
    if (bound.kind == kBindScriptReference)
        return ManagedObjectInstanceId(static_cast<const ScriptingObjectPtr*>(bound.target)->Get());
    return bound.handler != nullptr ? bound.handler->GetObjectReferenceValue(bound.targetObject) : 0;
}

bool AnimationBindingCache::SetPPtrValue(const BoundCurve& bound, std::int32_t instanceId)
{
    if (bound.kind == kBindScriptReference)
    {
        auto& field = *static_cast<ScriptingObjectPtr*>(bound.target);
        ScriptingObject* wrapper = ScriptingWrapperForInstanceId(instanceId);
        if (field.Get() == wrapper)
            return false;
        field = ScriptingObjectPtr(wrapper);
        return true;
    }
    if (bound.handler != nullptr)
        bound.handler->SetObjectReferenceValue(bound.targetObject, instanceId);
    return false;
}

void AnimationBindingCache::ClearScriptTables()
{
    for (PropertyBindingTable* table : m_ScriptTables)
        delete table;
    m_ScriptTables.clear();
}
