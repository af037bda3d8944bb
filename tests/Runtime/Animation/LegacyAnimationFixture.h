#pragma once

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClassRegistration.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Meshes/MeshClassRegistration.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Meshes/Renderers/RendererClassRegistration.h"
#include "tests/Runtime/Objects/RegisteredClassesStartup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// The engine and animation classes started, and helpers that build clips of straight-line
// curves whose values are known at every time.
class LegacyAnimationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterAllEngineClasses();
        RegisterAnimationClasses();
        if (m_WithRenderers)
        {
            RegisterShaderClasses();
            RegisterMeshClasses();
            RegisterRendererClasses();
        }
        StartRegisteredClasses();
    }
    void TearDown() override
    {
        for (GameObject* gameObject : m_Objects)
            DestroyGameObjectHierarchy(*gameObject);
        for (AnimationClip* clip : m_Clips)
            DeleteObjectAndFree(clip);
        GetMessageHandlerRegistry().Clear();
        GetTypeRegistry()->CleanupAllClasses();
        CleanupObjectModel();
    }

    GameObject& MakeObject(const char* name, bool withAnimation = true)
    {
        GameObject* gameObject = CreateGameObjectWithHideFlags(
            name, false, 0, "Transform", withAnimation ? "Animation" : nullptr, nullptr);
        gameObject->Activate();
        m_Objects.push_back(gameObject);
        return *gameObject;
    }
    // A child of parent, not tracked on its own: it goes with its parent.
    GameObject& MakeChild(GameObject& parent, const char* name)
    {
        GameObject* child =
            CreateGameObjectWithHideFlags(name, false, 0, "Transform", nullptr, nullptr);
        child->Activate();
        TransformOf(*child).SetParent(&TransformOf(parent), Transform::kLocalValuesStay);
        return *child;
    }
    static Transform& TransformOf(GameObject& gameObject)
    {
        return *static_cast<Transform*>(gameObject.QueryTransform());
    }
    static Animation& AnimationOf(GameObject& gameObject)
    {
        return *gameObject.QueryComponent<Animation>();
    }

    AnimationClip& MakeClip(const char* name, bool legacy = true)
    {
        auto* clip = static_cast<AnimationClip*>(
            ProduceObject(AnimationClip::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
        clip->SetName(name);
        clip->SetLegacy(legacy);
        m_Clips.push_back(clip);
        return *clip;
    }

    // A straight line from `from` at time 0 to `to` at time `length`.
    static AnimationCurveVec3 Line(const Vector3f& from, const Vector3f& to, float length)
    {
        const Vector3f slope = (to - from) * (1.0f / length);
        const KeyframeVec3 keys[] = {{0, from, slope, slope}, {length, to, slope, slope}};
        AnimationCurveVec3 curve;
        curve.AssignKeys(keys, keys + 2);
        return curve;
    }
    static AnimationCurve ScalarLine(float from, float to, float length)
    {
        const float slope = (to - from) / length;
        const Keyframe keys[] = {{0, from, slope, slope}, {length, to, slope, slope}};
        AnimationCurve curve;
        curve.AssignKeys(keys, keys + 2);
        return curve;
    }
    static void AddPosition(AnimationClip& clip, const char* path, const Vector3f& from,
                            const Vector3f& to, float length)
    {
        Vector3Curve record;
        record.curve = Line(from, to, length);
        record.path = path;
        clip.GetPositionCurves().push_back(std::move(record));
        clip.ClipWasModified();
    }
    // A float curve on a property of a component class of the animated object itself.
    static void AddClassCurve(AnimationClip& clip, const TypeRecord& classType,
                              const char* attribute, AnimationCurve curve)
    {
        FloatCurve record;
        record.curve = std::move(curve);
        record.attribute = attribute;
        record.classID = &classType;
        clip.GetFloatCurves().push_back(std::move(record));
        clip.ClipWasModified();
    }
    // Euler angles in degrees, turning about y from 0 to `degrees`.
    static void AddYaw(AnimationClip& clip, const char* path, float degrees, float length)
    {
        Vector3Curve record;
        record.curve = Line(Vector3f(0, 0, 0), Vector3f(0, degrees, 0), length);
        record.curve.SetRotationOrder(4);
        record.path = path;
        clip.GetEulerCurves().push_back(std::move(record));
        clip.ClipWasModified();
    }
    static Quaternionf Yaw(float degrees)
    {
        const float half = degrees * 3.14159265f / 360.0f;
        return Quaternionf(0, std::sin(half), 0, std::cos(half));
    }
    static void ExpectRotation(const Quaternionf& actual, const Quaternionf& expected, float tolerance)
    {
        auto length = [](const Quaternionf& q) {
            return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        };
        const float dot = (actual.x * expected.x + actual.y * expected.y + actual.z * expected.z +
                           actual.w * expected.w) /
                          (length(actual) * length(expected));
        EXPECT_NEAR(std::fabs(dot), 1.0f, tolerance);
    }
    static void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance)
    {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
        EXPECT_NEAR(actual.z, expected.z, tolerance);
    }

    // An object whose Animation holds the clips, with states built.
    Animation& Animated(GameObject& gameObject, std::vector<AnimationClip*> clips)
    {
        Animation& animation = AnimationOf(gameObject);
        for (AnimationClip* clip : clips)
            animation.GetClips().push_back(PPtr<AnimationClip>(clip));
        animation.BuildAnimationStates();
        return animation;
    }

    std::vector<GameObject*> m_Objects;
    std::vector<AnimationClip*> m_Clips;
    // Also the shader, mesh and renderer classes (set before SetUp).
    bool m_WithRenderers = false;
};
