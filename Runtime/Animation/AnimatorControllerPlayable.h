#pragma once

#include "Runtime/Animation/AnimationPlayable.h"
#include "Runtime/Animation/AnimatorStateMachine.h"
#include "Runtime/Animation/Kinetra/RuntimeMemories.h"

#include <cstdint>
#include <string>
#include <vector>

class AnimationLayerMixerPlayable;
class AnimationStateMachineMixerPlayable;
class RuntimeAnimatorController;
namespace kinetra
{
struct ControllerConstant;
struct ValueConstant;
struct ValueArray;
}

// Outcomes of parameter access, as bits.
enum AnimatorParameterStatus : std::uint32_t
{
    kParameterOk = 1,
    kParameterTypeMismatch = 2,
    kParameterMissing = 4,
    kParameterNotInitialized = 8,
    kParameterCurveDriven = 16,
    kParameterNoBoundOutput = 64,
};

struct AnimatorStateInfo
{
    std::uint32_t nameHash = 0;
    std::uint32_t pathHash = 0;
    std::uint32_t fullPathHash = 0;
    float normalizedTime = 0.0f;
    float length = 0.0f;
    float speed = 0.0f;
    float speedMultiplier = 0.0f;
    std::uint32_t tagHash = 0;
    bool loop = false;
};

struct AnimatorTransitionInfo
{
    std::uint32_t fullPathHash = 0;
    std::uint32_t userNameHash = 0;
    std::uint32_t nameHash = 0;
    float normalizedTime = 0.0f;
    bool anyState = false;
    std::uint32_t transitionType = 0;
};

struct AnimatorClipInfo
{
    std::int32_t clip = 0;
    float weight = 0.0f;
};

struct AnimatorParameterInfo
{
    std::string name;
    std::uint32_t type = 0;
    float defaultFloat = 0.0f;
    std::int32_t defaultInt = 0;
    bool defaultBool = false;
    std::uint32_t nameHash = 0;
};

enum AnimatorStateInfoKind
{
    kCurrentStateInfo = 0,
    kNextStateInfo = 1,
    kExitStateInfo = 2,
    kInterruptedStateInfo = 3,
};

// Who hears the state machines' messages: the sender's owner says whether delivery may go on,
// and which behaviours belong to which state.
class StateMachineBehaviourSink
{
public:
    // Delivers one message for a state (state info given) or a state machine (path hash given)
    // of a layer; true when some behaviour method completed.
    virtual bool DeliverStateMessage(const AnimatorStateInfo& state, int layer, std::uint32_t message) = 0;
    virtual bool DeliverStateMachineMessage(std::uint32_t pathHash, int layer, std::uint32_t message) = 0;

protected:
    ~StateMachineBehaviourSink() = default;
};

// Runs an animator controller inside a playable graph: below it a layer mixer with one state
// machine mixer per layer, each with a current and a next state mixer of clip playables. Each
// frame it runs the state machines, consumes the triggers they used and sets the layer weights.
class AnimatorControllerPlayable : public AnimationPlayable, private StateMachineGraphInterface
{
public:
    AnimatorControllerPlayable();
    ~AnimatorControllerPlayable() override;

    void SetController(RuntimeAnimatorController* controller);
    // Takes another controller over the same compiled constant (an override controller of the
    // same base) keeping the states, parameters and times; false, changing nothing, for any other.
    bool SwapController(RuntimeAnimatorController* controller);
    // Runs a constant without a controller asset (the single-clip controller) over its clip
    // table; the constant must outlive the playable's use of it.
    void SetConstant(const kinetra::ControllerConstant* constant, const std::vector<const AnimationClip*>& clips);
    RuntimeAnimatorController* GetController() const { return m_Controller; }
    const kinetra::ControllerConstant* GetConstant() const { return m_Constant; }
    bool IsInitialized() const { return m_Memory != nullptr; }
    bool IsJobSafe() const override { return m_JobSafe; }
    void SetBehaviourSink(StateMachineBehaviourSink* sink) { m_Sink = sink; }
    // While disabled the graph's frames do not run the state machines.
    void SetEvaluationEnabled(bool enabled) { m_EvaluationEnabled = enabled; }

    void InvokePrepareFrame(const VisitContext& context) override;
    void ReleaseScriptObject() override;
    void Update(float deltaTime);
    void Evaluate(const AnimationPlayableEvaluationContext& context, const AnimationPlayableEvaluationInput& input,
                  AnimationPlayableEvaluationOutput& output) override;
    void CollectAnimationClips(std::vector<const AnimationClip*>& clips) override;
    void ResetState(const AnimationPlayableEvaluationContext& context, kinetra::PlayableEvaluationBuffer& buffer) override;
    void CollectEventRanges(std::vector<AnimationEventRange>& ranges, float weight) override;

    // Parameters by the CRC-32 of their names.
    std::uint32_t GetFloat(std::uint32_t id, float& value) const;
    std::uint32_t SetFloat(std::uint32_t id, float value);
    // The float set last by SetFloat and its cell, while it may still be set: the cell is
    // forgotten (null) whenever the parameter slots are rebuilt or freed, or a parameter becomes
    // curve-driven. The owner may keep it (null: the playable's own) to store the value itself.
    struct LastFloat
    {
        std::uint32_t id = 0;
        float* cell = nullptr;
    };
    void SetLastFloatHolder(LastFloat* holder);
    // Stores into the float set last when it is the id's (false otherwise, nothing stored).
    bool SetLastFloat(std::uint32_t id, float value)
    {
        if (id != m_LastFloat->id || m_LastFloat->cell == nullptr)
            return false;
        *m_LastFloat->cell = value;
        return true;
    }
    std::uint32_t GetInteger(std::uint32_t id, std::int32_t& value) const;
    std::uint32_t SetInteger(std::uint32_t id, std::int32_t value);
    std::uint32_t GetBool(std::uint32_t id, bool& value) const;
    std::uint32_t SetBool(std::uint32_t id, bool value);
    std::uint32_t SetTrigger(std::uint32_t id) { return SetBool(id, true); }
    std::uint32_t ResetTrigger(std::uint32_t id) { return SetBool(id, false); }
    std::uint32_t IsCurveDriven(std::uint32_t id) const;
    // Marks a parameter as driven by a clip curve (or not): setters then refuse it.
    void SetParameterCurveDriven(std::uint32_t id, bool driven);
    std::vector<AnimatorParameterInfo> GetParameters() const;
    // The parameters' current values (null before the memory is made); the constant's value
    // entries give each parameter's kind and index.
    kinetra::ValueArray* GetParameterValues() const;
    // The warnings of the status bits, each naming the parameter.
    void ReportParameterError(std::uint32_t status, const std::string& name, std::int32_t context) const;
    void ReportParameterHashError(std::uint32_t status, std::uint32_t id, std::int32_t context) const;

    int GetLayerCount() const;
    bool ValidateLayerIndex(int layer, std::int32_t context = 0) const;
    std::string GetLayerName(int layer) const;
    int GetLayerIndex(const std::string& name) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    bool GetStateInfo(int layer, int kind, AnimatorStateInfo& info) const;
    bool GetTransitionInfo(int layer, AnimatorTransitionInfo& info) const;
    bool IsInTransition(int layer) const;
    bool HasState(int layer, std::uint32_t id) const;
    std::string ResolveHash(std::uint32_t id) const;
    std::vector<AnimatorClipInfo> GetClipInfos(int layer, bool current) const;
    const StateMachineOutput* GetStateMachineOutput(std::uint32_t machine) const;

    // Play (duration 0) and cross-fade: to a state of a layer (-1 for the first layer that
    // has it), from a normalized start or (fixed) one in seconds; negative infinity for no start.
    bool RequestState(int layer, std::uint32_t id, bool fixed, float start, float duration, float transitionTime,
                      std::int32_t context = 0);

    // Delivers the messages of the mask that the last frame left due, layer by layer: current
    // state, interrupted state, next state; true when some behaviour method completed.
    bool SendStateMachineBehaviourMessages(std::uint32_t mask);

    void AdvanceFirstEvaluation();
    // Puts the controller's clips into the state mixers again (after the clip list changed).
    void RefreshStateClips();

private:
    bool IsGraphValid() const override { return m_Memory != nullptr && !IsDestroyed(); }
    bool BehaviourDispatchEnabled() const override { return m_Sink != nullptr; }
    void SendStateMachineMessage(std::uint32_t pathHash, int layerIndex, std::uint32_t message) override;

    void CreateMemory();
    void DestroyMemory();
    void DestroyTree();
    void BuildTree();
    void BuildClipTable();
    StateMachineInput MakeInput(std::uint32_t machine, float deltaTime);
    void FillMotionSetWeights(std::uint32_t machine);
    void SynchronizeLayerWeights();
    // A parameter as the setters reach it: its id, type, curve-driven flag and value cell in
    // this playable's parameter array (null for an index past the array), in the constant's order.
    struct ParameterSlot
    {
        std::uint32_t id;
        std::uint32_t type;
        void* value;
        bool curveDriven;
    };
    void BuildParameterSlots();
    const kinetra::ValueConstant* FindParameter(std::uint32_t id) const;
    const ParameterSlot* FindSlot(std::uint32_t id) const;
    std::uint32_t FindSettable(std::uint32_t id, const ParameterSlot*& slot) const;
    const kinetra::LayerConstant* Layer(int layer) const;
    int FirstLayerOfMachine(std::uint32_t machine) const;
    kinetra::StateMachineMemory* MachineMemory(std::uint32_t machine) const;

    RuntimeAnimatorController* m_Controller = nullptr;
    const kinetra::ControllerConstant* m_Constant = nullptr;
    kinetra::memory::KinetraAllocator m_MemoryAllocator;
    kinetra::ControllerMemory* m_Memory = nullptr;
    float m_Speed = 1.0f;
    std::vector<StateRequest> m_Requests;
    std::vector<StateMachineWorkspace> m_Workspaces;
    std::vector<StateMachineOutput> m_Outputs;
    std::vector<std::uint8_t> m_TriggerConsumed;
    std::vector<float> m_MotionSetWeights;
    std::vector<ParameterSlot> m_ParameterSlots;
    LastFloat m_OwnLastFloat;
    LastFloat* m_LastFloat = &m_OwnLastFloat;
    std::vector<const AnimationClip*> m_Clips;
    std::vector<float> m_ClipLengths;
    AnimationLayerMixerPlayable* m_LayerMixer = nullptr;
    PlayableHandle m_LayerMixerHandle;
    StateMachineBehaviourSink* m_Sink = nullptr;
    bool m_JobSafe = true;
    bool m_EvaluationEnabled = true;
};
