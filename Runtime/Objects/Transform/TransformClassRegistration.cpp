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
    ClassRegistrationDescriptor descriptor = DescribeClass<Transform>(
        &Velta::Component::s_TypeRecord, &ProduceInstanceOf<Transform>, "Transform", 4);
    descriptor.initializeClass = &Transform::InitializeClass;
    descriptor.cleanupClass = &Transform::CleanupClass;
    registry->Register(descriptor);
}
