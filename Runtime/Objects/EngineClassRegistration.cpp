#include "Runtime/Objects/EngineClassRegistration.h"

#include "Runtime/Objects/CoreEngineClassRegistration.h"
#include "Runtime/Objects/GameObjectClassRegistration.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Objects/Transform/RectTransformClassRegistration.h"
#include "Runtime/Objects/Transform/TransformClassRegistration.h"
#include "Runtime/Objects/TypeRegistry.h"

void RegisterAllEngineClasses()
{
    TypeRegistry* registry = GetTypeRegistry();
    if (registry == nullptr)
        return;
    MessageParameterTypes::RegisterAll();

    // Object itself is registered by the object model's init function.
    RegisterCoreEngineClasses();

    // Classes that bring their own hooks register through their module's routine.
    RegisterGameObjectClasses();
    RegisterTransformClasses();
    RegisterRectTransformClasses();
}
