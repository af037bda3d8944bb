#include "Runtime/Objects/ComponentRuleTables.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Objects/TypeRecord.h"
#include "Runtime/Objects/TypeRegistry.h"

#include <new>

namespace
{
struct RuleRow
{
    const char* type;
    const char* entry;
};

// Class: the class it requires, in table order. A class with several requirements has one row
// each, in order.
constexpr RuleRow kRequirementRows[] = {
    {"BillboardRenderer", "Transform"},
    {"Camera", "Transform"},
    {"FlareLayer", "Camera"},
    {"Halo", "Transform"},
    {"MeshFilter", "Transform"},
    {"SkinnedMeshRenderer", "Transform"},
    {"Renderer", "Transform"},
    {"TrailRenderer", "Transform"},
    {"LineRenderer", "Transform"},
    {"MeshRenderer", "Transform"},
    {"GUIElement", "Transform"},
    {"GUITexture", "Transform"},
    {"GUILayer", "Camera"},
    {"Light", "Transform"},
    {"SpriteRenderer", "Transform"},
    {"SpriteRenderer", "Transform"},
    {"SortingGroup", "Transform"},
    {"ParticleSystem", "Transform"},
    {"ParticleSystemRenderer", "Transform"},
    {"ParticleSystemRenderer", "Transform"},
    {"WorldParticleCollider", "Transform"},
    {"Rigidbody", "Transform"},
    {"Joint", "Rigidbody"},
    {"ConstantForce", "Rigidbody"},
    {"Collider", "Transform"},
    {"BoxCollider", "Transform"},
    {"SphereCollider", "Transform"},
    {"MeshCollider", "Transform"},
    {"CapsuleCollider", "Transform"},
    {"CharacterController", "Transform"},
    {"Rigidbody2D", "Transform"},
    {"Collider2D", "Transform"},
    {"CircleCollider2D", "Transform"},
    {"BoxCollider2D", "Transform"},
    {"EdgeCollider2D", "Transform"},
    {"CapsuleCollider2D", "Transform"},
    {"CompositeCollider2D", "Rigidbody2D"},
    {"CompositeCollider2D", "Transform"},
    {"PolygonCollider2D", "Transform"},
    {"Joint2D", "Transform"},
    {"Joint2D", "Rigidbody2D"},
    {"AnchoredJoint2D", "Transform"},
    {"AnchoredJoint2D", "Rigidbody2D"},
    {"SpringJoint2D", "Transform"},
    {"SpringJoint2D", "Rigidbody2D"},
    {"DistanceJoint2D", "Transform"},
    {"DistanceJoint2D", "Rigidbody2D"},
    {"FrictionJoint2D", "Transform"},
    {"FrictionJoint2D", "Rigidbody2D"},
    {"HingeJoint2D", "Transform"},
    {"HingeJoint2D", "Rigidbody2D"},
    {"RelativeJoint2D", "Transform"},
    {"RelativeJoint2D", "Rigidbody2D"},
    {"SliderJoint2D", "Transform"},
    {"SliderJoint2D", "Rigidbody2D"},
    {"TargetJoint2D", "Transform"},
    {"TargetJoint2D", "Rigidbody2D"},
    {"FixedJoint2D", "Transform"},
    {"FixedJoint2D", "Rigidbody2D"},
    {"WheelJoint2D", "Transform"},
    {"WheelJoint2D", "Rigidbody2D"},
    {"ConstantForce2D", "Rigidbody2D"},
    {"WheelCollider", "Transform"},
    {"Cloth", "Transform"},
    {"Cloth", "SkinnedMeshRenderer"},
    {"AudioListener", "Transform"},
    {"AudioSource", "Transform"},
    {"AudioReverbZone", "Transform"},
    {"AudioLowPassFilter", "AudioBehaviour"},
    {"AudioHighPassFilter", "AudioBehaviour"},
    {"AudioDistortionFilter", "AudioBehaviour"},
    {"AudioEchoFilter", "AudioBehaviour"},
    {"AudioChorusFilter", "AudioBehaviour"},
    {"AudioReverbFilter", "AudioBehaviour"},
    {"TextMesh", "Transform"},
    {"TextMesh", "MeshRenderer"},
    {"Canvas", "RectTransform"},
    {"TerrainCollider", "Transform"},
    {"VideoPlayer", "Transform"},
    {"EllipsoidParticleEmitter", "Transform"},
    {"ParticleAnimator", "Transform"},
    {"ParticleRenderer", "Transform"},
};

// Class: a class it may not be present with, in the order of entry.
constexpr RuleRow kConflictRows[] = {
    {"MeshFilter", "TextMesh"},
    {"TextMesh", "MeshFilter"},
    {"MeshFilter", "SpriteRenderer"},
    {"MeshRenderer", "SpriteRenderer"},
    {"SpriteRenderer", "MeshFilter"},
    {"SpriteRenderer", "MeshRenderer"},
    {"Rigidbody", "Rigidbody2D"},
    {"Rigidbody", "Collider2D"},
    {"Rigidbody", "Joint2D"},
    {"Collider", "Rigidbody2D"},
    {"Collider", "Collider2D"},
    {"Collider", "Joint2D"},
    {"Joint", "Rigidbody2D"},
    {"Joint", "Collider2D"},
    {"Joint", "Joint2D"},
    {"ConstantForce", "Rigidbody2D"},
    {"ConstantForce", "Collider2D"},
    {"ConstantForce", "Joint2D"},
    {"Rigidbody2D", "Rigidbody"},
    {"Rigidbody2D", "Collider"},
    {"Rigidbody2D", "Joint"},
    {"Rigidbody2D", "ConstantForce"},
    {"Collider2D", "Rigidbody"},
    {"Collider2D", "Collider"},
    {"Collider2D", "Joint"},
    {"Collider2D", "ConstantForce"},
    {"Joint2D", "Rigidbody"},
    {"Joint2D", "Collider"},
    {"Joint2D", "Joint"},
    {"Joint2D", "ConstantForce"},
    {"PhysicsUpdateBehaviour2D", "Rigidbody"},
    {"PhysicsUpdateBehaviour2D", "Collider"},
    {"PhysicsUpdateBehaviour2D", "Joint"},
    {"Effector2D", "Rigidbody"},
    {"Effector2D", "Collider"},
    {"Effector2D", "Effector2D"},
};

constexpr const char* kMultipleComponentNames[] = {
    "SpringJoint2D",     "DistanceJoint2D",   "FixedJoint2D",   "FrictionJoint2D",
    "HingeJoint2D",      "RelativeJoint2D",   "TargetJoint2D",  "SliderJoint2D",
    "WheelJoint2D",      "ConstantForce2D",   "HingeJoint",     "FixedJoint",
    "CharacterJoint",    "ConfigurableJoint", "SpringJoint",    "AudioSource",
    "VideoPlayer",       "OffMeshLink",       "Skybox",         "QuenixBehaviour",
    "NetworkView",       "BoxCollider",       "SphereCollider", "CapsuleCollider",
    "MeshCollider",      "CircleCollider2D",  "BoxCollider2D",  "EdgeCollider2D",
    "PolygonCollider2D", "CapsuleCollider2D",
};

ComponentRuleTables* s_Tables = nullptr;

const TypeRecord* RegisteredType(const char* name)
{
    const TypeRecord* record = FindTypeByName(name);
    if (record == nullptr || record->runtimeTypeIndex == kRuntimeTypeIndexUnassigned)
        return nullptr;
    return record;
}

void InitComponentRuleTables(void*)
{
    CreateComponentRuleTables();
}

void CleanupComponentRuleTables(void*)
{
    DestroyComponentRuleTables();
}

StaticInitCleanupRegistrar s_ComponentRuleTablesRegistrar(&InitComponentRuleTables,
                                                          &CleanupComponentRuleTables);
} // namespace

ComponentRuleTables::ComponentRuleTables()
    : m_Multiple(kMemResource), m_Empty(kMemResource), m_Filled(false)
{
}

const ComponentRuleTables::TypeList&
ComponentRuleTables::RequiredComponents(const TypeRecord& type) const
{
    const auto found = m_Required.find(&type);
    return found != m_Required.end() ? found->second : m_Empty;
}

const ComponentRuleTables::TypeList&
ComponentRuleTables::ConflictingComponents(const TypeRecord& type) const
{
    const auto found = m_Conflicting.find(&type);
    return found != m_Conflicting.end() ? found->second : m_Empty;
}

bool ComponentRuleTables::AllowsMultiple(const TypeRecord& type) const
{
    for (const TypeRecord* record : m_Multiple)
        if (record == &type)
            return true;
    return false;
}

void ComponentRuleTables::AddRowForSubtree(std::unordered_map<const TypeRecord*, TypeList>& table,
                                           const TypeRecord& type, const TypeRecord& entry)
{
    for (std::uint32_t i = 0; i < type.descendantCount; ++i)
    {
        const TypeRecord* subclass = RuntimeTypeRecordAt(type.runtimeTypeIndex + i);
        if (subclass == nullptr)
            continue;
        auto inserted = table.try_emplace(subclass, kMemResource);
        inserted.first->second.PushBack(&entry);
    }
}

void ComponentRuleTables::Fill()
{
    if (m_Filled)
        return;
    m_Filled = true;
    m_Required.clear();
    m_Conflicting.clear();
    m_Multiple.Clear();
    if (GetTypeRegistry() == nullptr)
        return;
    for (const RuleRow& row : kRequirementRows)
    {
        const TypeRecord* type = RegisteredType(row.type);
        const TypeRecord* required = RegisteredType(row.entry);
        if (type != nullptr && required != nullptr)
            AddRowForSubtree(m_Required, *type, *required);
    }
    for (const RuleRow& row : kConflictRows)
    {
        const TypeRecord* type = RegisteredType(row.type);
        const TypeRecord* conflicting = RegisteredType(row.entry);
        if (type != nullptr && conflicting != nullptr)
            AddRowForSubtree(m_Conflicting, *type, *conflicting);
    }
    for (const char* name : kMultipleComponentNames)
        if (const TypeRecord* type = RegisteredType(name))
            m_Multiple.PushBack(type);
}

void CreateComponentRuleTables()
{
    if (s_Tables != nullptr)
        return;
    void* block = LabelAllocate(sizeof(ComponentRuleTables), alignof(ComponentRuleTables),
                                kMemResource, kAllocateOptionNone, __FILE__, __LINE__);
    s_Tables = new (block) ComponentRuleTables();
}

void DestroyComponentRuleTables()
{
    if (s_Tables == nullptr)
        return;
    s_Tables->~ComponentRuleTables();
    LabelFree(s_Tables, kMemResource);
    s_Tables = nullptr;
}

void BuildComponentRuleTables()
{
    CreateComponentRuleTables();
    s_Tables->Fill();
}

const ComponentRuleTables& GetComponentRuleTables()
{
    BuildComponentRuleTables();
    return *s_Tables;
}
