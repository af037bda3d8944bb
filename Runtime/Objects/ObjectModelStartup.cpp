#include "Runtime/Objects/ObjectModelStartup.h"

#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectEventListener.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/TypeRegistry.h"

namespace
{
void RegisterObjectClass()
{
    ClassRegistrationDescriptor descriptor;
    descriptor.fields.className = "Object";
    descriptor.fields.persistentTypeId = 0;
    descriptor.fields.size = sizeof(Object);
    descriptor.fields.isAbstract = true;
    descriptor.record = &Object::s_TypeRecord;
    GetTypeRegistry()->Register(descriptor);
}

} // namespace

void InitializeObjectModel()
{
    if (GetTypeRegistry() != nullptr)
        return;
    CreateTypeRegistry();
    CreateInstanceIdMap();
    RegisterObjectClass();
}

void CleanupObjectModel()
{
    DestroyInstanceIdMap();
    DestroyTypeRegistry();
}
