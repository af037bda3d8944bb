#include "Runtime/Animation/AnimatorStateMachine.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationClipPlayable.h"
#include "Runtime/Animation/AnimationMixerPlayable.h"
#include "Runtime/Animation/AnimationPosePlayable.h"
#include "Runtime/Animation/AnimationStateMachineMixerPlayable.h"
#include "Runtime/Animation/Kinetra/ValueArray.h"
#include "Runtime/Animation/Kinetra/ValueArrayConstant.h"
#include "Runtime/Animation/KinetraAllocator.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace kinetra;

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// A chain of selector states longer than this is a loop in the data.
constexpr int kMaxSelectorHops = 64;

enum Side
{
    kCurrent = 0,
    kNext = 1,
};

const ValueConstant* FindParameter(const ValueArrayConstant* constant, std::uint32_t id)
{
    const int index = FindValueIndex(constant, id);
    return index < 0 ? nullptr : &constant->m_ValueArray[static_cast<std::uint32_t>(index)];
}

bool ReadFloatParameter(const StateMachineInput& input, std::uint32_t id, float& value)
{
    if (id == 0)
        return false;
    const ValueConstant* entry = FindParameter(input.valueConstant, id);
    if (entry == nullptr || entry->m_Type != kFloatValueType || input.values == nullptr ||
        entry->m_Index >= input.values->m_FloatCount)
        return false;
    value = input.values->m_FloatValues[entry->m_Index];
    return true;
}

bool ReadBoolParameter(const StateMachineInput& input, std::uint32_t id, bool& value)
{
    if (id == 0)
        return false;
    const ValueConstant* entry = FindParameter(input.valueConstant, id);
    if (entry == nullptr || (entry->m_Type != kBoolValueType && entry->m_Type != kTriggerValueType) ||
        input.values == nullptr || entry->m_Index >= input.values->m_BoolCount)
        return false;
    value = input.values->m_BoolValues[entry->m_Index];
    return true;
}

bool GraphValid(const StateMachineInput& input)
{
    return input.graph == nullptr || input.graph->IsGraphValid();
}

// The evaluation of one state machine in one frame.
class StateMachineStep
{
public:
    StateMachineStep(const StateMachineConstant& machine, const StateMachineInput& input, StateMachineOutput& output,
                     StateMachineMemory& memory, StateMachineWorkspace& workspace)
        : m_Machine(machine), m_Input(input), m_Output(output), m_Memory(memory), m_Workspace(workspace)
    {
    }

    void Evaluate();
    void Initialize();

private:
    std::uint32_t MotionSetCount() const
    {
        return std::min<std::uint32_t>(m_Machine.m_MotionSetCount, static_cast<std::uint32_t>(m_Output.motionSets.size()));
    }
    AnimationStateMachineMixerPlayable* MotionSet(std::uint32_t m) const { return m_Output.motionSets[m]; }
    Playable* StateMixer(std::uint32_t m, Side side) const
    {
        AnimationStateMachineMixerPlayable* motionSet = MotionSet(m);
        return motionSet != nullptr ? motionSet->GetInput(side == kCurrent ? 0 : 1) : nullptr;
    }
    std::uint32_t StateIndex(Side side) const
    {
        return side == kCurrent ? m_Memory.m_CurrentStateIndex : m_Memory.m_NextStateIndex;
    }
    const StateConstant* State(Side side) const { return GetState(m_Machine, StateIndex(side)); }
    const BlendTreeConstant* BlendTree(const StateConstant& state, std::uint32_t m) const;

    void ConsumeTriggers(const OffsetPtr<OffsetPtr<ConditionConstant>>& conditions, std::uint32_t count);
    bool ConditionsHold(const OffsetPtr<OffsetPtr<ConditionConstant>>& conditions, std::uint32_t count) const;
    std::uint32_t ResolveDestination(std::uint32_t index);
    bool TryTransitions(const OffsetPtr<OffsetPtr<TransitionConstant>>& list, std::uint32_t count, float current,
                        float previous, int source, std::uint32_t limit, float& overshoot);
    float ComputeStateSpeed(const StateConstant& state, Side side);
    float EvaluateStateBlendTrees(const StateConstant& state, Side side);
    void AdvanceState(Side side, bool adjust);
    void SendStateMessages(std::uint32_t mask, Side side);
    std::uint32_t CountWeightedInputs(std::uint32_t m, Side side) const;
    void ConnectStateClips(Side side);
    void CleanAfterTransition();
    void SetAutoWeights();
    bool RequestedState();
    bool SearchTransitions(const TransitionConstant* running, float currentPrevious, float rememberedPrevious,
                           float& overshoot);
    void AdvanceTransition(const TransitionConstant* running, bool taken, bool requested, float overshoot);
    void CompleteTransitionIfDone();

    const StateMachineConstant& m_Machine;
    const StateMachineInput& m_Input;
    StateMachineOutput& m_Output;
    StateMachineMemory& m_Memory;
    StateMachineWorkspace& m_Workspace;
    bool m_GraphLost = false;
};

const BlendTreeConstant* StateMachineStep::BlendTree(const StateConstant& state, std::uint32_t m) const
{
    if (m >= state.m_BlendTreeConstantIndexCount)
        return nullptr;
    const std::int32_t index = state.m_BlendTreeConstantIndexArray[m];
    if (index < 0)
        return nullptr;
    return BlobElement(state.m_BlendTreeConstantArray, state.m_BlendTreeCount, static_cast<std::uint32_t>(index));
}

bool StateMachineStep::ConditionsHold(const OffsetPtr<OffsetPtr<ConditionConstant>>& conditions,
                                      std::uint32_t count) const
{
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const ConditionConstant* condition = conditions[i].Get();
        if (condition == nullptr || !EvaluateCondition(*condition, m_Input.valueConstant, m_Input.values))
            return false;
    }
    return true;
}

void StateMachineStep::ConsumeTriggers(const OffsetPtr<OffsetPtr<ConditionConstant>>& conditions,
                                       std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const ConditionConstant* condition = conditions[i].Get();
        if (condition == nullptr || condition->m_ConditionMode != kConditionIf)
            continue;
        const ValueConstant* entry = FindParameter(m_Input.valueConstant, condition->m_EventID);
        if (entry != nullptr && entry->m_Type == kTriggerValueType && entry->m_Index < m_Workspace.triggerCount)
            m_Workspace.triggerConsumed[entry->m_Index] = 1;
    }
}

std::uint32_t StateMachineStep::ResolveDestination(std::uint32_t index)
{
    for (int hop = 0; hop < kMaxSelectorHops; ++hop)
    {
        if (index == kInvalidId || !GraphValid(m_Input))
            return 0;
        if (index < kSelectorStateEncoding)
            return index;
        const SelectorStateConstant* selector = BlobElement(
            m_Machine.m_SelectorStateConstantArray, m_Machine.m_SelectorStateConstantCount, index - kSelectorStateEncoding);
        if (selector == nullptr)
            return 0;
        m_Memory.m_TransitionType |= selector->m_IsEntry ? 2u : 4u;
        if (m_Input.graph != nullptr && m_Input.graph->BehaviourDispatchEnabled())
            m_Input.graph->SendStateMachineMessage(selector->m_FullPathID, m_Input.layerIndex,
                                                   selector->m_IsEntry ? kStateMachineEnterMessage
                                                                       : kStateMachineExitMessage);
        if (!GraphValid(m_Input) || selector->m_TransitionConstantCount == 0)
            return 0;
        const SelectorTransitionConstant* taken = nullptr;
        for (std::uint32_t t = 0; t < selector->m_TransitionConstantCount && taken == nullptr; ++t)
        {
            const SelectorTransitionConstant* route = selector->m_TransitionConstantArray[t].Get();
            if (route != nullptr && ConditionsHold(route->m_ConditionConstantArray, route->m_ConditionConstantCount))
                taken = route;
        }
        if (taken == nullptr)
            return 0;
        ConsumeTriggers(taken->m_ConditionConstantArray, taken->m_ConditionConstantCount);
        index = taken->m_Destination;
    }
    return 0;
}

bool StateMachineStep::TryTransitions(const OffsetPtr<OffsetPtr<TransitionConstant>>& list, std::uint32_t count,
                                      float current, float previous, int source, std::uint32_t limit,
                                      float& overshoot)
{
    count = std::min(count, limit);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const TransitionConstant* transition = list[i].Get();
        if (transition == nullptr)
            continue;
        const TransitionCheck check =
            CheckTransition(*transition, m_Input.valueConstant, m_Input.values, current, previous);
        if (!check.pass)
            continue;
        if (!transition->m_CanTransitionToSelf && !m_Memory.m_InTransition &&
            transition->m_DestinationState == m_Memory.m_CurrentStateIndex)
            continue;
        ConsumeTriggers(transition->m_ConditionConstantArray, transition->m_ConditionConstantCount);
        m_Memory.m_InTransition = true;
        m_Memory.m_TransitionType = 1;
        const std::uint32_t destination = ResolveDestination(transition->m_DestinationState);
        if (!GraphValid(m_Input))
        {
            m_GraphLost = true;
            return false;
        }
        // A destination past the states (damaged data) goes to the first state.
        m_Memory.m_NextStateIndex = destination < m_Machine.m_StateConstantCount ? destination : 0;
        m_Memory.m_TransitionIndex = static_cast<std::int32_t>(i);
        m_Memory.m_TransitionSourceStateIndex = source;
        m_Memory.m_TransitionTime = 0.0f;
        m_Memory.m_TransitionDuration = transition->m_TransitionDuration;
        m_Memory.m_TransitionOffset = transition->m_TransitionOffset;
        m_Memory.m_TransitionStartTime = transition->m_HasExitTime ? transition->m_ExitTime : current;
        m_Memory.m_ActiveGotoState = true;
        m_Memory.m_FixedTransition = transition->m_HasFixedDuration;
        StateRequest& request = *m_Input.request;
        request.id = 0;
        request.normalizedStart = transition->m_TransitionOffset;
        request.startOffsetSeconds =
            std::isinf(m_Memory.m_CurrentStateDuration) ? 0.0f : check.overshoot * m_Memory.m_CurrentStateDuration;
        m_Output.nextMask = kEnterMoveIKMessages;
        overshoot = check.overshoot;
        return true;
    }
    return false;
}

float StateMachineStep::ComputeStateSpeed(const StateConstant& state, Side side)
{
    float modifier = 1.0f;
    ReadFloatParameter(m_Input, state.m_SpeedParamID, modifier);
    (side == kCurrent ? m_Memory.m_CurrentStateSpeedModifier : m_Memory.m_NextStateSpeedModifier) = modifier;
    return m_Input.controllerSpeed * modifier * std::fabs(state.m_Speed);
}

float StateMachineStep::EvaluateStateBlendTrees(const StateConstant& state, Side side)
{
    bool mirror = state.m_Mirror;
    ReadBoolParameter(m_Input, state.m_MirrorParamID, mirror);
    float cycleOffset = state.m_CycleOffset;
    ReadFloatParameter(m_Input, state.m_CycleOffsetParamID, cycleOffset);
    cycleOffset = std::clamp(cycleOffset, 0.0f, 1.0f) + (mirror ? 0.5f : 0.0f);

    const std::uint32_t motionSets = MotionSetCount();
    std::vector<float> durations(motionSets, 0.0f);
    std::vector<bool> hasTree(motionSets, false);
    BlendTreeParameters parameters{m_Input.valueConstant, m_Input.values};
    for (std::uint32_t m = 0; m < motionSets; ++m)
    {
        Playable* mixer = StateMixer(m, side);
        if (mixer == nullptr)
            continue;
        for (int i = 0; i < mixer->GetInputCount(); ++i)
            mixer->SetInputWeight(i, 0.0f);
        const BlendTreeConstant* tree = BlendTree(state, m);
        if (tree == nullptr || m >= m_Workspace.results.size())
            continue;
        BlendTreeResult& result = *m_Workspace.results[m];
        EvaluateBlendTree(*tree, parameters, result, *m_Workspace.trees[m], m_Input.clipLengths);
        hasTree[m] = true;
        durations[m] = result.duration;
        for (std::uint32_t l = 0; l < result.capacity && result.leaves[l].clipId != kInvalidId; ++l)
        {
            const BlendTreeLeafOutput& leaf = result.leaves[l];
            // Leaf inputs follow the tree's leaves in node order; the last input is the pose.
            const int port = leaf.leafOrdinal;
            if (port + 1 >= mixer->GetInputCount())
                continue;
            mixer->SetInputWeight(port, leaf.weight);
            if (auto* clip = dynamic_cast<AnimationClipPlayable*>(mixer->GetInput(port)))
            {
                clip->SetClipSpeed(state.m_Speed * leaf.timeScale);
                clip->SetMirror(mirror != leaf.mirror);
                clip->SetCycleOffset(cycleOffset + leaf.cycleOffset);
            }
        }
    }
    float length = 0.0f;
    for (std::uint32_t m = 0; m < motionSets; ++m)
    {
        if (!hasTree[m])
            continue;
        float override = 1.0f;
        for (std::uint32_t k = m + 1; k < motionSets; ++k)
            if (hasTree[k])
                override *= 1.0f - (m_Input.motionSetWeights != nullptr ? m_Input.motionSetWeights[k] : 0.0f);
        const float weight = m_Input.motionSetWeights != nullptr ? m_Input.motionSetWeights[m] : 1.0f;
        length += override * durations[m] * weight;
    }
    return length;
}

void StateMachineStep::AdvanceState(Side side, bool adjust)
{
    const StateConstant* state = State(side);
    if (state == nullptr)
        return;
    float length = EvaluateStateBlendTrees(*state, side);
    if (length == 0.0f)
        length = 1.0f;
    if (side == kNext)
        m_Memory.m_NextStateBaseDuration = length;
    const float speed = ComputeStateSpeed(*state, side);
    const float duration = speed == 0.0f ? kInfinity : length / std::fabs(speed);
    (side == kCurrent ? m_Memory.m_CurrentStateDuration : m_Memory.m_NextStateDuration) = duration;
    const float step = speed * m_Input.deltaTime / length;

    float& previousField = side == kCurrent ? m_Memory.m_CurrentStatePreviousTime : m_Memory.m_NextStatePreviousTime;
    float previous = previousField;
    float time = previous + step;
    StateRequest& request = *m_Input.request;
    const float seconds = std::isinf(duration) ? 0.0f : request.startOffsetSeconds / duration;
    if (m_Memory.m_ActiveGotoState && request.id == 0)
    {
        time = request.normalizedStart + seconds;
        previous = time - step;
        m_Memory.m_ActiveGotoState = false;
        request.startOffsetSeconds = 0.0f;
    }
    else if (adjust)
    {
        time = m_Memory.m_NextStatePreviousTime + seconds;
        previous = time - step;
        request.startOffsetSeconds = 0.0f;
    }

    std::uint32_t& sideMask = side == kCurrent ? m_Output.currentMask : m_Output.nextMask;
    // Until the animator has finished its first evaluated frame, a playing state is entered.
    const std::uint32_t runningMask = m_Input.firstEval != 2 ? kEnterMoveIKMessages : kUpdateMoveIKMessages;
    for (std::uint32_t m = 0; m < MotionSetCount(); ++m)
    {
        Playable* mixer = StateMixer(m, side);
        if (mixer == nullptr || mixer->GetInputCount() == 0)
            continue;
        const int poseInput = mixer->GetInputCount() - 1;
        bool weighted = false;
        for (int i = 0; i < poseInput; ++i)
            weighted = weighted || mixer->GetInputWeight(i) > 0.0f;
        auto* pose = dynamic_cast<AnimationPosePlayable*>(mixer->GetInput(poseInput));
        const bool hold = (BlendTree(*state, m) == nullptr || !weighted) && !state->m_WriteDefaultValues;
        mixer->SetInputWeight(poseInput, hold ? 1.0f : 0.0f);
        if (pose != nullptr && hold)
            pose->RequestCapture();
        if (hold)
            m_Output.hold = true;
        for (int i = 0; i < poseInput; ++i)
        {
            const float weight = mixer->GetInputWeight(i);
            auto* clip = dynamic_cast<AnimationClipPlayable*>(mixer->GetInput(i));
            if (weight == 0.0f || clip == nullptr || clip->GetClip() == nullptr)
                continue;
            if (clip->GetPendingStateMessages() == kNoStateMessage && weight > 0.0f)
                clip->SetPendingStateMessages(runningMask);
            clip->SetApplyFootIK(state->m_IKOnFeet);
            clip->SetWriteDefaultValues(state->m_WriteDefaultValues);
            const float clipLength = clip->GetClip()->MuscleDuration();
            clip->SetTime(static_cast<double>(previous * clipLength));
            clip->SetTime(static_cast<double>(time * clipLength));
        }
    }
    if (sideMask == kNoStateMessage)
        sideMask = runningMask;
    previousField = time;
    m_Output.ikOnFeet = m_Output.ikOnFeet || state->m_IKOnFeet;
}

void StateMachineStep::SendStateMessages(std::uint32_t mask, Side side)
{
    for (std::uint32_t m = 0; m < MotionSetCount(); ++m)
    {
        AnimationStateMachineMixerPlayable* motionSet = MotionSet(m);
        if (motionSet == nullptr || (side == kCurrent && motionSet->GetPosePort() == 0))
            continue;
        Playable* mixer = StateMixer(m, side);
        for (int i = 0; mixer != nullptr && i < mixer->GetInputCount(); ++i)
            if (mixer->GetInputWeight(i) > 0.0f)
                if (auto* clip = dynamic_cast<AnimationClipPlayable*>(mixer->GetInput(i)))
                    clip->SetPendingStateMessages(mask);
    }
}

std::uint32_t StateMachineStep::CountWeightedInputs(std::uint32_t m, Side side) const
{
    if (side == kCurrent && m_Memory.m_InInterruptedTransition)
        return 1;
    Playable* mixer = StateMixer(m, side);
    std::uint32_t weighted = 0;
    for (int i = 0; mixer != nullptr && i < mixer->GetInputCount(); ++i)
        weighted += mixer->GetInputWeight(i) != 0.0f ? 1 : 0;
    return weighted;
}

void StateMachineStep::ConnectStateClips(Side side)
{
    const StateConstant* state = State(side);
    for (std::uint32_t m = 0; m < MotionSetCount(); ++m)
    {
        Playable* mixer = StateMixer(m, side);
        if (mixer == nullptr)
            continue;
        const BlendTreeConstant* tree = state != nullptr ? BlendTree(*state, m) : nullptr;
        int port = 0;
        const int clipInputs = mixer->GetInputCount() - 1;
        for (std::uint32_t n = 0; tree != nullptr && n < tree->m_NodeCount && port < clipInputs; ++n)
        {
            const BlendTreeNodeConstant* node = tree->m_NodeArray[n].Get();
            if (node == nullptr || node->m_ClipID == kInvalidId)
                continue;
            const AnimationClip* clip = node->m_ClipID < m_Input.clipCount ? m_Input.clips[node->m_ClipID] : nullptr;
            if (auto* playable = dynamic_cast<AnimationClipPlayable*>(mixer->GetInput(port)))
                playable->SetClip(clip);
            ++port;
        }
        for (; port < clipInputs; ++port)
            if (auto* playable = dynamic_cast<AnimationClipPlayable*>(mixer->GetInput(port)))
                playable->SetClip(nullptr);
    }
    m_Output.clipsChanged = true;
}

void StateMachineStep::CleanAfterTransition()
{
    for (std::uint32_t m = 0; m < MotionSetCount(); ++m)
        if (AnimationStateMachineMixerPlayable* motionSet = MotionSet(m))
            motionSet->CompleteTransition();
    m_Memory.m_CleanAfterTransition = false;
    m_Memory.m_InInterruptedTransition = false;
}

void StateMachineStep::SetAutoWeights()
{
    for (std::uint32_t m = 0; m < m_Memory.m_MotionSetCount && !m_Memory.m_MotionSetAutoWeightArray.IsNull(); ++m)
        m_Memory.m_MotionSetAutoWeightArray[m] = m < MotionSetCount() && CountWeightedInputs(m, kCurrent) > 0 ? 1.0f : 0.0f;
}

bool StateMachineStep::RequestedState()
{
    if (!m_Memory.m_ActiveGotoState)
        return false;
    const StateRequest& request = *m_Input.request;
    const int found = FindStateById(m_Machine, request.id);
    if (found < 0)
        return false;
    const bool wasInTransition = m_Memory.m_InTransition;
    m_Memory.m_ActiveGotoState = false;
    m_Memory.m_InTransition = true;
    m_Memory.m_InDynamicTransition = true;
    m_Memory.m_NextStateIndex = static_cast<std::uint32_t>(found);
    m_Memory.m_TransitionIndex = -1;
    m_Memory.m_TransitionSourceStateIndex = -1;
    m_Memory.m_TransitionDuration = request.transitionDuration;
    m_Memory.m_TransitionOffset = request.normalizedStart;
    m_Memory.m_TransitionStartTime = m_Memory.m_CurrentStatePreviousTime;
    m_Memory.m_TransitionTime = request.transitionTime;
    m_Memory.m_FixedTransition = request.fixedDuration;
    m_Memory.m_NextStatePreviousTime = request.normalizedStart + request.transitionTime;
    m_Output.interrupted = wasInTransition;
    m_Output.nextMask = kEnterMoveIKMessages;
    return true;
}

bool StateMachineStep::SearchTransitions(const TransitionConstant* running, float currentPrevious,
                                         float rememberedPrevious, float& overshoot)
{
    enum Pass
    {
        kAny,
        kSource,
        kDestination
    };
    std::vector<Pass> passes;
    if (running == nullptr)
        passes = {kAny, kSource};
    else
        switch (running->m_InterruptionSource)
        {
        case kInterruptionSource: passes = {kAny, kSource}; break;
        case kInterruptionDestination: passes = {kAny, kDestination}; break;
        case kInterruptionSourceThenDestination: passes = {kAny, kSource, kDestination}; break;
        case kInterruptionDestinationThenSource: passes = {kAny, kDestination, kSource}; break;
        default: break;
        }
    // Ordered interruption: the running transition's own list searches only what comes
    // before it, and the lists after it nothing.
    std::size_t lastPass = passes.size();
    std::uint32_t limitAtLast = std::numeric_limits<std::uint32_t>::max();
    if (running != nullptr && running->m_OrderedInterruption && !passes.empty())
    {
        const Pass kind = m_Memory.m_TransitionSourceStateIndex == -1
                              ? kAny
                              : (static_cast<std::uint32_t>(m_Memory.m_TransitionSourceStateIndex) ==
                                         m_Memory.m_CurrentStateIndex
                                     ? kSource
                                     : kDestination);
        auto position = std::find(passes.begin(), passes.end(), kind);
        if (position != passes.end())
        {
            lastPass = static_cast<std::size_t>(position - passes.begin()) + 1;
            if (kind != kDestination)
                limitAtLast = static_cast<std::uint32_t>(std::max(m_Memory.m_TransitionIndex, 0));
        }
    }
    const StateConstant* current = State(kCurrent);
    const StateConstant* next = State(kNext);
    for (std::size_t p = 0; p < lastPass && p < passes.size(); ++p)
    {
        const std::uint32_t limit = p + 1 == lastPass ? limitAtLast : std::numeric_limits<std::uint32_t>::max();
        bool taken = false;
        switch (passes[p])
        {
        case kAny:
            taken = TryTransitions(m_Machine.m_AnyStateTransitionConstantArray,
                                   m_Machine.m_AnyStateTransitionConstantCount, currentPrevious, rememberedPrevious, -1,
                                   limit, overshoot);
            break;
        case kSource:
            if (current != nullptr)
                taken = TryTransitions(current->m_TransitionConstantArray, current->m_TransitionConstantCount,
                                       currentPrevious, rememberedPrevious,
                                       static_cast<int>(m_Memory.m_CurrentStateIndex), limit, overshoot);
            break;
        case kDestination:
            if (next != nullptr && m_Memory.m_InTransition)
            {
                const float nextPrevious = m_Memory.m_NextStatePreviousTime;
                const float nextBefore =
                    m_Memory.m_NextStateDuration == 0.0f || std::isinf(m_Memory.m_NextStateDuration)
                        ? nextPrevious
                        : nextPrevious - m_Input.deltaTime * m_Input.controllerSpeed / m_Memory.m_NextStateDuration;
                const auto nextIndex = static_cast<int>(m_Memory.m_NextStateIndex);
                taken = TryTransitions(next->m_TransitionConstantArray, next->m_TransitionConstantCount, nextPrevious,
                                       nextBefore, nextIndex, limit, overshoot);
            }
            break;
        }
        if (m_GraphLost)
            return false;
        if (taken || m_Memory.m_InDynamicTransition)
            return taken;
    }
    return false;
}

void StateMachineStep::AdvanceTransition(const TransitionConstant* running, bool taken, bool requested,
                                         float overshoot)
{
    const bool fixed = m_Memory.m_FixedTransition || (running != nullptr && running->m_HasFixedDuration);
    float unit = fixed ? 1.0f : m_Memory.m_CurrentStateDuration;
    if (unit == 0.0f)
        unit = 1.0f;
    const float step = taken ? 0.0f : m_Input.deltaTime * m_Input.controllerSpeed / unit;
    float scale = 1.0f;
    if (fixed)
        scale = std::isinf(m_Memory.m_CurrentStateDuration) ? 1.0f : m_Memory.m_CurrentStateDuration;
    const float increment =
        m_Memory.m_TransitionDuration == 0.0f ? 1.0f : (step + (taken ? overshoot : 0.0f) * scale) / m_Memory.m_TransitionDuration;
    m_Memory.m_TransitionTime += increment;

    AdvanceState(kNext, requested && m_Memory.m_InDynamicTransition);
    if (const StateConstant* next = State(kNext))
        m_Output.ikOnFeet = m_Output.ikOnFeet || next->m_IKOnFeet;
    if (taken || requested)
        SendStateMessages(kEnterMoveIKMessages, kNext);

    const float t = std::clamp(m_Memory.m_TransitionTime, 0.0f, 1.0f);
    for (std::uint32_t m = 0; m < MotionSetCount(); ++m)
    {
        AnimationStateMachineMixerPlayable* motionSet = MotionSet(m);
        if (motionSet == nullptr)
            continue;
        const bool currentWeighted = CountWeightedInputs(m, kCurrent) > 0;
        const bool nextWeighted = CountWeightedInputs(m, kNext) > 0;
        float* autoWeight = m < m_Memory.m_MotionSetCount && !m_Memory.m_MotionSetAutoWeightArray.IsNull()
                                ? &m_Memory.m_MotionSetAutoWeightArray[m]
                                : nullptr;
        if (nextWeighted && !currentWeighted)
        {
            if (autoWeight != nullptr)
                *autoWeight = t;
            motionSet->SetInputWeight(0, 0.0f);
            motionSet->SetInputWeight(1, 1.0f);
        }
        else if (currentWeighted && !nextWeighted)
        {
            if (autoWeight != nullptr)
                *autoWeight = 1.0f - t;
            motionSet->SetInputWeight(0, 1.0f);
            motionSet->SetInputWeight(1, 0.0f);
        }
        else
        {
            motionSet->SetInputWeight(0, 1.0f - t);
            motionSet->SetInputWeight(1, t);
        }
    }
}

void StateMachineStep::CompleteTransitionIfDone()
{
    if (m_Memory.m_TransitionTime < 1.0f)
        return;
    m_Output.transitionCompleted = true;
    m_Memory.m_ExitStateIndex = m_Memory.m_CurrentStateIndex;
    m_Memory.m_ExitStatePreviousTime = m_Memory.m_CurrentStatePreviousTime;
    m_Memory.m_ExitStateDuration = m_Memory.m_CurrentStateDuration;
    m_Memory.m_ExitStateSpeedModifier = m_Memory.m_CurrentStateSpeedModifier;
    m_Output.currentMask = kExitMoveIKMessages;
    SendStateMessages(kExitMoveIKMessages, kCurrent);
    m_Memory.m_InTransition = false;
    m_Memory.m_TransitionTime = 0.0f;
    m_Memory.m_TransitionIndex = -1;
    m_Memory.m_TransitionSourceStateIndex = -1;
    m_Memory.m_TransitionOffset = 0.0f;
    m_Memory.m_InDynamicTransition = false;
    m_Memory.m_CurrentStateIndex = m_Memory.m_NextStateIndex;
    m_Memory.m_CurrentStatePreviousTime = m_Memory.m_NextStatePreviousTime;
    m_Memory.m_CurrentStateDuration = m_Memory.m_NextStateDuration;
    m_Memory.m_CurrentStateSpeedModifier = m_Memory.m_NextStateSpeedModifier;
    m_Memory.m_CleanAfterTransition = true;
}

void StateMachineStep::Evaluate()
{
    m_Output.interrupted = false;
    m_Output.clipsChanged = false;
    if (m_Machine.m_StateConstantCount == 0)
    {
        for (std::uint32_t m = 0; m < m_Memory.m_MotionSetCount && !m_Memory.m_MotionSetAutoWeightArray.IsNull(); ++m)
            m_Memory.m_MotionSetAutoWeightArray[m] = 0.0f;
        return;
    }
    if (m_Memory.m_CurrentStateIndex >= m_Machine.m_StateConstantCount)
        m_Memory.m_CurrentStateIndex = 0;
    m_Output.transitionCompleted = false;
    m_Output.hold = false;
    m_Output.ikOnFeet = false;
    m_Output.currentMask = m_Output.nextMask = m_Output.interruptedMask = kNoStateMessage;
    SendStateMessages(kNoStateMessage, kCurrent);
    SendStateMessages(kNoStateMessage, kNext);

    if (m_Memory.m_CleanAfterTransition)
        CleanAfterTransition();
    if ((MotionSetCount() > 0 && CountWeightedInputs(0, kCurrent) == 0) ||
        (m_Memory.m_ResetPlayableGraph && !m_Memory.m_InInterruptedTransition))
        ConnectStateClips(kCurrent);
    for (std::uint32_t m = 0; m < MotionSetCount(); ++m)
        if (AnimationStateMachineMixerPlayable* motionSet = MotionSet(m))
        {
            motionSet->SetInputWeight(0, 1.0f);
            motionSet->SetInputWeight(1, 0.0f);
        }

    const float remembered = m_Memory.m_CurrentStatePreviousTime;
    if (!m_Memory.m_InInterruptedTransition)
        AdvanceState(kCurrent, false);
    else if (const StateConstant* current = State(kCurrent))
    {
        const float speed = ComputeStateSpeed(*current, kCurrent);
        m_Memory.m_CurrentStateDuration = speed == 0.0f ? kInfinity : m_Memory.m_NextStateBaseDuration / std::fabs(speed);
        m_Output.currentMask = kUpdateMoveIKMessages;
    }
    if (m_Memory.m_InTransition)
    {
        m_Memory.m_InterruptedStateIndex = m_Memory.m_NextStateIndex;
        m_Memory.m_InterruptedStatePreviousTime = m_Memory.m_NextStatePreviousTime;
        m_Memory.m_InterruptedStateDuration = m_Memory.m_NextStateDuration;
        m_Memory.m_InterruptedStateSpeedModifier = m_Memory.m_NextStateSpeedModifier;
    }
    SetAutoWeights();

    const bool wasInTransition = m_Memory.m_InTransition;
    const bool requested = RequestedState();
    if (m_Input.graph == nullptr)
        return;
    const TransitionConstant* running = GetCurrentTransition(m_Machine, m_Memory);
    bool taken = false;
    float overshoot = 0.0f;
    if (!requested && !m_Memory.m_InDynamicTransition)
    {
        taken = SearchTransitions(running, m_Memory.m_CurrentStatePreviousTime, remembered, overshoot);
        if (m_GraphLost)
            return;
        m_Output.interrupted = wasInTransition && taken;
        if (taken)
            running = GetCurrentTransition(m_Machine, m_Memory);
    }
    if (m_Output.interrupted)
    {
        m_Output.interruptedMask = kExitMoveIKMessages;
        if (!m_Memory.m_InInterruptedTransition)
        {
            for (std::uint32_t m = 0; m < MotionSetCount(); ++m)
                if (AnimationStateMachineMixerPlayable* motionSet = MotionSet(m))
                    motionSet->InterruptTransition(m_Output.ikOnFeet);
            m_Memory.m_InInterruptedTransition = true;
        }
        for (std::uint32_t m = 0; m < MotionSetCount(); ++m)
            if (AnimationStateMachineMixerPlayable* motionSet = MotionSet(m))
                if (AnimationPosePlayable* pose = motionSet->GetPosePlayable())
                    pose->RequestCapture();
    }
    if (!m_Memory.m_InTransition)
        return;
    if (taken || requested || m_Memory.m_ResetPlayableGraph)
        ConnectStateClips(kNext);
    AdvanceTransition(running, taken, requested, overshoot);
    CompleteTransitionIfDone();
}

void StateMachineStep::Initialize()
{
    if (m_Machine.m_StateConstantCount == 0)
        return;
    if (m_Memory.m_CurrentStateIndex >= m_Machine.m_StateConstantCount)
        m_Memory.m_CurrentStateIndex = 0;
    ConnectStateClips(kCurrent);
    AdvanceState(kCurrent, false);
    SetAutoWeights();
}
} // namespace

int FindStateById(const StateMachineConstant& machine, std::uint32_t id)
{
    for (std::uint32_t i = 0; i < machine.m_StateConstantCount; ++i)
    {
        const StateConstant* state = machine.m_StateConstantArray[i].Get();
        if (state != nullptr && (state->m_FullPathID == id || state->m_PathID == id || state->m_NameID == id))
            return static_cast<int>(i);
    }
    return -1;
}

const TransitionConstant* GetCurrentTransition(const StateMachineConstant& machine, const StateMachineMemory& memory)
{
    if (memory.m_TransitionIndex < 0)
        return nullptr;
    const auto index = static_cast<std::uint32_t>(memory.m_TransitionIndex);
    if (memory.m_TransitionSourceStateIndex == -1)
        return BlobElement(machine.m_AnyStateTransitionConstantArray, machine.m_AnyStateTransitionConstantCount, index);
    const StateConstant* source = GetState(machine, static_cast<std::uint32_t>(memory.m_TransitionSourceStateIndex));
    return source != nullptr ? BlobElement(source->m_TransitionConstantArray, source->m_TransitionConstantCount, index)
                             : nullptr;
}

bool EvaluateCondition(const ConditionConstant& condition, const ValueArrayConstant* constant, const ValueArray* values)
{
    const std::uint32_t mode = condition.m_ConditionMode;
    if (mode != kConditionIf && mode != kConditionIfNot && mode != kConditionGreater && mode != kConditionLess &&
        mode != kConditionEquals && mode != kConditionNotEqual)
        return false;
    const ValueConstant* entry = FindParameter(constant, condition.m_EventID);
    if (entry == nullptr || values == nullptr)
        return false;
    const float threshold = condition.m_EventThreshold;
    switch (entry->m_Type)
    {
    case kIntValueType:
    {
        if (entry->m_Index >= values->m_IntCount)
            return false;
        const auto value = static_cast<float>(values->m_IntValues[entry->m_Index]);
        if (mode == kConditionEquals)
            return value == threshold;
        if (mode == kConditionNotEqual)
            return value != threshold;
        if (mode == kConditionGreater)
            return value > threshold;
        if (mode == kConditionLess)
            return value < threshold;
        return false;
    }
    case kFloatValueType:
    {
        if (entry->m_Index >= values->m_FloatCount)
            return false;
        const float value = values->m_FloatValues[entry->m_Index];
        if (mode == kConditionGreater)
            return value > threshold;
        if (mode == kConditionLess)
            return value < threshold;
        return false;
    }
    case kBoolValueType:
    case kTriggerValueType:
    {
        if (entry->m_Index >= values->m_BoolCount)
            return false;
        const bool value = values->m_BoolValues[entry->m_Index];
        if (mode == kConditionIf)
            return value;
        if (mode == kConditionIfNot)
            return !value;
        return false;
    }
    default: return false;
    }
}

TransitionCheck CheckTransition(const TransitionConstant& transition, const ValueArrayConstant* constant,
                                const ValueArray* values, float current, float previous)
{
    TransitionCheck check;
    check.pass = transition.m_ConditionConstantCount > 0;
    if (transition.m_HasExitTime)
    {
        check.pass = false;
        const float e = transition.m_ExitTime;
        if (e > 1.0f)
        {
            if (previous < e && e <= current)
            {
                check.pass = true;
                check.overshoot = current - e;
            }
        }
        else
        {
            const float ip = std::trunc(previous);
            const float ic = std::trunc(current);
            if (previous - ip < e && e <= current - ip)
            {
                check.pass = true;
                check.overshoot = current - ip - e;
            }
            else if (ip != ic && previous - ic < e && e <= current - ic)
            {
                check.pass = true;
                check.overshoot = current - ic - e;
            }
        }
        if (!check.pass)
            return check;
    }
    else if (transition.m_ConditionConstantCount == 0)
        return check;
    for (std::uint32_t i = 0; i < transition.m_ConditionConstantCount; ++i)
    {
        const ConditionConstant* condition = transition.m_ConditionConstantArray[i].Get();
        if (condition == nullptr || !EvaluateCondition(*condition, constant, values))
        {
            check.pass = false;
            return check;
        }
    }
    return check;
}

std::uint32_t StateMachineLeafCapacity(const StateMachineConstant& machine)
{
    std::uint32_t capacity = 0;
    for (std::uint32_t s = 0; s < machine.m_StateConstantCount; ++s)
    {
        const StateConstant* state = machine.m_StateConstantArray[s].Get();
        for (std::uint32_t t = 0; state != nullptr && t < state->m_BlendTreeCount; ++t)
            if (const BlendTreeConstant* tree = state->m_BlendTreeConstantArray[t].Get())
                capacity = std::max(capacity, CountBlendTreeLeaves(*tree));
    }
    return capacity;
}

void CreateStateMachineWorkspace(const StateMachineConstant& machine, StateMachineWorkspace& workspace,
                                 memory::Allocator& allocator)
{
    std::uint32_t largest = 0;
    for (std::uint32_t s = 0; s < machine.m_StateConstantCount; ++s)
    {
        const StateConstant* state = machine.m_StateConstantArray[s].Get();
        for (std::uint32_t t = 0; state != nullptr && t < state->m_BlendTreeCount; ++t)
            if (const BlendTreeConstant* tree = state->m_BlendTreeConstantArray[t].Get())
                largest = std::max(largest, BlendTreeWorkspaceSize(*tree));
    }
    workspace.leafCapacity = StateMachineLeafCapacity(machine);
    for (std::uint32_t m = 0; m < machine.m_MotionSetCount; ++m)
    {
        workspace.results.push_back(CreateBlendTreeResult(workspace.leafCapacity, allocator));
        workspace.trees.push_back(CreateBlendTreeWorkspace(largest, allocator));
    }
}

void DestroyStateMachineWorkspace(StateMachineWorkspace& workspace, memory::Allocator& allocator)
{
    for (BlendTreeResult* result : workspace.results)
        DestroyBlendTreeResult(result, allocator);
    for (BlendTreeWorkspace* tree : workspace.trees)
        DestroyBlendTreeWorkspace(tree, allocator);
    workspace.results.clear();
    workspace.trees.clear();
}

void InitializeStateMachine(const StateMachineConstant& machine, const StateMachineInput& input,
                            StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace)
{
    StateMachineStep(machine, input, output, memory, workspace).Initialize();
}

void EvaluateStateMachine(const StateMachineConstant& machine, const StateMachineInput& input,
                          StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace)
{
    StateMachineStep(machine, input, output, memory, workspace).Evaluate();
}
