// Stored values of the 2D classes out of range or not finite are repaired after loading, and
// older layouts are upgraded.

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Physics2D/CompositeCollider2D.h"
#include "Runtime/Physics2D/ConstantForce2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/PrimitiveColliders2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/SliderJoint2D.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace
{
template <class T>
class Unregistered : public T
{
public:
    Unregistered() : T(kMemDefault, kCreateObjectDefault) { this->ResetToDefaults(); }
    ~Unregistered() override = default;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

template <class T, class Value>
void Store(dynamic_array<std::uint8_t>& bytes, std::size_t offset, Value value)
{
    ASSERT_LE(offset + sizeof(Value), bytes.size());
    std::memcpy(&bytes[offset], &value, sizeof(Value));
}
} // namespace

// The settings' iteration counts and tuning values: stored bytes after the gravity (8) and the
// default material reference (12).
TEST(Physics2DStoredData, SettingsTuningValuesAreClampedWhenLoaded)
{
    Unregistered<Physics2DSettings> settings;
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(settings);
    float gravityY = 0;
    std::memcpy(&gravityY, &bytes[4], 4);
    ASSERT_EQ(gravityY, -9.81f) << "the layout starts with the gravity";
    Store<Physics2DSettings>(bytes, 20, std::int32_t{0}); // velocity iterations
    Store<Physics2DSettings>(bytes, 56, 0.0f);            // time to sleep
    Store<Physics2DSettings>(bytes, 68, 5.0f);            // default contact offset
    Unregistered<Physics2DSettings> target;
    ASSERT_EQ(ReadObjectBytes(target, bytes), bytes.size());
    target.CheckConsistency();
    EXPECT_EQ(target.GetVelocityIterations(), 1);
    EXPECT_EQ(target.GetTimeToSleep(), 1e-4f);
    EXPECT_EQ(target.GetDefaultContactOffset(), 1.0f);
    EXPECT_EQ(target.GetLayerCollisionMatrix().size(), 32u);
}

TEST(Physics2DStoredData, LayerTestOutsideTheMatrixLogsAndCollides)
{
    Unregistered<Physics2DSettings> settings;
    ScopedLogCapture capture;
    EXPECT_FALSE(settings.GetIgnoreLayerCollision(3, 32));
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Entries()[0].message,
              "Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31");
    settings.SetIgnoreLayerCollision(3, 5, true);
    EXPECT_TRUE(settings.GetIgnoreLayerCollision(3, 5));
    EXPECT_TRUE(settings.GetIgnoreLayerCollision(5, 3));
    EXPECT_FALSE(settings.GetIgnoreLayerCollision(3, 4));
}

TEST(Physics2DStoredData, ComponentValuesAreRepairedWhenLoaded)
{
    {
        Unregistered<Rigidbody2D> body;
        dynamic_array<std::uint8_t> bytes = WriteObjectBytes(body);
        // The game object reference (12 bytes), the body type, three flags and padding (8).
        Store<Rigidbody2D>(bytes, 12, std::int32_t{3});
        Store<Rigidbody2D>(bytes, 20, -5.0f); // mass
        Store<Rigidbody2D>(bytes, 24, kNaN);  // linear drag
        Unregistered<Rigidbody2D> target;
        ASSERT_EQ(ReadObjectBytes(target, bytes), bytes.size());
        target.CheckConsistency();
        EXPECT_EQ(target.GetBodyType(), 3) << "kept, behaves as static";
        EXPECT_EQ(target.GetMass(), 1e-4f);
        EXPECT_EQ(target.GetLinearDrag(), 0);
    }
    {
        Unregistered<PhysicsMaterial2D> material;
        material.SetFriction(-1);
        material.SetBounciness(250000);
        material.CheckConsistency();
        EXPECT_EQ(material.GetFriction(), 0);
        EXPECT_EQ(material.GetBounciness(), 100000);
    }
    {
        Unregistered<ConstantForce2D> force;
        force.m_Force = Vector2f(kNaN, 3);
        force.m_Torque = kNaN;
        force.CheckConsistency();
        EXPECT_EQ(force.m_Force.y, 0);
        EXPECT_EQ(force.m_Torque, 0);
    }
    {
        Unregistered<CapsuleCollider2D> capsule;
        dynamic_array<std::uint8_t> bytes = WriteObjectBytes(capsule);
        Store<CapsuleCollider2D>(bytes, bytes.size() - 4, std::int32_t{7});
        Unregistered<CapsuleCollider2D> target;
        ASSERT_EQ(ReadObjectBytes(target, bytes), bytes.size());
        target.CheckConsistency();
        EXPECT_EQ(target.GetDirection(), kCapsuleVertical);
    }
}

namespace
{
// The slider's fields as an older version stored them.
struct FormerSliderLayout
{
    std::int32_t version = 4;
    bool autoConfigureAngle = true;
    float angle = 90;
    JointMotor2D motor;

    static const char* TypeName() { return "SliderJoint2D"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetClassVersion(version);
        transfer.Transfer(autoConfigureAngle, "m_AutoConfigureAngle");
        transfer.Align();
        transfer.Transfer(angle, "m_Angle");
        transfer.Transfer(motor, "m_Motor");
    }
};

void ReadThroughTypeTree(FormerSliderLayout& stored, SliderJoint2D& loaded)
{
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0, nullptr, 0);
        build.Transfer(stored, "Base");
    }
    dynamic_array<std::uint8_t> bytes(kMemTest);
    {
        MemoryCacheWriter writer(bytes);
        StreamWriteTransfer write(0);
        write.GetCachedWriter().InitWrite(writer);
        write.Transfer(stored, "Base");
        ASSERT_TRUE(write.GetCachedWriter().CompleteWriting());
    }
    MemoryCacheReader reader(bytes);
    TypeTreeSafeReadTransfer read;
    read.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemBaseObject).InitRead(reader, 0, bytes.size());
    ASSERT_NE(read.BeginNode("Base", "SliderJoint2D", nullptr, 0), 0);
    loaded.TransferSafeRead(read);
    read.EndNode();
    read.GetCachedReader().EndRead();
}
} // namespace

// Version 1 measured the angle from the vertical; versions 2 and 3 kept the motor speed in
// degrees and had no automatic angle.
TEST(Physics2DStoredData, OlderSliderDataIsUpgraded)
{
    struct Case
    {
        std::int32_t version;
        float angle;
        float speed;
        bool autoAngle;
    };
    const Case cases[] = {
        {1, 0, 180, true},
        {2, 90, 180 * 0.017453292f, false},
        {3, 90, 180 * 0.017453292f, false},
        {4, 90, 180, true},
    };
    for (const Case& c : cases)
    {
        FormerSliderLayout stored;
        stored.version = c.version;
        stored.motor.m_MotorSpeed = 180;
        Unregistered<SliderJoint2D> loaded;
        ReadThroughTypeTree(stored, loaded);
        EXPECT_FLOAT_EQ(loaded.GetAngle(), c.angle) << c.version;
        EXPECT_FLOAT_EQ(loaded.GetMotor().m_MotorSpeed, c.speed) << c.version;
        EXPECT_EQ(loaded.GetAutoConfigureAngle(), c.autoAngle) << c.version;
    }
}

// A composite's stored settings out of range are repaired; the stored tail is the geometry and
// generation types, the edge radius, the member records, the outline and the vertex distance.
TEST(Physics2DStoredData, CompositeSettingsAreRepairedWhenLoaded)
{
    Unregistered<CompositeCollider2D> composite;
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(composite);
    const std::size_t end = bytes.size();
    Store<CompositeCollider2D>(bytes, end - 24, std::int32_t{7});  // geometry type
    Store<CompositeCollider2D>(bytes, end - 20, std::int32_t{-1}); // generation type
    Store<CompositeCollider2D>(bytes, end - 16, kNaN);             // edge radius
    Store<CompositeCollider2D>(bytes, end - 4, 0.0f);              // vertex distance
    Unregistered<CompositeCollider2D> target;
    ASSERT_EQ(ReadObjectBytes(target, bytes), bytes.size());
    target.CheckConsistency();
    EXPECT_EQ(target.GetGeometryType(), kCompositeOutlines);
    EXPECT_EQ(target.GetGenerationType(), kCompositeGenerateAutomatically);
    EXPECT_EQ(target.GetEdgeRadius(), 0);
    EXPECT_EQ(target.GetVertexDistance(), 0.0005f);
}
