// Joint data stored in the older layouts reads into the current fields.

#include "Runtime/Physics3D/CharacterJoint.h"
#include "Runtime/Physics3D/ConfigurableJoint.h"
#include "Runtime/Physics3D/ConstantForce.h"
#include "Runtime/Physics3D/Rigidbody.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectTransferRoot.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
template <class T>
class Unregistered : public T
{
public:
    Unregistered() : T(kMemDefault, kCreateObjectDefault) { this->ResetToDefaults(); }
    ~Unregistered() override = default;
};

// The joint head and tail around the fields of a version-1 joint.
struct StoredJointFrame
{
    PPtr<GameObject> gameObject;
    PPtr<Rigidbody> connectedBody;
    Vector3f anchor, axis{1, 0, 0}, connectedAnchor;
    bool autoConfigure = true;
    float breakForce = 1e30f, breakTorque = 1e30f;
    bool enableCollision = false, enablePreprocessing = true;

    template <class TransferFunction>
    void Head(TransferFunction& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(connectedBody, "m_ConnectedBody");
        transfer.Transfer(anchor, "m_Anchor");
        transfer.Transfer(axis, "m_Axis");
        transfer.Transfer(autoConfigure, "m_AutoConfigureConnectedAnchor");
        transfer.Align();
        transfer.Transfer(connectedAnchor, "m_ConnectedAnchor");
    }
    template <class TransferFunction>
    void Tail(TransferFunction& transfer)
    {
        transfer.Transfer(breakForce, "m_BreakForce");
        transfer.Transfer(breakTorque, "m_BreakTorque");
        transfer.Transfer(enableCollision, "m_EnableCollision");
        transfer.Transfer(enablePreprocessing, "m_EnablePreprocessing");
        transfer.Align();
    }
};

struct StoredCharacterJointV1 : StoredJointFrame
{
    static constexpr const char* kClass = "CharacterJoint";
    Vector3f swingAxis{0, 1, 0};
    SoftJointLimitVelta4 low{-30, 0.5f, 5, 1}, high{60, 0, 8, 0.5f}, swing1{20, 0, 2, 2},
        swing2{0, 0, 2, 3};
    bool enableProjection = true;
    float projectionDistance = 0.2f, projectionAngle = 90;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetClassVersion(1);
        Head(transfer);
        transfer.Transfer(swingAxis, "m_SwingAxis");
        transfer.Transfer(low, "m_LowTwistLimit");
        transfer.Transfer(high, "m_HighTwistLimit");
        transfer.Transfer(swing1, "m_Swing1Limit");
        transfer.Transfer(swing2, "m_Swing2Limit");
        transfer.Transfer(enableProjection, "m_EnableProjection");
        transfer.Align();
        transfer.Transfer(projectionDistance, "m_ProjectionDistance");
        transfer.Transfer(projectionAngle, "m_ProjectionAngle");
        Tail(transfer);
    }
};

struct StoredDriveV1
{
    float positionSpring = 4, positionDamper = 1, maximumForce = 7;
    static const char* TypeName() { return "JointDrive"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetClassVersion(1);
        transfer.Transfer(positionSpring, "positionSpring");
        transfer.Transfer(positionDamper, "positionDamper");
        transfer.Transfer(maximumForce, "maximumForce");
    }
};

struct StoredConfigurableJointV1 : StoredJointFrame
{
    static constexpr const char* kClass = "ConfigurableJoint";
    Vector3f secondaryAxis{0, 1, 0};
    std::int32_t motions[6] = {1, 0, 2, 1, 1, 0};
    SoftJointLimitVelta4 linear{0.5f, 0.25f, 3, 4}, lowX{-10, 0, 1, 0}, highX{10, 0, 2, 1},
        y{30, 0, 6, 0}, z{40, 0, 5, 9};
    Vector3f targetPosition, targetVelocity;
    StoredDriveV1 drives[3];
    Quaternionf targetRotation{0, 0, 0, 1};
    Vector3f targetAngularVelocity;
    std::int32_t rotationDriveMode = 1;
    StoredDriveV1 angularDrives[3];
    std::int32_t projectionMode = 1;
    float projectionDistance = 0.1f, projectionAngle = 180;
    bool worldSpace = false, swapBodies = true;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetClassVersion(1);
        Head(transfer);
        transfer.Transfer(secondaryAxis, "m_SecondaryAxis");
        const char* motionNames[6] = {"m_XMotion",        "m_YMotion",        "m_ZMotion",
                                      "m_AngularXMotion", "m_AngularYMotion", "m_AngularZMotion"};
        for (int i = 0; i < 6; ++i)
            transfer.Transfer(motions[i], motionNames[i]);
        transfer.Transfer(linear, "m_LinearLimit");
        transfer.Transfer(lowX, "m_LowAngularXLimit");
        transfer.Transfer(highX, "m_HighAngularXLimit");
        transfer.Transfer(y, "m_AngularYLimit");
        transfer.Transfer(z, "m_AngularZLimit");
        transfer.Transfer(targetPosition, "m_TargetPosition");
        transfer.Transfer(targetVelocity, "m_TargetVelocity");
        transfer.Transfer(drives[0], "m_XDrive");
        transfer.Transfer(drives[1], "m_YDrive");
        transfer.Transfer(drives[2], "m_ZDrive");
        transfer.Transfer(targetRotation, "m_TargetRotation");
        transfer.Transfer(targetAngularVelocity, "m_TargetAngularVelocity");
        transfer.Transfer(rotationDriveMode, "m_RotationDriveMode");
        transfer.Transfer(angularDrives[0], "m_AngularXDrive");
        transfer.Transfer(angularDrives[1], "m_AngularYZDrive");
        transfer.Transfer(angularDrives[2], "m_SlerpDrive");
        transfer.Transfer(projectionMode, "m_ProjectionMode");
        transfer.Transfer(projectionDistance, "m_ProjectionDistance");
        transfer.Transfer(projectionAngle, "m_ProjectionAngle");
        transfer.Transfer(worldSpace, "m_ConfiguredInWorldSpace");
        transfer.Transfer(swapBodies, "m_SwapBodies");
        transfer.Align();
    }
};

} // namespace

// Each old limit carried its own spring: the pair's larger spring and damper become the shared
// limit spring, the limits keep their value and bounciness and get no contact distance.
TEST(JointStoredData, OldCharacterJointLimitsShareTheirLargerSprings)
{
    StoredCharacterJointV1 stored;
    Unregistered<Velta::CharacterJoint> joint;
    SafeReadStored(stored, joint);
    EXPECT_EQ(joint.GetLowTwistLimit().limit, -30);
    EXPECT_EQ(joint.GetLowTwistLimit().bounciness, 0.5f);
    EXPECT_EQ(joint.GetLowTwistLimit().contactDistance, 0);
    EXPECT_EQ(joint.GetHighTwistLimit().limit, 60);
    EXPECT_EQ(joint.GetTwistLimitSpring().spring, 8);
    EXPECT_EQ(joint.GetTwistLimitSpring().damper, 1);
    EXPECT_EQ(joint.GetSwing1Limit().limit, 20);
    EXPECT_EQ(joint.GetSwing2Limit().limit, 0);
    EXPECT_EQ(joint.GetSwingLimitSpring().spring, 2);
    EXPECT_EQ(joint.GetSwingLimitSpring().damper, 3);
    EXPECT_EQ(joint.GetProjectionAngle(), 90);
}

TEST(JointStoredData, OldConfigurableJointLimitsAndDrivesAreConverted)
{
    StoredConfigurableJointV1 stored;
    Unregistered<Velta::ConfigurableJoint> joint;
    SafeReadStored(stored, joint);
    EXPECT_EQ(joint.m_LinearLimit.limit, 0.5f);
    EXPECT_EQ(joint.m_LinearLimit.bounciness, 0.25f);
    EXPECT_EQ(joint.m_LinearLimitSpring.spring, 3);
    EXPECT_EQ(joint.m_LinearLimitSpring.damper, 4);
    EXPECT_EQ(joint.m_AngularXLimitSpring.spring, 2);
    EXPECT_EQ(joint.m_AngularXLimitSpring.damper, 1);
    EXPECT_EQ(joint.m_AngularYZLimitSpring.spring, 6);
    EXPECT_EQ(joint.m_AngularYZLimitSpring.damper, 9);
    EXPECT_EQ(joint.m_AngularZLimit.limit, 40);
    EXPECT_EQ(joint.m_XMotion, 1);
    EXPECT_EQ(joint.m_AngularZMotion, 0);
    // Drives stored before the force limit existed drive without one.
    EXPECT_EQ(joint.m_XDrive.positionSpring, 4);
    EXPECT_EQ(joint.m_XDrive.maximumForce, 3.4028235e38f);
    EXPECT_EQ(joint.m_SlerpDrive.maximumForce, 3.4028235e38f);
    EXPECT_EQ(joint.m_RotationDriveMode, 1);
    EXPECT_TRUE(joint.m_SwapBodies);
}

// The current layout round-trips through a type tree of its own.
TEST(JointStoredData, CurrentLayoutReadsBackThroughItsTree)
{
    Unregistered<Velta::ConfigurableJoint> source;
    source.m_XDrive = {1, 2, 3};
    source.m_LinearLimit = {0.7f, 0.1f, 0.2f};
    source.m_AngularYLimit = {33, 0, 0};
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0, nullptr, 0);
    BuildTypeTreeUnderRoot(source, build);
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(source);
    Unregistered<Velta::ConfigurableJoint> copy;
    SafeReadObjectBytes(copy, tree, bytes);
    EXPECT_EQ(copy.m_XDrive.maximumForce, 3);
    EXPECT_EQ(copy.m_LinearLimit.contactDistance, 0.2f);
    EXPECT_EQ(copy.m_AngularYLimit.limit, 33);
}
