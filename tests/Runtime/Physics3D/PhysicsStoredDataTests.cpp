// Stored data of the physics classes that is cut short or carries bad values reads without a
// crash and leaves settings the kit accepts.

#include "Runtime/Physics3D/BasicJoints.h"
#include "Runtime/Physics3D/CharacterController.h"
#include "Runtime/Physics3D/CharacterJoint.h"
#include "Runtime/Physics3D/Cloth.h"
#include "Runtime/Physics3D/ConfigurableJoint.h"
#include "Runtime/Physics3D/ConstantForce.h"
#include "Runtime/Physics3D/MeshCollider.h"
#include "Runtime/Physics3D/PhysicMaterial.h"
#include "Runtime/Physics3D/PhysicsManager.h"
#include "Runtime/Physics3D/PrimitiveColliders.h"
#include "Runtime/Physics3D/Rigidbody.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>

namespace
{
template <class T>
class Unregistered : public T
{
public:
    Unregistered() : T(kMemDefault, kCreateObjectDefault) {}
    ~Unregistered() override = default;
};

// Every prefix of the stored bytes, and the bytes with random flips, read into a fresh object.
template <class T>
void ReadDamagedCopies()
{
    Unregistered<T> original;
    const dynamic_array<std::uint8_t> stored = WriteObjectBytes(original);
    std::mt19937 random(11);
    ScopedLogCapture quiet;
    for (std::size_t length = 0; length <= stored.size(); ++length)
    {
        dynamic_array<std::uint8_t> bytes(kMemTest);
        for (std::size_t i = 0; i < length; ++i)
            bytes.PushBack(stored[i]);
        Unregistered<T> target;
        ReadObjectBytes(target, bytes);
    }
    for (int round = 0; round < 200; ++round)
    {
        dynamic_array<std::uint8_t> bytes = stored;
        for (int flip = 0; flip < 4 && !bytes.empty(); ++flip)
            bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
        Unregistered<T> target;
        ReadObjectBytes(target, bytes);
    }
}
} // namespace

TEST(PhysicsStoredData, DamagedBytesOfEveryClassReadWithoutACrash)
{
    ReadDamagedCopies<PhysicsManager>();
    ReadDamagedCopies<PhysicMaterial>();
    ReadDamagedCopies<Rigidbody>();
    ReadDamagedCopies<BoxCollider>();
    ReadDamagedCopies<SphereCollider>();
    ReadDamagedCopies<CapsuleCollider>();
    ReadDamagedCopies<CharacterController>();
    ReadDamagedCopies<Velta::HingeJoint>();
    ReadDamagedCopies<Velta::FixedJoint>();
    ReadDamagedCopies<Velta::SpringJoint>();
    ReadDamagedCopies<Velta::CharacterJoint>();
    ReadDamagedCopies<Velta::ConfigurableJoint>();
    ReadDamagedCopies<ConstantForce>();
    ReadDamagedCopies<MeshCollider>();
    ReadDamagedCopies<Velta::Cloth>();
}

// A stored cloth keeps its coefficients and collider lists; settings outside their ranges are
// brought back by the settings pass.
TEST(PhysicsStoredData, ClothFieldsRoundTripAndSettingsAreRepaired)
{
    Unregistered<Velta::Cloth> original;
    original.m_Coefficients.PushBack({0, 0.5f});
    original.m_Coefficients.PushBack({});
    original.m_SphereColliders.PushBack({});
    original.m_Damping = 7;
    dynamic_array<std::uint8_t> stored = WriteObjectBytes(original);
    Unregistered<Velta::Cloth> copy;
    ReadObjectBytes(copy, stored);
    ASSERT_EQ(copy.m_Coefficients.size(), 2u);
    EXPECT_EQ(copy.m_Coefficients[0].collisionSphereDistance, 0.5f);
    EXPECT_EQ(copy.m_Coefficients[1].maxDistance, FLT_MAX);
    EXPECT_EQ(copy.m_SphereColliders.size(), 1u);
    EXPECT_EQ(copy.m_Damping, 7.0f);
    copy.ApplySettings();
    EXPECT_EQ(copy.m_Damping, 1.0f);
}

// A stored mesh collider's fields come back as written; a stored skin width outside its range
// is brought back into it by the consistency check.
TEST(PhysicsStoredData, MeshColliderFieldsRoundTripAndSkinWidthsAreRepaired)
{
    Unregistered<MeshCollider> original;
    original.SetConvex(true);
    original.SetInflateMesh(true);
    original.SetSkinWidth(0.25f);
    dynamic_array<std::uint8_t> stored = WriteObjectBytes(original);
    Unregistered<MeshCollider> copy;
    ReadObjectBytes(copy, stored);
    EXPECT_TRUE(copy.GetConvex());
    EXPECT_TRUE(copy.GetInflateMesh());
    EXPECT_EQ(copy.GetSkinWidth(), 0.25f);

    // The skin width is the last float before the mesh reference (12 bytes).
    const float stray[] = {-3.0f, std::numeric_limits<float>::quiet_NaN()};
    for (float value : stray)
    {
        std::memcpy(stored.data() + stored.size() - 16, &value, sizeof(value));
        Unregistered<MeshCollider> damaged;
        ReadObjectBytes(damaged, stored);
        damaged.CheckConsistency();
        EXPECT_EQ(damaged.GetSkinWidth(), MeshCollider::kMinSkinWidth) << value;
    }
}

// The stored mass and drags: out of range or not a number, they are repaired on reading.
TEST(PhysicsStoredData, RigidbodyMassAndDragsAreRepairedWhenRead)
{
    struct Case
    {
        float mass, drag, angularDrag;
        float expectedMass, expectedDrag, expectedAngularDrag;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {nan, nan, nan, 1, 0, 0},
        {-3, -1, -2, 1e-7f, 0, 0},
        {1e20f, 2, 0.5f, 1e9f, 2, 0.5f},
    };
    for (const Case& c : cases)
    {
        Unregistered<Rigidbody> body;
        dynamic_array<std::uint8_t> bytes = WriteObjectBytes(body);
        // The game object reference (12 bytes) comes first, then mass, drag and angular drag.
        std::memcpy(&bytes[12], &c.mass, 4);
        std::memcpy(&bytes[16], &c.drag, 4);
        std::memcpy(&bytes[20], &c.angularDrag, 4);
        Unregistered<Rigidbody> target;
        ASSERT_EQ(ReadObjectBytes(target, bytes), bytes.size());
        EXPECT_EQ(target.GetMass(), c.expectedMass);
        EXPECT_EQ(target.GetDrag(), c.expectedDrag);
        EXPECT_EQ(target.GetAngularDrag(), c.expectedAngularDrag);
    }
}
