#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Physics3D/BasicJoints.h"
#include "Runtime/Physics3D/CharacterController.h"
#include "Runtime/Physics3D/CharacterJoint.h"
#include "Runtime/Physics3D/ConfigurableJoint.h"
#include "Runtime/Physics3D/ConstantForce.h"
#include "Runtime/Physics3D/PhysicMaterial.h"
#include "Runtime/Physics3D/PhysicsModuleState.h"
#include "Runtime/Physics3D/PrimitiveColliders.h"
#include "Runtime/Physics3D/Rigidbody.h"
#include "Runtime/Serialization/TypeTree/FieldRenameRegistry.h"
#include "tests/Runtime/Physics3D/PhysicsSceneFixture.h"

#include <cstring>

namespace
{
class PhysicsClassRegistrationTest : public PhysicsSceneFixture
{
};

struct ListedClass
{
    const TypeRecord* record;
    const char* name;
    std::int32_t id;
    const TypeRecord* base;
    ObjectFactoryFunction factory;
    std::int32_t size;
};

template <class T>
ListedClass Listed(const char* name, std::int32_t id, const TypeRecord& base,
                   ObjectFactoryFunction factory = &ProduceInstanceOf<T>)
{
    return {&T::s_TypeRecord, name, id, &base, factory, static_cast<std::int32_t>(sizeof(T))};
}

// The physics classes come from the library's class list: each under its name and id with no
// namespace (the joints included), below its base, with its factory; the collider and joint
// bases are abstract.
TEST_F(PhysicsClassRegistrationTest, TheListedClassesAreRegisteredAsListed)
{
    const TypeRecord& component = Velta::Component::s_TypeRecord;
    const TypeRecord& collider = Collider::s_TypeRecord;
    const TypeRecord& joint = Velta::Joint::s_TypeRecord;
    const ListedClass cases[] = {
        Listed<Rigidbody>("Rigidbody", 54, component),
        Listed<PhysicsManager>("PhysicsManager", 55, GlobalGameManager::s_TypeRecord,
                               &PhysicsManager::Create),
        Listed<Collider>("Collider", 56, component, &ProduceNothing),
        Listed<Velta::Joint>("Joint", 57, component, &ProduceNothing),
        Listed<Velta::HingeJoint>("HingeJoint", 59, joint),
        Listed<BoxCollider>("BoxCollider", 65, collider),
        Listed<PhysicMaterial>("PhysicMaterial", 134, NamedObject::s_TypeRecord,
                               &PhysicMaterial::Create),
        Listed<SphereCollider>("SphereCollider", 135, collider),
        Listed<CapsuleCollider>("CapsuleCollider", 136, collider),
        Listed<Velta::FixedJoint>("FixedJoint", 138, joint),
        Listed<CharacterController>("CharacterController", 143, collider),
        Listed<Velta::SpringJoint>("SpringJoint", 145, joint),
        Listed<Velta::CharacterJoint>("CharacterJoint", 144, joint),
        Listed<Velta::ConfigurableJoint>("ConfigurableJoint", 153, joint),
        Listed<ConstantForce>("ConstantForce", 75, Behaviour::s_TypeRecord),
    };
    for (const ListedClass& expected : cases)
    {
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(FindTypeByPersistentId(expected.id), expected.record);
        EXPECT_EQ(FindTypeByName(expected.name), expected.record);
        EXPECT_STREQ(expected.record->classNamespace, "");
        EXPECT_EQ(expected.record->base, expected.base);
        EXPECT_EQ(expected.record->factory, expected.factory);
        EXPECT_EQ(expected.record->size, expected.size);
        EXPECT_EQ(expected.record->isAbstract, expected.factory == &ProduceNothing);
        EXPECT_FALSE(expected.record->isSealed);
    }
}

// The class hooks of the list ran at start-up: the module's kit objects exist and the material's
// former field name is known.
TEST_F(PhysicsClassRegistrationTest, TheListedClassHooksRunAtStartUp)
{
    EXPECT_TRUE(GetPhysicsModuleState().initialized);
    const FieldRenameRegistry* renames = FieldRenameRegistryInstance();
    ASSERT_NE(renames, nullptr);
    const FieldRenameRegistry::FormerNames* former = renames->Find("PhysicMaterial", "bounciness");
    ASSERT_NE(former, nullptr);
    EXPECT_EQ(former->count("bouncyness"), 1u);
}
} // namespace
