#pragma once

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AvatarBuilder.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Director/DirectorManager.h"
#include "tests/Runtime/Animation/Animator/AnimatorControllerFixture.h"

#include <string>
#include <vector>

// A humanoid character "hero": an Animator on the root, a plain joint hierarchy whose game
// objects carry the human bone names, and helpers for its avatar and muscle clips. legLength
// and armLength scale the limbs, so that a second character has other proportions.
class HumanoidTest : public AnimatorControllerTest
{
protected:
    struct Joint
    {
        const char* name;
        const char* parent;
        float x, y, z;
    };

    void TearDown() override
    {
        for (GameObject* gameObject : m_Objects)
            DestroyGameObjectHierarchy(*gameObject);
        m_Objects.clear();
        GetDirectorManager().ProcessGraphOperations();
        DestroyDirectorManagerInstance();
        AnimatorControllerTest::TearDown();
    }

    static std::vector<Joint> Joints(float leg, float arm)
    {
        return {
            {"Hips", "", 0, 0.9f * leg + 0.1f, 0},
            {"LeftUpperLeg", "Hips", -0.1f, 0, 0},
            {"LeftLowerLeg", "LeftUpperLeg", 0, -0.45f * leg, 0},
            {"LeftFoot", "LeftLowerLeg", 0, -0.45f * leg, 0},
            {"LeftToes", "LeftFoot", 0, -0.05f, 0.1f},
            {"RightUpperLeg", "Hips", 0.1f, 0, 0},
            {"RightLowerLeg", "RightUpperLeg", 0, -0.45f * leg, 0},
            {"RightFoot", "RightLowerLeg", 0, -0.45f * leg, 0},
            {"RightToes", "RightFoot", 0, -0.05f, 0.1f},
            {"Spine", "Hips", 0, 0.1f, 0},
            {"Chest", "Spine", 0, 0.15f, 0},
            {"Neck", "Chest", 0, 0.25f, 0},
            {"Head", "Neck", 0, 0.1f, 0},
            {"LeftShoulder", "Chest", -0.05f, 0.2f, 0},
            {"LeftUpperArm", "LeftShoulder", -0.1f, 0, 0},
            {"LeftLowerArm", "LeftUpperArm", -0.25f * arm, 0, 0},
            {"LeftHand", "LeftLowerArm", -0.25f * arm, 0, 0},
            {"RightShoulder", "Chest", 0.05f, 0.2f, 0},
            {"RightUpperArm", "RightShoulder", 0.1f, 0, 0},
            {"RightLowerArm", "RightUpperArm", 0.25f * arm, 0, 0},
            {"RightHand", "RightLowerArm", 0.25f * arm, 0, 0},
        };
    }

    // The character's root game object, with an Animator.
    GameObject& MakeCharacter(const char* name, float leg = 1.0f, float arm = 1.0f)
    {
        GameObject* root = CreateGameObjectWithHideFlags(name, false, 0, "Transform", "Animator", nullptr);
        root->Activate();
        m_Objects.push_back(root);
        std::vector<std::pair<std::string, GameObject*>> made;
        for (const Joint& joint : Joints(leg, arm))
        {
            GameObject* parent = root;
            for (const auto& [jointName, object] : made)
                if (jointName == joint.parent)
                    parent = object;
            GameObject& child = MakeChild(*parent, joint.name);
            TransformOf(child).SetLocalPosition(Vector3f(joint.x, joint.y, joint.z));
            made.emplace_back(joint.name, &child);
        }
        return *root;
    }

    static HumanDescription Description()
    {
        HumanDescription description;
        for (const Joint& joint : Joints(1, 1))
            description.bones.push_back({joint.name, joint.name});
        return description;
    }

    Avatar& MakeAvatar(GameObject& character, const HumanDescription& description)
    {
        Avatar& avatar = MakeAsset<Avatar>("avatar");
        std::string error;
        EXPECT_TRUE(BuildAvatar(avatar, TransformOf(character), &description, error)) << error;
        return avatar;
    }

    // A float curve of the clip on a muscle value of the Animator.
    static void AddMuscle(AnimationClip& clip, const char* name, AnimationCurve curve)
    {
        AddClassCurve(clip, Animator::s_TypeRecord, name, std::move(curve));
    }
    static AnimationCurve Constant(float value) { return ScalarLine(value, value, 1.0f); }

    // The transform of the character named so (depth first).
    static Transform& Bone(GameObject& character, const char* name)
    {
        std::vector<Transform*> stack{&TransformOf(character)};
        while (!stack.empty())
        {
            Transform* at = stack.back();
            stack.pop_back();
            if (std::string(at->GetGameObject()->GetName()) == name)
                return *at;
            for (std::size_t c = 0; c < at->GetChildCount(); ++c)
                stack.push_back(at->GetChild(c));
        }
        ADD_FAILURE() << "no bone " << name;
        return TransformOf(character);
    }

    void Frame(float delta)
    {
        DirectorManager& manager = GetDirectorManager();
        manager.UpdateFrameTime(delta, delta);
        manager.ProcessGraphOperations();
        manager.RunUpdatePhase(2);
        manager.RunUpdatePhase(5);
    }
};
