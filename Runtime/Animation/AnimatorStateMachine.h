#pragma once

#include "Runtime/Animation/Kinetra/BlendTree.h"
#include "Runtime/Animation/Kinetra/ControllerConstant.h"
#include "Runtime/Animation/Kinetra/RuntimeMemories.h"

#include <cstdint>
#include <vector>

class AnimationClip;
class AnimationMixerPlayable;
class AnimationStateMachineMixerPlayable;

// The state machine of one layer: each frame it advances the current state (and the next one
// during a transition), looks for transitions whose conditions and exit times hold, and drives
// the mixers that blend the states' clips. It also says which state messages the clips owe and
// which triggers a transition consumed.

// Message bits of state machine behaviours.
enum StateMachineMessage : std::uint32_t
{
    kStateEnterMessage = 1,
    kStateExitMessage = 2,
    kStateUpdateMessage = 4,
    kStateMoveMessage = 8,
    kStateIKMessage = 16,
    kStateMachineEnterMessage = 32,
    kStateMachineExitMessage = 64,
    kNoStateMessage = 128,
    kEnterMoveIKMessages = 25,
    kExitMoveIKMessages = 26,
    kUpdateMoveIKMessages = 28,
};

// A state change asked for by Play or CrossFade; id 0 stands for the state a transition just
// entered.
struct StateRequest
{
    std::uint32_t id = 0;
    float normalizedStart = 0.0f;
    float transitionDuration = 0.0f;
    float transitionTime = 0.0f;
    float startOffsetSeconds = 0.0f;
    bool fixedDuration = false;
};

// What the state machine needs of the graph it drives: whether the graph still exists (a
// behaviour callback may destroy it) and where sub-state-machine messages go.
class StateMachineGraphInterface
{
public:
    virtual bool IsGraphValid() const = 0;
    virtual bool BehaviourDispatchEnabled() const = 0;
    virtual void SendStateMachineMessage(std::uint32_t pathHash, int layerIndex, std::uint32_t message) = 0;

protected:
    ~StateMachineGraphInterface() = default;
};

struct StateMachineInput
{
    float deltaTime = 0.0f;
    // The controller's clips by index, and their lengths in seconds.
    const AnimationClip* const* clips = nullptr;
    std::uint32_t clipCount = 0;
    kinetra::BlendTreeClipLengths clipLengths;
    float controllerSpeed = 1.0f;
    const kinetra::ValueArrayConstant* valueConstant = nullptr;
    kinetra::ValueArray* values = nullptr;
    const float* motionSetWeights = nullptr;
    StateRequest* request = nullptr;
    std::int32_t firstEval = 0;
    StateMachineGraphInterface* graph = nullptr;
    int layerIndex = 0;
};

struct StateMachineOutput
{
    std::uint32_t currentMask = kNoStateMessage;
    std::uint32_t nextMask = kNoStateMessage;
    std::uint32_t interruptedMask = kNoStateMessage;
    // One per motion set.
    std::vector<AnimationStateMachineMixerPlayable*> motionSets;
    bool ikOnFeet = false;
    bool hold = false;
    bool interrupted = false;
    bool clipsChanged = false;
    bool transitionCompleted = false;
};

struct StateMachineWorkspace
{
    std::vector<kinetra::BlendTreeResult*> results;
    std::vector<kinetra::BlendTreeWorkspace*> trees;
    // One byte per bool value of the parameters; 1 where a transition consumed a trigger.
    std::uint8_t* triggerConsumed = nullptr;
    std::uint32_t triggerCount = 0;
    std::uint32_t leafCapacity = 0;
};

// Per motion set: the most leaves any state's tree has, and the largest tree.
std::uint32_t StateMachineLeafCapacity(const kinetra::StateMachineConstant& machine);
void CreateStateMachineWorkspace(const kinetra::StateMachineConstant& machine, StateMachineWorkspace& workspace,
                                 kinetra::memory::Allocator& allocator);
void DestroyStateMachineWorkspace(StateMachineWorkspace& workspace, kinetra::memory::Allocator& allocator);

int FindStateById(const kinetra::StateMachineConstant& machine, std::uint32_t id);
const kinetra::TransitionConstant* GetCurrentTransition(const kinetra::StateMachineConstant& machine,
                                                        const kinetra::StateMachineMemory& memory);
bool EvaluateCondition(const kinetra::ConditionConstant& condition, const kinetra::ValueArrayConstant* constant,
                       const kinetra::ValueArray* values);

struct TransitionCheck
{
    bool pass = false;
    float overshoot = 0.0f;
};
TransitionCheck CheckTransition(const kinetra::TransitionConstant& transition,
                                const kinetra::ValueArrayConstant* constant, const kinetra::ValueArray* values,
                                float currentTime, float previousTime);

void InitializeStateMachine(const kinetra::StateMachineConstant& machine, const StateMachineInput& input,
                            StateMachineOutput& output, kinetra::StateMachineMemory& memory,
                            StateMachineWorkspace& workspace);
void EvaluateStateMachine(const kinetra::StateMachineConstant& machine, const StateMachineInput& input,
                          StateMachineOutput& output, kinetra::StateMachineMemory& memory,
                          StateMachineWorkspace& workspace);
