#pragma once

#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// A component that records the transform messages it receives as "<name>:<message>[:flags]".
class TransformProbe : public Velta::Component
{
public:
    static TypeRecord s_TypeRecord;

    TransformProbe(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void Deactivate(std::int32_t) override
    {
        if (s_OnDeactivate)
            s_OnDeactivate();
    }
    static void InitializeClass();

    static std::function<void()> s_OnDeactivate;

protected:
    ~TransformProbe() override = default;
};

std::vector<std::string>& TransformEvents();

// A fresh object model with the engine classes, the transform class and the probe.
class TransformTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A game object with a transform under parent (local values kept), optionally probed.
    Transform* MakeNode(const char* name, Transform* parent = nullptr, bool probed = false);
};

inline void ExpectNear(const Vector3f& actual, const Vector3f& expected, float epsilon = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, epsilon);
    EXPECT_NEAR(actual.y, expected.y, epsilon);
    EXPECT_NEAR(actual.z, expected.z, epsilon);
}

inline void ExpectNear(const Quaternionf& actual, const Quaternionf& expected,
                       float epsilon = 1e-5f)
{
    // q and −q are the same rotation.
    const float sign = Dot(actual, expected) < 0.0f ? -1.0f : 1.0f;
    EXPECT_NEAR(actual.x * sign, expected.x, epsilon);
    EXPECT_NEAR(actual.y * sign, expected.y, epsilon);
    EXPECT_NEAR(actual.z * sign, expected.z, epsilon);
    EXPECT_NEAR(actual.w * sign, expected.w, epsilon);
}
