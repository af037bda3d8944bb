#include "Runtime/Animation/AnimatorControllerPlayable.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationClipPlayable.h"
#include "Runtime/Animation/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/AnimationMixerPlayable.h"
#include "Runtime/Animation/AnimationPosePlayable.h"
#include "Runtime/Animation/AnimationStateMachineMixerPlayable.h"
#include "Runtime/Animation/AnimatorControllerDescription.h"
#include "Runtime/Animation/Kinetra/BlobTransfer.h"
#include "Runtime/Animation/Kinetra/ControllerConstant.h"
#include "Runtime/Animation/Kinetra/ValueArray.h"
#include "Runtime/Animation/Kinetra/ValueArrayBlending.h"
#include "Runtime/Animation/Kinetra/ValueArrayConstant.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Director/EvaluationFrame.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Objects/PPtr.h"

#include <cmath>
#include <limits>

using namespace kinetra;

AnimatorControllerPlayable::AnimatorControllerPlayable() : m_MemoryAllocator(kMemAnimation)
{
    // The graph's traversal does not visit the inner tree: the state machines set its times.
    SetFlag(kFlagDescend, false);
}

AnimatorControllerPlayable::~AnimatorControllerPlayable()
{
    DestroyMemory();
}

void AnimatorControllerPlayable::ReleaseScriptObject()
{
    DestroyTree();
    DestroyMemory();
    AnimationPlayable::ReleaseScriptObject();
}

void AnimatorControllerPlayable::SetController(RuntimeAnimatorController* controller)
{
    if (controller == m_Controller && controller != nullptr)
        return;
    DestroyTree();
    DestroyMemory();
    m_Controller = controller;
    m_Constant = controller != nullptr ? controller->GetControllerConstant(true) : nullptr;
    if (controller != nullptr && m_Constant == nullptr)
        WarningStringObject(FormatString("The Animator Controller (%s) you have used is not valid. Animations will "
                                         "not play",
                                         controller->GetName()),
                            controller->GetInstanceID());
    if (m_Constant != nullptr)
        CreateMemory();
    BuildClipTable();
    BuildTree();
    SetBindingsDirty();
    m_JobSafe = controller != nullptr && controller->GetMultiThreadedStateMachine();
}

void AnimatorControllerPlayable::SetConstant(const ControllerConstant* constant,
                                             const std::vector<const AnimationClip*>& clips)
{
    DestroyTree();
    DestroyMemory();
    m_Controller = nullptr;
    m_Constant = constant;
    if (m_Constant != nullptr)
        CreateMemory();
    m_Clips = clips;
    m_ClipLengths.clear();
    for (const AnimationClip* clip : m_Clips)
        m_ClipLengths.push_back(clip != nullptr ? clip->MuscleDuration() : 0.0f);
    BuildTree();
    SetBindingsDirty();
    m_JobSafe = true;
}

bool AnimatorControllerPlayable::SwapController(RuntimeAnimatorController* controller)
{
    if (controller == nullptr || m_Constant == nullptr || controller->GetControllerConstant(true) != m_Constant)
        return false;
    m_Controller = controller;
    RefreshStateClips();
    return true;
}

void AnimatorControllerPlayable::CreateMemory()
{
    const ControllerConstant& constant = *m_Constant;
    m_Memory = NewBlobPart<ControllerMemory>(m_MemoryAllocator);
    const std::uint32_t machines = constant.m_StateMachineCount;
    auto* machineArray = static_cast<OffsetPtr<StateMachineMemory>*>(
        m_MemoryAllocator.Allocate(sizeof(OffsetPtr<StateMachineMemory>) * std::max(machines, 1u), 8));
    m_Memory->m_StateMachineCount = machines;
    m_Memory->m_StateMachineMemory.Set(machineArray);
    m_Workspaces.assign(machines, StateMachineWorkspace());
    m_Outputs.assign(machines, StateMachineOutput());
    std::uint32_t motionSets = 1;
    for (std::uint32_t i = 0; i < machines; ++i)
    {
        new (machineArray + i) OffsetPtr<StateMachineMemory>();
        const StateMachineConstant* machine = constant.m_StateMachineArray[i].Get();
        const std::uint32_t defaultState = machine != nullptr ? machine->m_DefaultState : 0;
        const std::uint32_t count = machine != nullptr ? machine->m_MotionSetCount : 0;
        machineArray[i].Set(CreateStateMachineMemory(defaultState, count, m_MemoryAllocator));
        if (machine != nullptr)
        {
            CreateStateMachineWorkspace(*machine, m_Workspaces[i], m_MemoryAllocator);
            motionSets = std::max(motionSets, count);
        }
        m_Outputs[i].motionSets.assign(count, nullptr);
    }
    const std::uint32_t layers = constant.m_LayerCount;
    auto* weights = static_cast<float*>(m_MemoryAllocator.Allocate(sizeof(float) * std::max(layers, 1u), 4));
    for (std::uint32_t i = 0; i < layers; ++i)
    {
        const LayerConstant* layer = constant.m_LayerArray[i].Get();
        weights[i] = layer != nullptr ? layer->m_DefaultWeight : 0.0f;
    }
    m_Memory->m_LayerCount = layers;
    m_Memory->m_LayerWeights.Set(weights);
    if (const ValueArrayConstant* values = constant.m_Values.Get())
    {
        ValueArray* parameters = CreateValueArray(*values, m_MemoryAllocator);
        if (const ValueArray* defaults = constant.m_DefaultValues.Get())
            CopyValueArray(*defaults, *parameters);
        m_Memory->m_Values.Set(parameters);
    }
    BuildParameterSlots();
    m_Requests.assign(layers, StateRequest());
    m_TriggerConsumed.assign(m_Memory->m_Values.IsNull() ? 0 : m_Memory->m_Values->m_BoolCount, 0);
    for (StateMachineWorkspace& workspace : m_Workspaces)
    {
        workspace.triggerConsumed = m_TriggerConsumed.data();
        workspace.triggerCount = static_cast<std::uint32_t>(m_TriggerConsumed.size());
    }
    m_MotionSetWeights.assign(motionSets, 0.0f);
}

void AnimatorControllerPlayable::DestroyMemory()
{
    if (m_Memory == nullptr)
        return;
    for (StateMachineWorkspace& workspace : m_Workspaces)
        DestroyStateMachineWorkspace(workspace, m_MemoryAllocator);
    for (std::uint32_t i = 0; i < m_Memory->m_StateMachineCount; ++i)
        DestroyStateMachineMemory(m_Memory->m_StateMachineMemory[i].Get(), m_MemoryAllocator);
    m_MemoryAllocator.Deallocate(m_Memory->m_StateMachineMemory.Get());
    m_MemoryAllocator.Deallocate(m_Memory->m_LayerWeights.Get());
    DestroyValueArray(m_Memory->m_Values.Get(), m_MemoryAllocator);
    m_MemoryAllocator.Deallocate(m_Memory);
    m_Memory = nullptr;
    m_Workspaces.clear();
    m_Outputs.clear();
    m_Requests.clear();
    m_TriggerConsumed.clear();
    m_ParameterSlots.clear();
    m_LastFloat->cell = nullptr;
}

void AnimatorControllerPlayable::SetLastFloatHolder(LastFloat* holder)
{
    m_LastFloat->cell = nullptr;
    m_LastFloat = holder != nullptr ? holder : &m_OwnLastFloat;
    m_LastFloat->cell = nullptr;
}

void AnimatorControllerPlayable::BuildParameterSlots()
{
    m_ParameterSlots.clear();
    m_LastFloat->cell = nullptr;
    const ValueArrayConstant* values = m_Constant->m_Values.Get();
    ValueArray* parameters = m_Memory->m_Values.Get();
    for (std::uint32_t i = 0; values != nullptr && parameters != nullptr && i < values->m_Count; ++i)
    {
        const ValueConstant& entry = values->m_ValueArray[i];
        void* cell = nullptr;
        if (entry.m_Type == kFloatValueType && entry.m_Index < parameters->m_FloatCount)
            cell = &parameters->m_FloatValues[entry.m_Index];
        else if (entry.m_Type == kIntValueType && entry.m_Index < parameters->m_IntCount)
            cell = &parameters->m_IntValues[entry.m_Index];
        else if ((entry.m_Type == kBoolValueType || entry.m_Type == kTriggerValueType) &&
                 entry.m_Index < parameters->m_BoolCount)
            cell = &parameters->m_BoolValues[entry.m_Index];
        m_ParameterSlots.push_back({entry.m_ID, entry.m_Type, cell, false});
    }
}

const AnimatorControllerPlayable::ParameterSlot* AnimatorControllerPlayable::FindSlot(std::uint32_t id) const
{
    for (const ParameterSlot& slot : m_ParameterSlots)
        if (slot.id == id)
            return &slot;
    return nullptr;
}

void AnimatorControllerPlayable::BuildClipTable()
{
    m_Clips.clear();
    m_ClipLengths.clear();
    if (m_Controller == nullptr)
        return;
    for (std::int32_t id : m_Controller->GetAnimationClips())
    {
        const AnimationClip* clip = PPtr<AnimationClip>(id).Get();
        m_Clips.push_back(clip);
        m_ClipLengths.push_back(clip != nullptr ? clip->MuscleDuration() : 0.0f);
    }
}

void AnimatorControllerPlayable::DestroyTree()
{
    for (StateMachineOutput& output : m_Outputs)
        std::fill(output.motionSets.begin(), output.motionSets.end(), nullptr);
    if (m_LayerMixer == nullptr)
        return;
    // The graph may have destroyed the inner tree already (when it is destroyed whole).
    if (PlayableGraph* graph = GetGraph(); graph != nullptr && m_LayerMixerHandle.IsValid())
        graph->DestroySubgraph(m_LayerMixerHandle);
    m_LayerMixer = nullptr;
    m_LayerMixerHandle = PlayableHandle();
}

void AnimatorControllerPlayable::BuildTree()
{
    PlayableGraph* graph = GetGraph();
    if (graph == nullptr || m_Memory == nullptr)
        return;
    m_LayerMixer = graph->CreatePlayable<AnimationLayerMixerPlayable>();
    m_LayerMixerHandle = m_LayerMixer->GetHandle();
    ConnectPlayables(m_LayerMixer, this, 0, GetInputCount() > 0 ? 0 : -1);
    SetInputWeight(0, 1.0f);
    const ControllerConstant& constant = *m_Constant;
    for (std::uint32_t l = 0; l < constant.m_LayerCount; ++l)
    {
        const LayerConstant* layer = constant.m_LayerArray[l].Get();
        const std::uint32_t machineIndex = layer != nullptr ? layer->m_StateMachineIndex : kInvalidId;
        const StateMachineConstant* machine =
            BlobElement(constant.m_StateMachineArray, constant.m_StateMachineCount, machineIndex);
        auto* machineMixer = graph->CreatePlayable<AnimationStateMachineMixerPlayable>();
        ConnectPlayables(machineMixer, m_LayerMixer, 0, -1);
        if (machine == nullptr || layer->m_StateMachineMotionSetIndex >= m_Outputs[machineIndex].motionSets.size())
            continue;
        MachineMemory(machineIndex)->m_InInterruptedTransition = false;
        const std::uint32_t leaves = m_Workspaces[machineIndex].leafCapacity;
        for (int side = 0; side < 2; ++side)
        {
            auto* stateMixer = graph->CreatePlayable<AnimationMixerPlayable>();
            for (std::uint32_t i = 0; i < leaves; ++i)
            {
                auto* clip = graph->CreatePlayable<AnimationClipPlayable>();
                ConnectPlayables(clip, stateMixer, 0, -1);
                stateMixer->SetInputWeight(static_cast<int>(i), 0.0f);
            }
            ConnectPlayables(graph->CreatePlayable<AnimationPosePlayable>(), stateMixer, 0, -1);
            stateMixer->SetInputWeight(static_cast<int>(leaves), 0.0f);
            ConnectPlayables(stateMixer, machineMixer, 0, -1);
        }
        ConnectPlayables(graph->CreatePlayable<AnimationPosePlayable>(), machineMixer, 0, -1);
        machineMixer->SetInputWeight(0, 1.0f);
        machineMixer->SetInputWeight(1, 0.0f);
        machineMixer->SetInputWeight(2, 0.0f);
        m_Outputs[machineIndex].motionSets[layer->m_StateMachineMotionSetIndex] = machineMixer;
        if (AnimationLayerMixerPlayable::LayerRecord* record = m_LayerMixer->GetLayer(static_cast<int>(l)))
            record->bodyMask = &layer->m_BodyMask;
    }
    for (std::uint32_t i = 0; i < constant.m_StateMachineCount; ++i)
    {
        const StateMachineConstant* machine = constant.m_StateMachineArray[i].Get();
        if (machine == nullptr)
            continue;
        FillMotionSetWeights(i);
        const StateMachineInput input = MakeInput(i, 0.0f);
        InitializeStateMachine(*machine, input, m_Outputs[i], *MachineMemory(i), m_Workspaces[i]);
    }
    SynchronizeLayerWeights();
}

StateMachineMemory* AnimatorControllerPlayable::MachineMemory(std::uint32_t machine) const
{
    if (m_Memory == nullptr || machine >= m_Memory->m_StateMachineCount)
        return nullptr;
    return m_Memory->m_StateMachineMemory[machine].Get();
}

const LayerConstant* AnimatorControllerPlayable::Layer(int layer) const
{
    if (m_Constant == nullptr || layer < 0)
        return nullptr;
    return BlobElement(m_Constant->m_LayerArray, m_Constant->m_LayerCount, static_cast<std::uint32_t>(layer));
}

int AnimatorControllerPlayable::FirstLayerOfMachine(std::uint32_t machine) const
{
    for (int l = 0; l < GetLayerCount(); ++l)
        if (const LayerConstant* layer = Layer(l))
            if (layer->m_StateMachineIndex == machine && layer->m_StateMachineMotionSetIndex == 0)
                return l;
    return 0;
}

void AnimatorControllerPlayable::FillMotionSetWeights(std::uint32_t machine)
{
    std::fill(m_MotionSetWeights.begin(), m_MotionSetWeights.end(), 0.0f);
    for (int l = 0; l < GetLayerCount(); ++l)
    {
        const LayerConstant* layer = Layer(l);
        if (layer == nullptr || layer->m_StateMachineIndex != machine ||
            layer->m_StateMachineMotionSetIndex >= m_MotionSetWeights.size())
            continue;
        const std::uint32_t m = layer->m_StateMachineMotionSetIndex;
        m_MotionSetWeights[m] = m == 0 ? 1.0f : (layer->m_SyncedLayerAffectsTiming ? GetLayerWeight(l) : 0.0f);
    }
}

StateMachineInput AnimatorControllerPlayable::MakeInput(std::uint32_t machine, float deltaTime)
{
    StateMachineInput input;
    input.deltaTime = deltaTime;
    input.clips = m_Clips.data();
    input.clipCount = static_cast<std::uint32_t>(m_Clips.size());
    input.clipLengths = {m_ClipLengths.data(), static_cast<std::uint32_t>(m_ClipLengths.size())};
    input.controllerSpeed = m_Speed;
    input.valueConstant = m_Constant->m_Values.Get();
    input.values = m_Memory->m_Values.Get();
    input.motionSetWeights = m_MotionSetWeights.data();
    const int layer = FirstLayerOfMachine(machine);
    input.request = static_cast<std::size_t>(layer) < m_Requests.size() ? &m_Requests[static_cast<std::size_t>(layer)]
                                                                         : nullptr;
    input.firstEval = m_Memory->m_FirstEval;
    input.graph = this;
    input.layerIndex = layer;
    return input;
}

void AnimatorControllerPlayable::InvokePrepareFrame(const VisitContext& context)
{
    if (m_Memory == nullptr || GetInputCount() == 0 || m_Memory->m_InPlayback || !m_EvaluationEnabled)
        return;
    const auto delta = static_cast<float>(context.frame != nullptr ? context.frame->deltaTime : 0.0);
    if (delta != 0.0f && m_Memory->m_FirstEval == 0)
        m_Memory->m_FirstEval = 1;
    Update(delta);
}

void AnimatorControllerPlayable::Update(float deltaTime)
{
    SetResetRequested(false);
    if (m_Memory == nullptr || m_Requests.empty())
        return;
    std::fill(m_TriggerConsumed.begin(), m_TriggerConsumed.end(), 0);
    for (std::uint32_t i = 0; i < m_Constant->m_StateMachineCount; ++i)
    {
        const StateMachineConstant* machine = m_Constant->m_StateMachineArray[i].Get();
        StateMachineMemory* memory = MachineMemory(i);
        if (machine == nullptr || memory == nullptr)
            continue;
        FillMotionSetWeights(i);
        const StateMachineInput input = MakeInput(i, deltaTime);
        StateMachineOutput& output = m_Outputs[i];
        EvaluateStateMachine(*machine, input, output, *memory, m_Workspaces[i]);
        if (memory->m_InInterruptedTransition || output.hold)
            SetResetRequested(true);
        if (output.clipsChanged)
            SetBindingsDirty();
        memory->m_ResetPlayableGraph = false;
        if (!IsGraphValid())
            return;
    }
    ValueArray& values = *m_Memory->m_Values;
    for (std::uint32_t b = 0; b < m_TriggerConsumed.size() && b < values.m_BoolCount; ++b)
        if (m_TriggerConsumed[b] != 0)
            values.m_BoolValues[b] = false;
    SynchronizeLayerWeights();
}

void AnimatorControllerPlayable::SynchronizeLayerWeights()
{
    if (m_LayerMixer == nullptr || m_Memory == nullptr)
        return;
    for (int l = 0; l < GetLayerCount() && l < m_LayerMixer->GetInputCount(); ++l)
    {
        const LayerConstant* layer = Layer(l);
        const float stored = l == 0 ? 1.0f : m_Memory->m_LayerWeights[static_cast<std::uint32_t>(l)];
        float autoWeight = 1.0f;
        if (layer != nullptr)
            if (const StateMachineMemory* memory = MachineMemory(layer->m_StateMachineIndex))
                if (layer->m_StateMachineMotionSetIndex < memory->m_MotionSetCount)
                    autoWeight = memory->m_MotionSetAutoWeightArray[layer->m_StateMachineMotionSetIndex];
        m_LayerMixer->SetInputWeight(l, l == 0 ? 1.0f : stored * autoWeight);
        if (AnimationLayerMixerPlayable::LayerRecord* record = m_LayerMixer->GetLayer(l))
        {
            record->weight = stored;
            record->additive = layer != nullptr && layer->m_LayerBlendingMode == kLayerBlendingAdditive;
        }
    }
}

void AnimatorControllerPlayable::Evaluate(const AnimationPlayableEvaluationContext& context,
                                          const AnimationPlayableEvaluationInput& input,
                                          AnimationPlayableEvaluationOutput& output)
{
    AnimationPlayable::Evaluate(context, input, output);
}

void AnimatorControllerPlayable::CollectAnimationClips(std::vector<const AnimationClip*>& clips)
{
    if (m_Memory == nullptr)
        return;
    for (const AnimationClip* clip : m_Clips)
        if (clip != nullptr)
            clips.push_back(clip);
}

void AnimatorControllerPlayable::ResetState(const AnimationPlayableEvaluationContext& context,
                                            kinetra::PlayableEvaluationBuffer& buffer)
{
    if (m_Memory != nullptr && m_LayerMixer != nullptr)
        for (int i = 0; i < m_LayerMixer->GetInputCount(); ++i)
            if (AnimationPlayable* machine = m_LayerMixer->ResolvedInput(i))
                machine->ResetState(context, buffer);
    SetResetRequested(false);
}

void AnimatorControllerPlayable::CollectEventRanges(std::vector<AnimationEventRange>& ranges, float weight)
{
    if (m_Memory == nullptr || m_LayerMixer == nullptr)
        return;
    for (int l = 0; l < GetLayerCount() && l < m_LayerMixer->GetInputCount(); ++l)
    {
        const AnimationLayerMixerPlayable::LayerRecord* record = m_LayerMixer->GetLayer(l);
        const LayerConstant* layer = Layer(l);
        if (record == nullptr || record->weight == 0.0f || layer == nullptr ||
            layer->m_StateMachineIndex >= m_Outputs.size())
            continue;
        const StateMachineOutput& output = m_Outputs[layer->m_StateMachineIndex];
        auto* machineMixer = dynamic_cast<AnimationStateMachineMixerPlayable*>(m_LayerMixer->GetInput(l));
        if (machineMixer == nullptr)
            continue;
        for (int side = 0; side < 2; ++side)
        {
            if (side == 0 && machineMixer->GetPosePort() == 0)
                continue;
            const std::uint32_t mask = side == 0 ? output.currentMask : output.nextMask;
            const float d = machineMixer->GetInputWeight(side);
            Playable* stateMixer = machineMixer->GetInput(side);
            for (int k = 0; stateMixer != nullptr && k + 1 < stateMixer->GetInputCount(); ++k)
            {
                const float t = record->weight * weight * d * stateMixer->GetInputWeight(k);
                if (t == 0.0f && (mask & 3u) == 0)
                    continue;
                if (auto* clip = dynamic_cast<AnimationClipPlayable*>(stateMixer->GetInput(k)))
                    clip->CollectEventRanges(ranges, t);
            }
        }
    }
}

const ValueConstant* AnimatorControllerPlayable::FindParameter(std::uint32_t id) const
{
    const ValueArrayConstant* values = m_Constant != nullptr ? m_Constant->m_Values.Get() : nullptr;
    const int index = FindValueIndex(values, id);
    return index < 0 ? nullptr : &values->m_ValueArray[static_cast<std::uint32_t>(index)];
}

namespace
{
template <class Read>
std::uint32_t ReadParameter(const ValueConstant* entry, bool initialized, bool typeMatches, Read read)
{
    if (!initialized)
        return kParameterNotInitialized;
    if (entry == nullptr)
        return kParameterMissing;
    if (!typeMatches)
        return kParameterTypeMismatch;
    return read() ? kParameterOk : kParameterMissing;
}
} // namespace

std::uint32_t AnimatorControllerPlayable::GetFloat(std::uint32_t id, float& value) const
{
    value = 0.0f;
    const ValueConstant* entry = FindParameter(id);
    return ReadParameter(entry, IsInitialized(), entry != nullptr && entry->m_Type == kFloatValueType, [&] {
        if (entry->m_Index >= m_Memory->m_Values->m_FloatCount)
            return false;
        value = m_Memory->m_Values->m_FloatValues[entry->m_Index];
        return true;
    });
}

std::uint32_t AnimatorControllerPlayable::GetInteger(std::uint32_t id, std::int32_t& value) const
{
    value = 0;
    const ValueConstant* entry = FindParameter(id);
    return ReadParameter(entry, IsInitialized(), entry != nullptr && entry->m_Type == kIntValueType, [&] {
        if (entry->m_Index >= m_Memory->m_Values->m_IntCount)
            return false;
        value = m_Memory->m_Values->m_IntValues[entry->m_Index];
        return true;
    });
}

std::uint32_t AnimatorControllerPlayable::GetBool(std::uint32_t id, bool& value) const
{
    value = false;
    const ValueConstant* entry = FindParameter(id);
    const bool matches = entry != nullptr && (entry->m_Type == kBoolValueType || entry->m_Type == kTriggerValueType);
    return ReadParameter(entry, IsInitialized(), matches, [&] {
        if (entry->m_Index >= m_Memory->m_Values->m_BoolCount)
            return false;
        value = m_Memory->m_Values->m_BoolValues[entry->m_Index];
        return true;
    });
}

kinetra::ValueArray* AnimatorControllerPlayable::GetParameterValues() const
{
    return m_Memory != nullptr ? m_Memory->m_Values.Get() : nullptr;
}

std::uint32_t AnimatorControllerPlayable::IsCurveDriven(std::uint32_t id) const
{
    if (!IsInitialized())
        return kParameterNotInitialized;
    const ParameterSlot* slot = FindSlot(id);
    if (slot == nullptr)
        return kParameterMissing;
    return slot->curveDriven ? kParameterCurveDriven : kParameterOk;
}

void AnimatorControllerPlayable::SetParameterCurveDriven(std::uint32_t id, bool driven)
{
    if (driven && id == m_LastFloat->id)
        m_LastFloat->cell = nullptr;
    for (ParameterSlot& slot : m_ParameterSlots)
        if (slot.id == id)
            slot.curveDriven = driven;
}

// One search gives the slot and the setter's status: not initialised, missing and curve-driven
// before the type, as the getters order them.
std::uint32_t AnimatorControllerPlayable::FindSettable(std::uint32_t id, const ParameterSlot*& slot) const
{
    slot = nullptr;
    if (!IsInitialized())
        return kParameterNotInitialized;
    slot = FindSlot(id);
    if (slot == nullptr)
        return kParameterMissing;
    return slot->curveDriven ? kParameterCurveDriven : kParameterOk;
}

std::uint32_t AnimatorControllerPlayable::SetFloat(std::uint32_t id, float value)
{
    const ParameterSlot* slot = nullptr;
    const std::uint32_t status = FindSettable(id, slot);
    if (status != kParameterOk)
        return status;
    if (slot->type != kFloatValueType)
        return kParameterTypeMismatch;
    if (slot->value != nullptr)
    {
        m_LastFloat->id = id;
        m_LastFloat->cell = static_cast<float*>(slot->value);
        *m_LastFloat->cell = value;
    }
    return kParameterOk;
}

std::uint32_t AnimatorControllerPlayable::SetInteger(std::uint32_t id, std::int32_t value)
{
    const ParameterSlot* slot = nullptr;
    const std::uint32_t status = FindSettable(id, slot);
    if (status != kParameterOk)
        return status;
    if (slot->type != kIntValueType)
        return kParameterTypeMismatch;
    if (slot->value != nullptr)
        *static_cast<std::int32_t*>(slot->value) = value;
    return kParameterOk;
}

std::uint32_t AnimatorControllerPlayable::SetBool(std::uint32_t id, bool value)
{
    const ParameterSlot* slot = nullptr;
    const std::uint32_t status = FindSettable(id, slot);
    if (status != kParameterOk)
        return status;
    if (slot->type != kBoolValueType && slot->type != kTriggerValueType)
        return kParameterTypeMismatch;
    if (slot->value != nullptr)
        *static_cast<bool*>(slot->value) = value;
    return kParameterOk;
}

std::vector<AnimatorParameterInfo> AnimatorControllerPlayable::GetParameters() const
{
    std::vector<AnimatorParameterInfo> parameters;
    const ValueArrayConstant* values = m_Constant != nullptr ? m_Constant->m_Values.Get() : nullptr;
    const ValueArray* defaults = m_Constant != nullptr ? m_Constant->m_DefaultValues.Get() : nullptr;
    for (std::uint32_t i = 0; values != nullptr && i < values->m_Count; ++i)
    {
        const ValueConstant& entry = values->m_ValueArray[i];
        AnimatorParameterInfo info;
        info.nameHash = entry.m_ID;
        info.name = m_Controller != nullptr ? m_Controller->StringFromID(entry.m_ID).c_str() : "";
        info.type = entry.m_Type;
        if (defaults != nullptr)
        {
            if (entry.m_Type == kFloatValueType && entry.m_Index < defaults->m_FloatCount)
                info.defaultFloat = defaults->m_FloatValues[entry.m_Index];
            else if (entry.m_Type == kIntValueType && entry.m_Index < defaults->m_IntCount)
                info.defaultInt = defaults->m_IntValues[entry.m_Index];
            else if (entry.m_Type == kBoolValueType && entry.m_Index < defaults->m_BoolCount)
                info.defaultBool = defaults->m_BoolValues[entry.m_Index];
        }
        parameters.push_back(info);
    }
    return parameters;
}

void AnimatorControllerPlayable::ReportParameterError(std::uint32_t status, const std::string& name,
                                                      std::int32_t context) const
{
    if ((status & kParameterTypeMismatch) != 0)
        WarningStringObject(FormatString("Parameter type '%s' does not match.", name.c_str()), context);
    if ((status & kParameterMissing) != 0)
        WarningStringObject(FormatString("Parameter '%s' does not exist.", name.c_str()), context);
    if ((status & kParameterNotInitialized) != 0)
        WarningStringObject("Animator has not been initialized.", context);
    if ((status & kParameterCurveDriven) != 0)
        WarningStringObject(FormatString("Parameter '%s' is controlled by a curve.", name.c_str()), context);
}

void AnimatorControllerPlayable::ReportParameterHashError(std::uint32_t status, std::uint32_t id,
                                                          std::int32_t context) const
{
    ReportParameterError(status, FormatString("Hash %d", static_cast<int>(id)).c_str(), context);
}

int AnimatorControllerPlayable::GetLayerCount() const
{
    return m_Constant != nullptr ? static_cast<int>(m_Constant->m_LayerCount) : 0;
}

bool AnimatorControllerPlayable::ValidateLayerIndex(int layer, std::int32_t context) const
{
    if (!IsInitialized())
        return false;
    if (layer < 0 || layer >= GetLayerCount())
    {
        WarningStringObject(FormatString("Invalid Layer Index '%d'", layer), context);
        return false;
    }
    return true;
}

std::string AnimatorControllerPlayable::GetLayerName(int layer) const
{
    const LayerConstant* record = Layer(layer);
    return record != nullptr && m_Controller != nullptr ? m_Controller->StringFromID(record->m_Binding).c_str() : "";
}

int AnimatorControllerPlayable::GetLayerIndex(const std::string& name) const
{
    if (!IsInitialized())
        return -1;
    const std::uint32_t hash = AnimatorNameHash(name);
    for (int l = 0; l < GetLayerCount(); ++l)
        if (const LayerConstant* layer = Layer(l); layer != nullptr && layer->m_Binding == hash)
            return l;
    return -1;
}

float AnimatorControllerPlayable::GetLayerWeight(int layer) const
{
    if (!IsInitialized() || layer < 0 || layer >= GetLayerCount())
        return layer == 0 ? 1.0f : 0.0f;
    return m_Memory->m_LayerWeights[static_cast<std::uint32_t>(layer)];
}

void AnimatorControllerPlayable::SetLayerWeight(int layer, float weight)
{
    if (ValidateLayerIndex(layer, m_Controller != nullptr ? m_Controller->GetInstanceID() : 0))
        m_Memory->m_LayerWeights[static_cast<std::uint32_t>(layer)] = weight;
}

bool AnimatorControllerPlayable::GetStateInfo(int layer, int kind, AnimatorStateInfo& info) const
{
    const LayerConstant* record = IsInitialized() ? Layer(layer) : nullptr;
    if (record == nullptr)
        return false;
    const StateMachineConstant* machine =
        BlobElement(m_Constant->m_StateMachineArray, m_Constant->m_StateMachineCount, record->m_StateMachineIndex);
    const StateMachineMemory* memory = MachineMemory(record->m_StateMachineIndex);
    if (machine == nullptr || memory == nullptr)
        return false;
    std::uint32_t index = 0;
    float time = 0.0f, duration = 0.0f, modifier = 1.0f;
    switch (kind)
    {
    case kCurrentStateInfo:
        index = memory->m_CurrentStateIndex;
        time = memory->m_CurrentStatePreviousTime;
        duration = memory->m_CurrentStateDuration;
        modifier = memory->m_CurrentStateSpeedModifier;
        break;
    case kNextStateInfo:
        if (!memory->m_InTransition)
            return false;
        index = memory->m_NextStateIndex;
        time = memory->m_NextStatePreviousTime;
        duration = memory->m_NextStateDuration;
        modifier = memory->m_NextStateSpeedModifier;
        break;
    case kExitStateInfo:
        index = memory->m_ExitStateIndex;
        time = memory->m_ExitStatePreviousTime;
        duration = memory->m_ExitStateDuration;
        modifier = memory->m_ExitStateSpeedModifier;
        break;
    case kInterruptedStateInfo:
        index = memory->m_InterruptedStateIndex;
        time = memory->m_InterruptedStatePreviousTime;
        duration = memory->m_InterruptedStateDuration;
        modifier = memory->m_InterruptedStateSpeedModifier;
        break;
    default: return false;
    }
    const StateConstant* state = GetState(*machine, index);
    if (state == nullptr)
        return false;
    info = {state->m_NameID, state->m_PathID, state->m_FullPathID, time,     duration,
            state->m_Speed,  modifier,        state->m_TagID,      state->m_Loop};
    return true;
}

bool AnimatorControllerPlayable::GetTransitionInfo(int layer, AnimatorTransitionInfo& info) const
{
    const LayerConstant* record = IsInitialized() ? Layer(layer) : nullptr;
    const StateMachineMemory* memory = record != nullptr ? MachineMemory(record->m_StateMachineIndex) : nullptr;
    if (memory == nullptr || !memory->m_InTransition)
        return false;
    const StateMachineConstant* machine =
        BlobElement(m_Constant->m_StateMachineArray, m_Constant->m_StateMachineCount, record->m_StateMachineIndex);
    const TransitionConstant* transition = machine != nullptr ? GetCurrentTransition(*machine, *memory) : nullptr;
    info = AnimatorTransitionInfo();
    if (transition != nullptr)
    {
        info.fullPathHash = transition->m_FullPathID;
        info.userNameHash = transition->m_UserID;
        info.nameHash = transition->m_ID;
    }
    info.normalizedTime = memory->m_TransitionTime;
    info.anyState = transition == nullptr || memory->m_TransitionSourceStateIndex == -1;
    info.transitionType = memory->m_TransitionType;
    return true;
}

bool AnimatorControllerPlayable::IsInTransition(int layer) const
{
    const LayerConstant* record = IsInitialized() ? Layer(layer) : nullptr;
    const StateMachineMemory* memory = record != nullptr ? MachineMemory(record->m_StateMachineIndex) : nullptr;
    return memory != nullptr && memory->m_InTransition;
}

bool AnimatorControllerPlayable::HasState(int layer, std::uint32_t id) const
{
    const LayerConstant* record = IsInitialized() ? Layer(layer) : nullptr;
    const StateMachineConstant* machine =
        record != nullptr ? BlobElement(m_Constant->m_StateMachineArray, m_Constant->m_StateMachineCount,
                                        record->m_StateMachineIndex)
                          : nullptr;
    return machine != nullptr && FindStateById(*machine, id) >= 0;
}

std::string AnimatorControllerPlayable::ResolveHash(std::uint32_t id) const
{
    return m_Controller != nullptr ? m_Controller->StringFromID(id).c_str() : "";
}

const StateMachineOutput* AnimatorControllerPlayable::GetStateMachineOutput(std::uint32_t machine) const
{
    return machine < m_Outputs.size() ? &m_Outputs[machine] : nullptr;
}

std::vector<AnimatorClipInfo> AnimatorControllerPlayable::GetClipInfos(int layer, bool current) const
{
    std::vector<AnimatorClipInfo> infos;
    const LayerConstant* record = IsInitialized() ? Layer(layer) : nullptr;
    if (record == nullptr || record->m_StateMachineIndex >= m_Outputs.size())
        return infos;
    const StateMachineOutput& output = m_Outputs[record->m_StateMachineIndex];
    const StateMachineMemory* memory = MachineMemory(record->m_StateMachineIndex);
    if (record->m_StateMachineMotionSetIndex >= output.motionSets.size())
        return infos;
    AnimationStateMachineMixerPlayable* machineMixer = output.motionSets[record->m_StateMachineMotionSetIndex];
    if (machineMixer == nullptr || (current && memory->m_InInterruptedTransition))
        return infos;
    const float w0 = machineMixer->GetInputWeight(0);
    // After a completed transition the state now current sits on the next side until cleaned.
    const bool nextSide = !current || output.transitionCompleted;
    const float scale = nextSide ? (output.transitionCompleted && current ? 1.0f - w0 : 1.0f - w0) : w0;
    Playable* stateMixer = machineMixer->GetInput(nextSide ? 1 : 0);
    for (int k = 0; stateMixer != nullptr && k + 1 < stateMixer->GetInputCount(); ++k)
    {
        const float weight = stateMixer->GetInputWeight(k);
        auto* clip = dynamic_cast<AnimationClipPlayable*>(stateMixer->GetInput(k));
        if (weight != 0.0f && clip != nullptr && clip->GetClip() != nullptr)
            infos.push_back({clip->GetClip()->GetInstanceID(), scale * weight});
    }
    return infos;
}

bool AnimatorControllerPlayable::RequestState(int layer, std::uint32_t id, bool fixed, float start, float duration,
                                              float transitionTime, std::int32_t context)
{
    if (!IsInitialized() || m_Constant == nullptr)
        return false;
    if (layer == -1)
    {
        if (id == 0)
            layer = 0;
        for (int l = 0; l < GetLayerCount() && layer == -1; ++l)
        {
            const LayerConstant* record = Layer(l);
            if (record != nullptr && record->m_StateMachineMotionSetIndex == 0 && HasState(l, id))
                layer = l;
        }
        if (layer == -1)
            WarningStringObject("Animator.GotoState: State could not be found", context);
    }
    if (!ValidateLayerIndex(layer, context))
        return false;
    const LayerConstant* record = Layer(layer);
    if (record->m_StateMachineIndex == kInvalidId)
        return false;
    if (record->m_StateMachineIndex >= m_Constant->m_StateMachineCount)
    {
        WarningStringObject("Animator.GotoState: Cannot find statemachine", context);
        return false;
    }
    if (record->m_StateMachineMotionSetIndex != 0)
    {
        WarningStringObject("Calling Animator.GotoState on Synchronize layer", context);
        return false;
    }
    StateMachineMemory* memory = MachineMemory(record->m_StateMachineIndex);
    if (memory == nullptr)
        return false;
    if (start == -std::numeric_limits<float>::infinity())
    {
        const StateMachineConstant* machine = m_Constant->m_StateMachineArray[record->m_StateMachineIndex].Get();
        const StateConstant* current = machine != nullptr ? GetState(*machine, memory->m_CurrentStateIndex) : nullptr;
        if (!memory->m_InTransition && current != nullptr &&
            (current->m_FullPathID == id || current->m_PathID == id || current->m_NameID == id))
            return true;
        start = 0.0f;
    }
    memory->m_ActiveGotoState = true;
    StateRequest& request = m_Requests[static_cast<std::size_t>(layer)];
    request.id = id;
    request.normalizedStart = fixed ? 0.0f : start;
    request.startOffsetSeconds = fixed ? start : 0.0f;
    request.transitionDuration = duration;
    request.transitionTime = transitionTime;
    request.fixedDuration = fixed;
    return true;
}

void AnimatorControllerPlayable::AdvanceFirstEvaluation()
{
    if (m_Memory != nullptr && m_Memory->m_FirstEval == 1)
        m_Memory->m_FirstEval = 2;
}

void AnimatorControllerPlayable::RefreshStateClips()
{
    BuildClipTable();
    if (m_Memory == nullptr)
        return;
    for (std::uint32_t i = 0; i < m_Outputs.size(); ++i)
        if (StateMachineMemory* memory = MachineMemory(i))
            memory->m_ResetPlayableGraph = true;
    SetBindingsDirty();
}

void AnimatorControllerPlayable::SendStateMachineMessage(std::uint32_t pathHash, int layerIndex,
                                                         std::uint32_t message)
{
    if (m_Sink != nullptr)
        m_Sink->DeliverStateMachineMessage(pathHash, layerIndex, message);
}

bool AnimatorControllerPlayable::SendStateMachineBehaviourMessages(std::uint32_t mask)
{
    bool delivered = false;
    if (m_Sink == nullptr || !IsInitialized() || m_Memory->m_FirstEval == 0)
        return false;
    for (std::uint32_t i = 0; i < m_Constant->m_StateMachineCount && i < m_Outputs.size(); ++i)
    {
        for (int l = 0; l < GetLayerCount(); ++l)
        {
            const LayerConstant* layer = Layer(l);
            if (layer == nullptr || layer->m_StateMachineIndex != i)
                continue;
            // A callback may tear the controller down; the outputs go with it.
            if (!IsGraphValid() || i >= m_Outputs.size())
                return delivered;
            const StateMachineOutput output = m_Outputs[i];
            // Once a transition has completed (or was interrupted) the state that was current
            // sits in the exit slot and the one entered is current.
            const bool moved = output.interrupted || output.transitionCompleted;
            AnimatorStateInfo info;
            if ((output.currentMask & mask) != 0 &&
                GetStateInfo(l, moved ? kExitStateInfo : kCurrentStateInfo, info))
                delivered = m_Sink->DeliverStateMessage(info, l, output.currentMask & mask) || delivered;
            if (!IsGraphValid())
                return delivered;
            if ((output.interruptedMask & mask) != 0 && GetStateInfo(l, kInterruptedStateInfo, info))
                delivered = m_Sink->DeliverStateMessage(info, l, output.interruptedMask & mask) || delivered;
            if (!IsGraphValid())
                return delivered;
            if ((output.nextMask & mask) != 0 &&
                GetStateInfo(l, moved ? kCurrentStateInfo : kNextStateInfo, info))
                delivered = m_Sink->DeliverStateMessage(info, l, output.nextMask & mask) || delivered;
        }
    }
    return delivered;
}
