#include "Runtime/Physics3D/PhysicsClassRegistration.h"

#include "Runtime/Physics3D/PhysicMaterial.h"
#include "Runtime/Physics3D/PhysicsManager.h"

void RegisterPhysicsClasses()
{
    RegisterPhysicsManagerClass();
    RegisterPhysicMaterialClass();
}
