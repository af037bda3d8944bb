#include "Runtime/Objects/GameObjectClassRegistration.h"

#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"

namespace
{
struct ClassRow
{
    TypeRecord* record;
    const TypeRecord* base;
    ObjectFactoryFunction factory;
    const char* name;
    const char* classNamespace;
    std::int32_t persistentTypeId;
    std::int32_t size;
    bool isAbstract;
    ClassHookFunction initializeClass;
    ClassHookFunction cleanupClass;
};

ClassRegistrationDescriptor Describe(const ClassRow& row)
{
    ClassRegistrationDescriptor descriptor;
    descriptor.fields.base = row.base;
    descriptor.fields.factory = row.factory;
    descriptor.fields.className = row.name;
    descriptor.fields.classNamespace = row.classNamespace;
    descriptor.fields.persistentTypeId = row.persistentTypeId;
    descriptor.fields.size = row.size;
    descriptor.fields.isAbstract = row.isAbstract;
    descriptor.record = row.record;
    descriptor.initializeClass = row.initializeClass;
    descriptor.cleanupClass = row.cleanupClass;
    return descriptor;
}
} // namespace

void RegisterGameObjectClasses()
{
    TypeRegistry* registry = GetTypeRegistry();
    if (registry == nullptr)
        return;
    const ClassRow rows[] = {
        {&GameObject::s_TypeRecord, &EditorExtension::s_TypeRecord, &ProduceInstanceOf<GameObject>,
         "GameObject", "", 1, sizeof(GameObject), false, &GameObject::InitializeClass,
         &GameObject::CleanupClass},
        {&Velta::Component::s_TypeRecord, &EditorExtension::s_TypeRecord,
         &ProduceInstanceOf<Velta::Component>, "Component", "Velta", 2, sizeof(Velta::Component),
         false, nullptr, nullptr},
        {&Behaviour::s_TypeRecord, &Velta::Component::s_TypeRecord, &ProduceNothing, "Behaviour",
         "", 8, sizeof(Behaviour), true, &Behaviour::InitializeClass, &Behaviour::CleanupClass},
    };
    for (const ClassRow& row : rows)
        registry->Register(Describe(row));
}
