#include "Runtime/Objects/EngineClassRegistration.h"

#include "Runtime/Objects/BuildSettings.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObjectClassRegistration.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Transform/RectTransformClassRegistration.h"
#include "Runtime/Objects/Transform/TransformClassRegistration.h"
#include "Runtime/Objects/TypeRegistry.h"

namespace
{
ClassRegistrationDescriptor Describe(TypeRecord& record, const TypeRecord* base,
                                     ObjectFactoryFunction factory, const char* name,
                                     std::int32_t persistentTypeId, std::int32_t size,
                                     bool isAbstract, bool isSealed = false)
{
    ClassRegistrationDescriptor descriptor =
        DescribeClass(record, base, factory, name, persistentTypeId, size);
    descriptor.fields.isAbstract = isAbstract;
    descriptor.fields.isSealed = isSealed;
    return descriptor;
}
} // namespace

void RegisterAllEngineClasses()
{
    TypeRegistry* registry = GetTypeRegistry();
    if (registry == nullptr)
        return;
    MessageParameterTypes::RegisterAll();

    // Object itself is registered by the object model's init function. Later classes join
    // this table in class-id order.
    const ClassRegistrationDescriptor coreClasses[] = {
        Describe(LevelGameManager::s_TypeRecord, &GameManager::s_TypeRecord, &ProduceNothing,
                 "LevelGameManager", 3, sizeof(LevelGameManager), true),
        Describe(GlobalGameManager::s_TypeRecord, &GameManager::s_TypeRecord, &ProduceNothing,
                 "GlobalGameManager", 6, sizeof(GlobalGameManager), true),
        Describe(GameManager::s_TypeRecord, &Object::s_TypeRecord, &ProduceNothing, "GameManager",
                 9, sizeof(GameManager), true),
        Describe(EditorExtension::s_TypeRecord, &Object::s_TypeRecord, &ProduceNothing,
                 "EditorExtension", 18, sizeof(EditorExtension), true),
        Describe(TagManager::s_TypeRecord, &GlobalGameManager::s_TypeRecord,
                 &ProduceInstanceOf<TagManager>, "TagManager", 78, sizeof(TagManager), false),
        Describe(DelayedCallManager::s_TypeRecord, &GlobalGameManager::s_TypeRecord,
                 &ProduceInstanceOf<DelayedCallManager>, "DelayedCallManager", 98,
                 sizeof(DelayedCallManager), false),
        Describe(NamedObject::s_TypeRecord, &EditorExtension::s_TypeRecord, &ProduceNothing,
                 "NamedObject", 130, sizeof(NamedObject), true),
        Describe(BuildSettings::s_TypeRecord, &GlobalGameManager::s_TypeRecord,
                 &ProduceInstanceOf<BuildSettings>, "BuildSettings", 141, sizeof(BuildSettings),
                 false),
    };
    for (const ClassRegistrationDescriptor& descriptor : coreClasses)
        registry->Register(descriptor);

    // Classes that bring their own hooks register through their module's routine.
    RegisterGameObjectClasses();
    RegisterTransformClasses();
    RegisterRectTransformClasses();
}
