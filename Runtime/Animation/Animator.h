#pragma once

#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/PPtr.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

class AnimationClip;
class AnimatorBinding;
class AnimationPlayableOutput;
class Avatar;
class PlayableGraph;
class RendererVisibility;
class RuntimeAnimatorController;
class Transform;
namespace kinetra
{
struct HumanPose;
struct Skeleton;
struct SkeletonPose;
}

// Runs a controller on the hierarchy below its game object: while enabled and active it binds
// the controller's clips to the transforms, owns a playing graph (an animation output over an
// animator controller playable) whose second pass writes the pose back and delivers the state
// machines' messages, and answers the parameter and state queries of its controller.
class Animator : public Behaviour, private StateMachineBehaviourSink
{
public:
    static TypeRecord s_TypeRecord;
    static constexpr int kClassVersion = 3;

    // Delivers one state message to one behaviour object; true when its method completed. The
    // scripting layer installs it; without one, messages go to the listener only.
    using BehaviourCall = bool (*)(std::int32_t behaviourId, Animator& animator, const AnimatorStateInfo& state,
                                   int layer, std::uint32_t message);
    static void SetBehaviourCall(BehaviourCall call);

    // Hears every state message, whether or not a behaviour belongs to the state.
    class MessageListener
    {
    public:
        virtual void OnStateMessage(Animator& animator, const AnimatorStateInfo& state, int layer,
                                    std::uint32_t message) = 0;

    protected:
        ~MessageListener() = default;
    };

    Animator(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ReleaseBeforeDestroy() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Stored settings.
    Avatar* GetAvatar() const;
    void SetAvatar(Avatar* avatar);
    RuntimeAnimatorController* GetRuntimeAnimatorController() const;
    // A controller over the same compiled constant (an override controller of the same base) is
    // swapped in place, keeping the states, times and parameters; any other rebinds from scratch
    // (when the component runs). An override controller without a base is refused with an error.
    void SetRuntimeAnimatorController(RuntimeAnimatorController* controller);
    int GetCullingMode() const { return m_CullingMode; }
    // Mode 0 never culls; while no renderer of the hierarchy is visible, mode 1 evaluates but
    // writes nothing and mode 2 neither evaluates nor writes.
    void SetCullingMode(int mode);
    bool IsVisible() const { return m_Visible; }
    int GetUpdateMode() const { return m_UpdateMode; }
    void SetUpdateMode(int mode);
    bool GetApplyRootMotion() const { return m_ApplyRootMotion; }
    void SetApplyRootMotion(bool apply) { m_ApplyRootMotion = apply; }
    bool GetLinearVelocityBlending() const { return m_LinearVelocityBlending; }
    bool GetHasTransformHierarchy() const { return m_HasTransformHierarchy; }
    // Without a transform hierarchy the bones are only in the evaluated skeleton pose, which
    // skinned renderers read (from the next bind on).
    void SetHasTransformHierarchy(bool has) { m_HasTransformHierarchy = has; }
    // The local skeleton pose an animator without a transform hierarchy evaluated, else its
    // avatar's default pose; false while unbound or without a skeleton (AnimatorSkinning.cpp).
    // Any thread, ordered by the job fence.
    bool GetSkinningPose(const kinetra::Skeleton*& skeleton, const kinetra::SkeletonPose*& pose) const;
    // Jobs that read the evaluated pose; completed before the animator writes it again.
    JobFence& GetJobFence() { return m_JobFence; }
    bool GetAllowConstantClipSamplingOptimization() const { return m_AllowConstantClipSamplingOptimization; }
    bool GetLogWarnings() const { return m_LogWarnings; }
    void SetLogWarnings(bool log) { m_LogWarnings = log; }

    // Binding.
    bool IsBound() const { return m_Playable != nullptr; }
    // Drops the binding and binds again (when the component runs).
    void Rebind();
    AnimatorControllerPlayable* GetControllerPlayable() const { return m_Playable; }
    PlayableGraph* GetGraph() const { return m_Graph; }
    // Advances the state machines by deltaTime and writes the pose at once, outside the
    // director's phases.
    void Update(float deltaTime);

    // Parameters: the status bits of the controller playable, kParameterNoBoundOutput without
    // a binding. A name or hash that fails is reported once per cause.
    std::uint32_t SetFloat(const std::string& name, float value);
    // By id, the float set last is stored at once (the animator holds the playable's last
    // float, null without a playable).
    std::uint32_t SetFloat(std::uint32_t id, float value)
    {
        if (id == m_LastFloat.id && m_LastFloat.cell != nullptr)
        {
            *m_LastFloat.cell = value;
            return kParameterOk;
        }
        return SetFloatSearching(id, value);
    }
    // The same store of the float set last, and nothing else: false when the id is not the one
    // set last (then nothing is stored and nothing reported).
    bool StoreLastFloat(std::uint32_t id, float value)
    {
        if (id != m_LastFloat.id || m_LastFloat.cell == nullptr)
            return false;
        *m_LastFloat.cell = value;
        return true;
    }
    std::uint32_t GetFloat(const std::string& name, float& value);
    std::uint32_t GetFloat(std::uint32_t id, float& value);
    std::uint32_t SetInteger(const std::string& name, std::int32_t value);
    std::uint32_t SetInteger(std::uint32_t id, std::int32_t value);
    std::uint32_t GetInteger(const std::string& name, std::int32_t& value);
    std::uint32_t GetInteger(std::uint32_t id, std::int32_t& value);
    std::uint32_t SetBool(const std::string& name, bool value);
    std::uint32_t SetBool(std::uint32_t id, bool value);
    std::uint32_t GetBool(const std::string& name, bool& value);
    std::uint32_t GetBool(std::uint32_t id, bool& value);
    std::uint32_t SetTrigger(const std::string& name);
    std::uint32_t SetTrigger(std::uint32_t id);
    std::uint32_t ResetTrigger(const std::string& name);
    std::uint32_t ResetTrigger(std::uint32_t id);
    bool IsParameterControlledByCurve(const std::string& name);
    int GetParameterCount() const;
    std::vector<AnimatorParameterInfo> GetParameters() const;

    // Layers and states; false or empty without a binding or for a bad layer.
    int GetLayerCount() const;
    std::string GetLayerName(int layer) const;
    int GetLayerIndex(const std::string& name) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);
    bool GetCurrentAnimatorStateInfo(int layer, AnimatorStateInfo& info) const;
    bool GetNextAnimatorStateInfo(int layer, AnimatorStateInfo& info) const;
    bool GetAnimatorTransitionInfo(int layer, AnimatorTransitionInfo& info) const;
    bool IsInTransition(int layer) const;
    bool HasState(int layer, std::uint32_t stateId) const;
    std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer) const;
    std::vector<AnimatorClipInfo> GetNextAnimatorClipInfo(int layer) const;

    // State requests, applied at the next state machine step. Layer -1 is the first layer that
    // has the state; a normalized (or fixed) start of -infinity keeps the default.
    void Play(const std::string& state, int layer = -1, float normalizedTime = kDefaultStart);
    void Play(std::uint32_t stateId, int layer = -1, float normalizedTime = kDefaultStart);
    void PlayInFixedTime(std::uint32_t stateId, int layer = -1, float fixedTime = kDefaultStart);
    void CrossFade(std::uint32_t stateId, float normalizedDuration, int layer = -1,
                   float normalizedTime = kDefaultStart, float transitionTime = 0.0f);
    void CrossFadeInFixedTime(std::uint32_t stateId, float fixedDuration, int layer = -1,
                              float fixedTime = kDefaultStart, float transitionTime = 0.0f);

    // Poses the hierarchy with one clip at a time through a single-clip controller that has the
    // controller's parameters, leaving the animator's own states alone. False (nothing written)
    // for a legacy clip, a clip without a muscle clip or bindings, an animator without a
    // controller, and while a sample is under way.
    bool SampleClip(AnimationClip& clip, float time);
    bool IsSamplingSingleClip() const { return m_SamplingSingleClip; }

    // The animator's root in world space while bound, else the origin and identity.
    Vector3f GetRootPosition() const;
    Quaternionf GetRootRotation() const;
    // Humanoid: whether the bound avatar is human, its scale, and while "OnAnimatorIK" runs the
    // goals, hints and look-at of the pose about to be solved, in world space. Outside the IK
    // pass the setters do nothing (the script side warns) and the getters answer the last
    // retargeted pose.
    bool IsHuman() const;
    float GetHumanScale() const;
    bool IsInIKPass() const { return m_InIKPass; }
    Vector3f GetBodyPosition() const;
    Quaternionf GetBodyRotation() const;
    void SetBodyPosition(const Vector3f& position);
    void SetBodyRotation(const Quaternionf& rotation);
    Vector3f GetIKPosition(int goal) const;
    void SetIKPosition(int goal, const Vector3f& position);
    Quaternionf GetIKRotation(int goal) const;
    void SetIKRotation(int goal, const Quaternionf& rotation);
    float GetIKPositionWeight(int goal) const;
    void SetIKPositionWeight(int goal, float weight);
    float GetIKRotationWeight(int goal) const;
    void SetIKRotationWeight(int goal, float weight);
    Vector3f GetIKHintPosition(int hint) const;
    void SetIKHintPosition(int hint, const Vector3f& position);
    float GetIKHintPositionWeight(int hint) const;
    void SetIKHintPositionWeight(int hint, float weight);
    void SetLookAtPosition(const Vector3f& position);
    void SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight);

    void SetMessageListener(MessageListener* listener) { m_Listener = listener; }
    static constexpr float kDefaultStart = -std::numeric_limits<float>::infinity();

    // A renderer added under the animator joins the culling.
    void OnComponentAdded(Object* component);
    // Message handlers: a changed controller rebinds from scratch; a changed clip pair of the
    // override controller rebinds its clips in place, keeping the states.
    void OnControllerChanged();
    void OnOverrideClipChanged();

protected:
    ~Animator() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    bool DeliverStateMessage(const AnimatorStateInfo& state, int layer, std::uint32_t message) override;
    bool DeliverStateMachineMessage(std::uint32_t pathHash, int layer, std::uint32_t message) override;

    void Bind();
    // Binds the current controller's clips again under the running playable; false when the
    // playable cannot take the controller in place.
    bool RebindInPlace();
    void Unbind(bool writeDefaults);
    void LinkController();
    void UnlinkController();
    void WritePass();
    // Retargeting, the IK pass of each layer that asks for one ("OnAnimatorIK" with the layer
    // index, then the behaviours' IK message) and the write of the human skeleton to the bones.
    void HumanoidPass(bool withCallbacks);
    bool IKPass(int layer, bool sendBehaviourMessages);
    kinetra::HumanPose* WorkingPose() const;
    kinetra::HumanPose* IKPassPose() const;
    void SetupCulling();
    void SetVisible(bool visible);
    void UpdatePlayablesEnabled();
    static void OnRendererEvent(void* userData, Object* renderer, int event);
    // "OnAnimatorMove" to the game object, else with root motion applied the built-in move.
    void RootMotionPass(Transform& root);
    void ApplyBuiltinRootMotion(Transform& root);
    bool SampleSingleClip(RuntimeAnimatorController& controller, AnimationClip& clip, float time, Transform& root);
    void RequestState(int layer, std::uint32_t id, bool fixed, float start, float duration, float transitionTime,
                      bool crossFade, const char* caller);
    std::uint32_t SetFloatSearching(std::uint32_t id, float value);
    std::uint32_t Report(std::uint32_t status, const std::string& name) const;
    std::uint32_t Report(std::uint32_t status, std::uint32_t id) const;
    Transform* Root() const;

    PPtr<Avatar> m_Avatar;
    PPtr<RuntimeAnimatorController> m_Controller;
    std::int32_t m_CullingMode = 0;
    std::int32_t m_UpdateMode = 0;
    bool m_ApplyRootMotion = false;
    bool m_LinearVelocityBlending = false;
    bool m_HasTransformHierarchy = true;
    bool m_AllowConstantClipSamplingOptimization = true;
    bool m_LogWarnings = true;
    JobFence m_JobFence;

    std::int32_t m_LinkedController = 0;
    std::unique_ptr<AnimatorBinding> m_Binding;
    PlayableGraph* m_Graph = nullptr;
    AnimationPlayableOutput* m_Output = nullptr;
    AnimatorControllerPlayable* m_Playable = nullptr;
    AnimatorControllerPlayable::LastFloat m_LastFloat;
    MessageListener* m_Listener = nullptr;
    mutable std::set<std::pair<std::uint32_t, std::string>> m_Reported;
    bool m_SamplingSingleClip = false;
    bool m_InIKPass = false;
    bool m_Visible = true;
    std::unique_ptr<RendererVisibility> m_Visibility;
};
