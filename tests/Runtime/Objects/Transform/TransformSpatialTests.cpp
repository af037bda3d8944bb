#include "TransformTestFixture.h"

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"

#include <cmath>

namespace
{
using TransformSpatialTest = TransformTest;

const float kHalfSqrt2 = std::sqrt(0.5f);
const Quaternionf kYaw90(0.0f, kHalfSqrt2, 0.0f, kHalfSqrt2);

// A chain with rotations and non-uniform scales for the round-trip checks.
struct Chain
{
    Transform* root;
    Transform* middle;
    Transform* leaf;
};

class SpatialChainTest : public TransformTest
{
protected:
    Chain MakeChain()
    {
        Chain chain;
        chain.root = MakeNode("Root");
        chain.middle = MakeNode("Middle", chain.root);
        chain.leaf = MakeNode("Leaf", chain.middle);
        chain.root->SetLocalPositionRotationScale(
            Vector3f(1, 2, 3), Normalize(Quaternionf(0.1f, 0.7f, -0.2f, 0.6f)), Vector3f(2, 2, 2));
        chain.middle->SetLocalPositionRotationScale(Vector3f(-4, 0.5f, 2),
                                                    Normalize(Quaternionf(0.3f, -0.1f, 0.5f, 0.8f)),
                                                    Vector3f(1, 3, 0.5f));
        chain.leaf->SetLocalPositionRotationScale(Vector3f(0.25f, -1, 6),
                                                  Normalize(Quaternionf(-0.4f, 0.2f, 0.1f, 0.9f)),
                                                  Vector3f(0.5f, 0.5f, 0.5f));
        return chain;
    }
};

TEST_F(TransformSpatialTest, ChildOfRotatedScaledParent)
{
    Transform* parent = MakeNode("P");
    Transform* child = MakeNode("C", parent);
    parent->SetLocalPosition(Vector3f(10, 0, 0));
    parent->SetLocalRotation(kYaw90);
    parent->SetLocalScale(Vector3f(2, 2, 2));
    child->SetLocalPosition(Vector3f(1, 0, 0));

    ExpectNear(child->WorldPosition(), Vector3f(10, 0, -2));
    ExpectNear(child->WorldRotation(), kYaw90);
    ExpectNear(child->LossyWorldScale(), Vector3f(2, 2, 2));
    ExpectNear(child->TransformPointToWorld(Vector3f(0, 1, 0)), Vector3f(10, 2, -2));
    ExpectNear(child->TransformVectorToWorld(Vector3f(1, 0, 0)), Vector3f(0, 0, -2));
    ExpectNear(child->TransformDirectionToWorld(Vector3f(1, 0, 0)), Vector3f(0, 0, -1));
    ExpectNear(child->LocalToWorldMatrix().GetPosition(), Vector3f(10, 0, -2));
}

TEST_F(SpatialChainTest, InverseOperationsUndoForwardOnes)
{
    const Chain chain = MakeChain();
    const Transform* leaf = chain.leaf;
    const Vector3f point(0.3f, -2.0f, 5.0f);

    ExpectNear(leaf->InverseTransformPointFromWorld(leaf->TransformPointToWorld(point)), point,
               1e-4f);
    ExpectNear(leaf->InverseTransformDirectionFromWorld(leaf->TransformDirectionToWorld(point)),
               point, 1e-4f);
    const Matrix4x4f product = leaf->WorldToLocalMatrix() * leaf->LocalToWorldMatrix();
    EXPECT_TRUE(product.CompareApproximately(Matrix4x4f::identity, 1e-4f));
    const Matrix4x4f rigid = leaf->WorldToLocalMatrixNoScale() * leaf->LocalToWorldMatrixNoScale();
    EXPECT_TRUE(rigid.CompareApproximately(Matrix4x4f::identity, 1e-4f));
    ExpectNear(leaf->LocalToWorldMatrix().MultiplyPoint3(Vector3f::zero), leaf->WorldPosition(),
               1e-4f);

    Vector3f position;
    Quaternionf rotation;
    leaf->WorldPositionAndRotation(position, rotation);
    ExpectNear(position, leaf->WorldPosition());
    ExpectNear(rotation, leaf->WorldRotation());
}

TEST_F(TransformSpatialTest, NegativeScaleMirrorsChildRotationAndDirections)
{
    Transform* parent = MakeNode("P");
    Transform* child = MakeNode("C", parent);
    parent->SetLocalScale(Vector3f(-1, 1, 1));
    const Quaternionf local = Normalize(Quaternionf(0.2f, 0.3f, 0.4f, 0.8f));
    child->SetLocalRotation(local);

    // sx·sy·sz parity: x keeps, y and z flip sign.
    ExpectNear(child->WorldRotation(), Quaternionf(local.x, -local.y, -local.z, local.w));
    child->SetLocalRotation(Quaternionf::identity);
    ExpectNear(child->TransformDirectionToWorld(Vector3f(1, 0, 0)), Vector3f(-1, 0, 0));
    ExpectNear(child->InverseTransformDirectionFromWorld(Vector3f(-1, 0, 0)), Vector3f(1, 0, 0));
}

TEST_F(TransformSpatialTest, ZeroScaleGivesFiniteInverse)
{
    Transform* t = MakeNode("T");
    t->SetLocalScale(Vector3f(0, 1, 1));
    const Matrix4x4f inverse = t->WorldToLocalMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(inverse[i]));
    EXPECT_FLOAT_EQ(inverse(0, 0), 1.0f);
}

TEST_F(TransformSpatialTest, ScaleTypes)
{
    struct Case
    {
        Vector3f scale;
        std::uint32_t type;
    };
    const Case cases[] = {
        {Vector3f(1, 1, 1.00005f), 0}, {Vector3f(2, 2, 2), 1},   {Vector3f(1, 2, 1), 2},
        {Vector3f(-1, 1, 1), 6},       {Vector3f(-1, -1, 1), 2}, {Vector3f(-0.0f, 1, 1), 6},
    };
    Transform* t = MakeNode("T");
    for (const Case& c : cases)
    {
        t->SetLocalScale(c.scale);
        EXPECT_EQ(t->GetHierarchy()->transformTypes[t->GetNodeIndex()], c.type)
            << c.scale.x << " " << c.scale.y << " " << c.scale.z;
    }
}

TEST_F(TransformSpatialTest, OddNegativeParityAcrossAncestors)
{
    Transform* parent = MakeNode("P");
    Transform* child = MakeNode("C", parent);
    parent->SetLocalScale(Vector3f(-1, 1, 1));
    child->SetLocalScale(Vector3f(-1, 1, 1));
    EXPECT_EQ(child->WorldTransformType(), 2u);
    child->SetLocalScale(Vector3f(2, 2, 2));
    EXPECT_EQ(child->WorldTransformType(), 6u);
}

TEST_F(TransformSpatialTest, SettersStoreNormalisedValuesAndSkipEqualOnes)
{
    Transform* t = MakeNode("T", nullptr, true);
    t->SetLocalRotation(Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(t->LocalRotation(), Quaternionf::identity);
    t->SetLocalRotation(Quaternionf(0, 0, 0, 2));
    EXPECT_EQ(t->LocalRotation(), Quaternionf::identity);
    EXPECT_TRUE(TransformEvents().empty());

    t->SetLocalPosition(Vector3f(1, 2, 3));
    t->SetLocalPosition(Vector3f(1, 2, 3));
    EXPECT_EQ(TransformEvents(), (std::vector<std::string>{"T:changed:1"}));
}

TEST_F(TransformSpatialTest, CombinedSetterFlags)
{
    Transform* t = MakeNode("T", nullptr, true);
    t->SetLocalPositionRotationScale(Vector3f(1, 0, 0), Quaternionf::identity, Vector3f::one);
    t->SetLocalPositionRotationScale(Vector3f(1, 0, 0), Quaternionf::identity, Vector3f(2, 1, 1));
    t->SetLocalPositionRotationScale(Vector3f(1, 0, 0), Quaternionf::identity, Vector3f(2, 1, 1));
    t->SetLocalScale(Vector3f(3, 3, 3));
    EXPECT_EQ(TransformEvents(),
              (std::vector<std::string>{"T:changed:3", "T:changed:11", "T:changed:11"}));
}

TEST_F(TransformSpatialTest, WorldSettersConvertThroughParent)
{
    Transform* parent = MakeNode("P");
    Transform* child = MakeNode("C", parent);
    parent->SetLocalPositionRotationScale(Vector3f(10, 0, 0), kYaw90, Vector3f(2, 2, 2));

    child->SetWorldPosition(Vector3f(10, 0, -2));
    ExpectNear(child->LocalPosition(), Vector3f(1, 0, 0));
    child->SetWorldRotation(Quaternionf::identity);
    ExpectNear(child->WorldRotation(), Quaternionf::identity);
    child->SetWorldPositionAndRotation(Vector3f(12, 0, 0), kYaw90);
    ExpectNear(child->WorldPosition(), Vector3f(12, 0, 0));
    ExpectNear(child->LocalRotation(), Quaternionf::identity);

    child->MoveLocalPointToWorld(Vector3f(0, 5, 0), Vector3f(0, 0, 0));
    ExpectNear(child->WorldPosition(), Vector3f(0, 5, 0));
}

TEST_F(TransformSpatialTest, EulerAnglesMatchAxisRotations)
{
    Transform* t = MakeNode("T");
    // The script order (Z, then X, then Y) of a single angle is that axis's rotation.
    struct Case
    {
        Vector3f degrees;
        Quaternionf expected;
    };
    const float s = std::sin(0.25f), c = std::cos(0.25f); // half of 0.5 rad
    const float degrees = 0.5f * 180.0f / 3.14159265358979f;
    const Case cases[] = {
        {Vector3f(degrees, 0, 0), Quaternionf(s, 0, 0, c)},
        {Vector3f(0, degrees, 0), Quaternionf(0, s, 0, c)},
        {Vector3f(0, 0, degrees), Quaternionf(0, 0, s, c)},
        {Vector3f(0, 90, 0), kYaw90},
        {Vector3f(0, 0, 0), Quaternionf::identity},
    };
    for (int order = 0; order < 6; ++order)
        for (const Case& k : cases)
        {
            t->SetLocalEulerAngles(k.degrees, order);
            ExpectNear(t->LocalRotation(), k.expected, 1e-5f);
        }
}

TEST_F(TransformSpatialTest, WorldPoseKeepsPoseUnderNewParent)
{
    Transform* parent = MakeNode("P");
    Transform* t = MakeNode("T");
    parent->SetLocalPositionRotationScale(Vector3f(3, 0, 1), kYaw90, Vector3f(2, 2, 2));
    t->SetLocalPositionRotationScale(Vector3f(1, 2, 3), Quaternionf::identity, Vector3f(4, 4, 4));
    ASSERT_TRUE(t->SetParent(parent, Transform::kLocalValuesStay));
    // Now pretend the old pose was the world pose of an unparented object.
    EXPECT_TRUE(TransformHierarchy::SetWorldPose(*t->GetHierarchy(), t->GetNodeIndex(),
                                                 Vector3f(1, 2, 3), Quaternionf::identity,
                                                 Matrix3x3f(4, 0, 0, 0, 4, 0, 0, 0, 4)));
    ExpectNear(t->WorldPosition(), Vector3f(1, 2, 3), 1e-4f);
    ExpectNear(t->WorldRotation(), Quaternionf::identity);
    ExpectNear(t->LossyWorldScale(), Vector3f(4, 4, 4), 1e-4f);
    ExpectNear(t->LocalScale(), Vector3f(2, 2, 2), 1e-4f);
}

TEST_F(TransformSpatialTest, DeferredWritesWaitForFlush)
{
    Transform* parent = MakeNode("P", nullptr, true);
    Transform* child = MakeNode("C", parent, true);
    parent->SetLocalPositionDeferred(Vector3f(1, 0, 0));
    child->SetLocalScaleDeferred(Vector3f(2, 2, 2));
    EXPECT_TRUE(TransformEvents().empty());
    EXPECT_EQ(child->GetHierarchy()->transformTypes[child->GetNodeIndex()], 1u);

    parent->FlushPendingChanges(Transform::kCallerFlushFlag);
    // The child had pending flags of its own: no "through an ancestor" bit.
    EXPECT_EQ(TransformEvents(), (std::vector<std::string>{"P:changed:65", "C:changed:73"}));
    TransformEvents().clear();
    parent->FlushPendingChanges();
    EXPECT_TRUE(TransformEvents().empty());
}
} // namespace
