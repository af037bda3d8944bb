// The Animator's humanoid pass and the IK goal, hint and look-at calls scripts make in it.

#include "Runtime/Animation/Animator.h"

#include "Runtime/Animation/AnimatorBinding.h"
#include "Runtime/Animation/AnimatorHumanoid.h"
#include "Runtime/Animation/Kinetra/ControllerConstant.h"
#include "Runtime/Animation/Kinetra/HumanPose.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Objects/BuiltinModuleMessages.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/Transform/Transform.h"

#include <algorithm>
#include <cmath>

namespace
{
// The fixed turn between a goal's frame and the rotation scripts see, per goal.
const Quaternionf kGoalFrames[kinetra::kHumanGoalCount] = {
    Quaternionf(0.5f, -0.5f, 0.5f, 0.5f), Quaternionf(0.5f, -0.5f, 0.5f, 0.5f),
    Quaternionf(0.7071068f, 0.0f, 0.7071068f, 0.0f), Quaternionf(0.0f, 0.7071068f, 0.0f, 0.7071068f)};

bool IsGoal(int goal)
{
    return goal >= 0 && goal < kinetra::kHumanGoalCount;
}

bool IsFiniteVector(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool IsFiniteRotation(const Quaternionf& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

float Weight(float weight)
{
    return std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}

Vector3f ToVector(const kinetra::float4& v)
{
    return Vector3f(v.x, v.y, v.z);
}

kinetra::float3 ToFloat3(const Vector3f& v)
{
    return {v.x, v.y, v.z};
}

Quaternionf ToQuaternion(const kinetra::float4& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}

kinetra::float4 ToFloat4(const Quaternionf& q)
{
    return {q.x, q.y, q.z, q.w};
}
} // namespace

void Animator::HumanoidPass(bool withCallbacks)
{
    // Skinning jobs may still read the pose written last.
    CompleteJobFence(m_JobFence);
    AnimatorHumanoid* humanoid = m_Binding != nullptr ? m_Binding->GetHumanoid() : nullptr;
    const kinetra::PlayableEvaluationBuffer* result = humanoid != nullptr ? m_Binding->GetEvaluator().GetResult() : nullptr;
    if (result == nullptr || !humanoid->Retarget(*result, m_Binding->GetEvaluator().GetFootIK()))
        return;
    bool solved = false;
    const kinetra::ControllerConstant* constant = m_Playable != nullptr ? m_Playable->GetConstant() : nullptr;
    const std::uint32_t layers = withCallbacks && constant != nullptr ? constant->m_LayerCount : 0u;
    for (std::uint32_t layer = 0; layer < layers; ++layer)
    {
        const kinetra::LayerConstant* layerConstant = constant->m_LayerArray[layer].Get();
        if (layerConstant == nullptr || !layerConstant->m_IKPass)
            continue;
        if (!IKPass(static_cast<int>(layer), !solved))
            return;
        // A callback may have unbound the animator; its humanoid went with the binding.
        if (m_Binding == nullptr || m_Binding->GetHumanoid() != humanoid)
            return;
        humanoid->SolveIK();
        solved = true;
    }
    if (!solved)
        humanoid->SolveIK();
    humanoid->WriteBones();
}

bool Animator::IKPass(int layer, bool sendBehaviourMessages)
{
    GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr)
        return false;
    m_InIKPass = true;
    if (gameObject->WillHandleMessage(kOnAnimatorIK))
    {
        MessageData data;
        data.SetData(layer, &MessageParameterTypes::Int);
        gameObject->SendMessageToComponents(kOnAnimatorIK, data);
    }
    if (sendBehaviourMessages && m_Playable != nullptr)
    {
        const std::uint32_t blocked = SetImmediateDestroyBlocked(1);
        m_Playable->SendStateMachineBehaviourMessages(kStateIKMessage);
        SetImmediateDestroyBlocked(blocked);
    }
    m_InIKPass = false;
    return true;
}

bool Animator::IsHuman() const
{
    return m_Binding != nullptr && m_Binding->GetHumanoid() != nullptr;
}

float Animator::GetHumanScale() const
{
    return IsHuman() ? m_Binding->GetHumanoid()->GetHumanScale() : 1.0f;
}

kinetra::HumanPose* Animator::WorkingPose() const
{
    AnimatorHumanoid* humanoid = m_Binding != nullptr ? m_Binding->GetHumanoid() : nullptr;
    return humanoid != nullptr && humanoid->IsRetargeted() ? &humanoid->GetWorkingPose() : nullptr;
}

kinetra::HumanPose* Animator::IKPassPose() const
{
    return m_InIKPass ? WorkingPose() : nullptr;
}

Vector3f Animator::GetRootPosition() const
{
    Transform* root = Root();
    return IsBound() && root != nullptr ? root->WorldPosition() : Vector3f(0, 0, 0);
}

Quaternionf Animator::GetRootRotation() const
{
    Transform* root = Root();
    return IsBound() && root != nullptr ? NormalizeSafe(root->WorldRotation()) : Quaternionf(0, 0, 0, 1);
}

Vector3f Animator::GetBodyPosition() const
{
    const kinetra::HumanPose* pose = WorkingPose();
    Transform* root = Root();
    if (pose == nullptr || root == nullptr)
        return Vector3f(0, 0, 0);
    return root->TransformPointToWorld(ToVector(pose->m_RootX.t));
}

Quaternionf Animator::GetBodyRotation() const
{
    const kinetra::HumanPose* pose = WorkingPose();
    Transform* root = Root();
    if (pose == nullptr || root == nullptr)
        return Quaternionf(0, 0, 0, 1);
    return NormalizeSafe(root->WorldRotation() * ToQuaternion(pose->m_RootX.q));
}

void Animator::SetBodyPosition(const Vector3f& position)
{
    kinetra::HumanPose* pose = IKPassPose();
    Transform* root = Root();
    if (pose != nullptr && root != nullptr && IsFiniteVector(position))
        pose->m_RootX.t = ToFloat3(root->InverseTransformPointFromWorld(position));
}

void Animator::SetBodyRotation(const Quaternionf& rotation)
{
    kinetra::HumanPose* pose = IKPassPose();
    Transform* root = Root();
    if (pose != nullptr && root != nullptr && IsFiniteRotation(rotation))
        pose->m_RootX.q = ToFloat4(NormalizeSafe(Inverse(root->WorldRotation()) * rotation));
}

Vector3f Animator::GetIKPosition(int goal) const
{
    const kinetra::HumanPose* pose = WorkingPose();
    Transform* root = Root();
    if (pose == nullptr || root == nullptr || !IsGoal(goal))
        return Vector3f(0, 0, 0);
    return root->TransformPointToWorld(ToVector(pose->m_GoalArray[goal].m_X.t));
}

void Animator::SetIKPosition(int goal, const Vector3f& position)
{
    kinetra::HumanPose* pose = IKPassPose();
    Transform* root = Root();
    if (pose != nullptr && root != nullptr && IsGoal(goal) && IsFiniteVector(position))
        pose->m_GoalArray[goal].m_X.t = ToFloat3(root->InverseTransformPointFromWorld(position));
}

Quaternionf Animator::GetIKRotation(int goal) const
{
    const kinetra::HumanPose* pose = WorkingPose();
    Transform* root = Root();
    if (pose == nullptr || root == nullptr || !IsGoal(goal))
        return Quaternionf(0, 0, 0, 1);
    return NormalizeSafe(root->WorldRotation() * ToQuaternion(pose->m_GoalArray[goal].m_X.q) * kGoalFrames[goal]);
}

void Animator::SetIKRotation(int goal, const Quaternionf& rotation)
{
    kinetra::HumanPose* pose = IKPassPose();
    Transform* root = Root();
    if (pose != nullptr && root != nullptr && IsGoal(goal) && IsFiniteRotation(rotation))
        pose->m_GoalArray[goal].m_X.q =
            ToFloat4(NormalizeSafe(Inverse(root->WorldRotation()) * rotation * Inverse(kGoalFrames[goal])));
}

float Animator::GetIKPositionWeight(int goal) const
{
    const kinetra::HumanPose* pose = WorkingPose();
    return pose != nullptr && IsGoal(goal) ? pose->m_GoalArray[goal].m_WeightT : 0.0f;
}

void Animator::SetIKPositionWeight(int goal, float weight)
{
    if (kinetra::HumanPose* pose = IKPassPose(); pose != nullptr && IsGoal(goal))
        pose->m_GoalArray[goal].m_WeightT = Weight(weight);
}

float Animator::GetIKRotationWeight(int goal) const
{
    const kinetra::HumanPose* pose = WorkingPose();
    return pose != nullptr && IsGoal(goal) ? pose->m_GoalArray[goal].m_WeightR : 0.0f;
}

void Animator::SetIKRotationWeight(int goal, float weight)
{
    if (kinetra::HumanPose* pose = IKPassPose(); pose != nullptr && IsGoal(goal))
        pose->m_GoalArray[goal].m_WeightR = Weight(weight);
}

Vector3f Animator::GetIKHintPosition(int hint) const
{
    const kinetra::HumanPose* pose = WorkingPose();
    Transform* root = Root();
    if (pose == nullptr || root == nullptr || !IsGoal(hint))
        return Vector3f(0, 0, 0);
    return root->TransformPointToWorld(ToVector(pose->m_GoalArray[hint].m_HintT));
}

void Animator::SetIKHintPosition(int hint, const Vector3f& position)
{
    kinetra::HumanPose* pose = IKPassPose();
    Transform* root = Root();
    if (pose != nullptr && root != nullptr && IsGoal(hint) && IsFiniteVector(position))
        pose->m_GoalArray[hint].m_HintT = ToFloat3(root->InverseTransformPointFromWorld(position));
}

float Animator::GetIKHintPositionWeight(int hint) const
{
    const kinetra::HumanPose* pose = WorkingPose();
    return pose != nullptr && IsGoal(hint) ? pose->m_GoalArray[hint].m_HintWeightT : 0.0f;
}

void Animator::SetIKHintPositionWeight(int hint, float weight)
{
    if (kinetra::HumanPose* pose = IKPassPose(); pose != nullptr && IsGoal(hint))
        pose->m_GoalArray[hint].m_HintWeightT = Weight(weight);
}

void Animator::SetLookAtPosition(const Vector3f& position)
{
    kinetra::HumanPose* pose = IKPassPose();
    Transform* root = Root();
    if (pose != nullptr && root != nullptr && IsFiniteVector(position))
        pose->m_LookAtPosition = ToFloat3(root->InverseTransformPointFromWorld(position));
}

void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight)
{
    kinetra::HumanPose* pose = IKPassPose();
    if (pose == nullptr)
        return;
    const float w = Weight(weight);
    pose->m_LookAtWeight = {Weight(clampWeight), w * Weight(bodyWeight), w * Weight(headWeight), w * Weight(eyesWeight)};
}
