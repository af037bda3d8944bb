#pragma once

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AvatarBuilder.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Director/DirectorManager.h"
#include "tests/Runtime/Animation/Animator/AnimatorControllerFixture.h"
#include "tests/Runtime/Animation/Humanoid/HumanoidJoints.h"

#include <string>
#include <vector>

// Humanoid characters: an Animator on the root over the joints of HumanoidJoints.h, and
// helpers for their avatars and muscle clips.
class HumanoidTest : public AnimatorControllerTest
{
protected:
    void TearDown() override
    {
        for (GameObject* gameObject : m_Objects)
            DestroyGameObjectHierarchy(*gameObject);
        m_Objects.clear();
        GetDirectorManager().ProcessGraphOperations();
        DestroyDirectorManagerInstance();
        AnimatorControllerTest::TearDown();
    }

    // The character's root game object, with an Animator.
    GameObject& MakeCharacter(const char* name, float leg = 1.0f, float arm = 1.0f)
    {
        GameObject* root = CreateGameObjectWithHideFlags(name, false, 0, "Transform", "Animator", nullptr);
        root->Activate();
        m_Objects.push_back(root);
        MakeHumanoidJoints(*root, leg, arm);
        return *root;
    }

    static HumanDescription Description() { return HumanoidJointsDescription(); }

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
