#include "Runtime/Physics3D/PhysicsClassRegistration.h"

#include "Runtime/Objects/ClassRegistrationDescriptor.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Physics3D/Collider.h"
#include "Runtime/Physics3D/PhysicMaterial.h"
#include "Runtime/Physics3D/PhysicsManager.h"
#include "Runtime/Physics3D/PrimitiveColliders.h"
#include "Runtime/Physics3D/Rigidbody.h"

namespace
{
template <class T>
void RegisterComponentClass(const TypeRecord* base, const char* name, std::int32_t id)
{
    GetTypeRegistry()->Register(DescribeClass<T>(base, &ProduceInstanceOf<T>, name, id));
}

void RegisterAbstractColliderClass()
{
    ClassRegistrationDescriptor descriptor =
        DescribeClass<Collider>(&Velta::Component::s_TypeRecord, &ProduceNothing, "Collider", 56);
    descriptor.fields.isAbstract = true;
    GetTypeRegistry()->Register(descriptor);
}
} // namespace

void RegisterPhysicsClasses()
{
    if (GetTypeRegistry() == nullptr)
        return;
    RegisterComponentClass<Rigidbody>(&Velta::Component::s_TypeRecord, "Rigidbody", 54);
    RegisterPhysicsManagerClass();
    RegisterAbstractColliderClass();
    RegisterComponentClass<BoxCollider>(&Collider::s_TypeRecord, "BoxCollider", 65);
    RegisterPhysicMaterialClass();
    RegisterComponentClass<SphereCollider>(&Collider::s_TypeRecord, "SphereCollider", 135);
    RegisterComponentClass<CapsuleCollider>(&Collider::s_TypeRecord, "CapsuleCollider", 136);
}
