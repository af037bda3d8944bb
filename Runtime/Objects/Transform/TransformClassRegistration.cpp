#include "Runtime/Objects/Transform/TransformClassRegistration.h"

#include "Runtime/Objects/ClassRegistrationDescriptor.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/TypeRegistry.h"

void RegisterTransformClasses()
{
    TypeRegistry* registry = GetTypeRegistry();
    if (registry == nullptr)
        return;
    ClassRegistrationDescriptor descriptor;
    descriptor.fields.base = &Velta::Component::s_TypeRecord;
    descriptor.fields.factory = &ProduceInstanceOf<Transform>;
    descriptor.fields.className = "Transform";
    descriptor.fields.persistentTypeId = 4;
    descriptor.fields.size = sizeof(Transform);
    descriptor.record = &Transform::s_TypeRecord;
    descriptor.initializeClass = &Transform::InitializeClass;
    descriptor.cleanupClass = &Transform::CleanupClass;
    registry->Register(descriptor);
}
