#pragma once

#include "Runtime/Animation/AvatarBuilder.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/Transform/Transform.h"

#include <string>
#include <utility>
#include <vector>

// A plain joint hierarchy whose game objects carry the human bone names; leg and arm scale the
// limbs, so that a second character has other proportions. The character faces +z.
struct HumanoidJoint
{
    const char* name;
    const char* parent;
    float x, y, z;
};

inline std::vector<HumanoidJoint> HumanoidJoints(float leg, float arm)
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

// The joints below root, each an active game object named after its bone.
inline void MakeHumanoidJoints(GameObject& root, float leg = 1.0f, float arm = 1.0f)
{
    std::vector<std::pair<std::string, GameObject*>> made;
    for (const HumanoidJoint& joint : HumanoidJoints(leg, arm))
    {
        GameObject* parent = &root;
        for (const auto& [jointName, object] : made)
            if (jointName == joint.parent)
                parent = object;
        GameObject* child = CreateGameObjectWithHideFlags(joint.name, false, 0, "Transform", nullptr, nullptr);
        child->Activate();
        auto& transform = *static_cast<Transform*>(child->QueryTransform());
        transform.SetParent(static_cast<Transform*>(parent->QueryTransform()), Transform::kLocalValuesStay);
        transform.SetLocalPosition(Vector3f(joint.x, joint.y, joint.z));
        made.emplace_back(joint.name, child);
    }
}

// Every joint mapped to the human bone of its name.
inline HumanDescription HumanoidJointsDescription()
{
    HumanDescription description;
    for (const HumanoidJoint& joint : HumanoidJoints(1, 1))
        description.bones.push_back({joint.name, joint.name});
    return description;
}
