#include "Runtime/Physics3D/PhysicsClassRegistration.h"

#include "Runtime/Objects/ClassRegistrationDescriptor.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Physics3D/BasicJoints.h"
#include "Runtime/Physics3D/CharacterController.h"
#include "Runtime/Physics3D/CharacterJoint.h"
#include "Runtime/Physics3D/ConstantForce.h"
#include "Runtime/Physics3D/Collider.h"
#include "Runtime/Physics3D/ConfigurableJoint.h"
#include "Runtime/Physics3D/PhysicMaterial.h"
#include "Runtime/Physics3D/PhysicsManager.h"
#include "Runtime/Physics3D/PrimitiveColliders.h"
#include "Runtime/Physics3D/Rigidbody.h"

namespace
{
template <class T>
void RegisterComponentClass(const TypeRecord* base, const char* name, std::int32_t id,
                            void (*initializeClass)() = nullptr)
{
    ClassRegistrationDescriptor descriptor =
        DescribeClass<T>(base, &ProduceInstanceOf<T>, name, id);
    if (initializeClass)
        descriptor.initializeClass = initializeClass;
    GetTypeRegistry()->Register(descriptor);
}

template <class T>
void RegisterAbstractClass(const char* name, std::int32_t id,
                           void (*initializeClass)() = nullptr)
{
    ClassRegistrationDescriptor descriptor =
        DescribeClass<T>(&Velta::Component::s_TypeRecord, &ProduceNothing, name, id);
    descriptor.fields.isAbstract = true;
    if (initializeClass)
        descriptor.initializeClass = initializeClass;
    GetTypeRegistry()->Register(descriptor);
}
} // namespace

void RegisterPhysicsClasses()
{
    if (GetTypeRegistry() == nullptr)
        return;
    RegisterComponentClass<Rigidbody>(&Velta::Component::s_TypeRecord, "Rigidbody", 54,
                                      &Rigidbody::InitializeClass);
    RegisterPhysicsManagerClass();
    RegisterAbstractClass<Collider>("Collider", 56, &Collider::InitializeClass);
    RegisterAbstractClass<Velta::Joint>("Joint", 57);
    RegisterComponentClass<Velta::HingeJoint>(&Velta::Joint::s_TypeRecord, "HingeJoint", 59);
    RegisterComponentClass<BoxCollider>(&Collider::s_TypeRecord, "BoxCollider", 65);
    RegisterPhysicMaterialClass();
    RegisterComponentClass<SphereCollider>(&Collider::s_TypeRecord, "SphereCollider", 135);
    RegisterComponentClass<CapsuleCollider>(&Collider::s_TypeRecord, "CapsuleCollider", 136);
    RegisterComponentClass<Velta::FixedJoint>(&Velta::Joint::s_TypeRecord, "FixedJoint", 138);
    RegisterComponentClass<CharacterController>(&Collider::s_TypeRecord, "CharacterController",
                                                143);
    RegisterComponentClass<Velta::SpringJoint>(&Velta::Joint::s_TypeRecord, "SpringJoint", 145);
    RegisterComponentClass<Velta::CharacterJoint>(&Velta::Joint::s_TypeRecord, "CharacterJoint",
                                                  144);
    RegisterComponentClass<Velta::ConfigurableJoint>(&Velta::Joint::s_TypeRecord,
                                                     "ConfigurableJoint", 153);
    RegisterComponentClass<ConstantForce>(&Behaviour::s_TypeRecord, "ConstantForce", 75);
}
