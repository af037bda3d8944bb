#include "Runtime/Animation/AnimatorControllerDescription.h"

#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Kinetra/BlobTransfer.h"
#include "Runtime/Animation/Kinetra/ValueArray.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Web/Crc32.h"

#include <cmath>
#include <cstring>
#include <deque>

namespace
{
using namespace kinetra;

class ControllerCompiler
{
public:
    ControllerCompiler(AnimatorController& controller, const AnimatorControllerDescription& description)
        : m_Controller(controller), m_Description(description), m_Allocator(controller.GetAllocator())
    {
    }

    bool Compile();

private:
    template <class T>
    T* New()
    {
        return NewBlobPart<T>(m_Allocator);
    }
    template <class T>
    T* NewArray(std::uint32_t count)
    {
        if (count == 0)
            return nullptr;
        void* memory = m_Allocator.Allocate(sizeof(T) * count, alignof(T));
        std::memset(memory, 0, sizeof(T) * count);
        T* items = static_cast<T*>(memory);
        for (std::uint32_t i = 0; i < count; ++i)
            new (items + i) T();
        return items;
    }
    template <class T>
    void SetArray(std::uint32_t& count, OffsetPtr<T>& pointer, std::uint32_t size)
    {
        count = size;
        pointer.Set(NewArray<T>(size));
    }

    void Fail(const basic_string& what)
    {
        ErrorStringObject(FormatString("Animator controller '%s': %s", m_Controller.GetName(), what.c_str()),
                          m_Controller.GetInstanceID());
        m_Complete = false;
    }

    std::uint32_t Name(const std::string& name)
    {
        const std::uint32_t hash = AnimatorNameHash(name);
        m_Controller.GetTOS().emplace(hash, basic_string(name.c_str()));
        return hash;
    }
    // The parameter's hash when the controller has it, else 0 with an error.
    std::uint32_t Parameter(const std::string& name, const char* where);
    void BuildParameters();
    LayerConstant* BuildLayer(const AnimatorLayerDescription& layer, std::uint32_t index);
    StateMachineConstant* BuildStateMachine(const AnimatorLayerDescription& layer);
    StateConstant* BuildState(const AnimatorLayerDescription& layer, const AnimatorStateDescription& state);
    BlendTreeConstant* BuildBlendTree(const AnimatorStateDescription& state);
    void BuildBlendData(BlendTreeNodeConstant& node, const BlendTreeDescription& tree);
    void Build2dData(BlendTreeNodeConstant& node, const BlendTreeDescription& tree);
    TransitionConstant* BuildTransition(const AnimatorLayerDescription& layer,
                                        const AnimatorTransitionDescription& transition, const std::string& from);
    void BuildConditions(std::uint32_t& count, OffsetPtr<OffsetPtr<ConditionConstant>>& array,
                         const std::vector<AnimatorConditionDescription>& conditions);
    // The destination's index, a selector's encoded index, or -1 when nothing has the name.
    std::int64_t Destination(const AnimatorLayerDescription& layer, const std::string& name) const;

    AnimatorController& m_Controller;
    const AnimatorControllerDescription& m_Description;
    memory::Allocator& m_Allocator;
    ValueArrayConstant* m_Values = nullptr;
    bool m_Complete = true;
};

std::uint32_t ControllerCompiler::Parameter(const std::string& name, const char* where)
{
    if (name.empty())
        return 0;
    const std::uint32_t hash = AnimatorNameHash(name);
    if (FindValueIndex(m_Values, hash) < 0)
    {
        Fail(FormatString("%s names the parameter '%s', which the controller does not have", where, name.c_str()));
        return 0;
    }
    return hash;
}

void ControllerCompiler::BuildParameters()
{
    const auto count = static_cast<std::uint32_t>(m_Description.parameters.size());
    m_Values = CreateValueArrayConstant(kFloatValueType, count, m_Allocator);
    std::uint32_t perKind[16] = {};
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const AnimatorParameterDescription& parameter = m_Description.parameters[i];
        const std::uint32_t kind = parameter.type == kTriggerValueType ? kBoolValueType : parameter.type;
        m_Values->m_ValueArray[i] = ValueConstant{Name(parameter.name), parameter.type, perKind[kind % 16]++};
    }
    ValueArray* defaults = CreateValueArray(*m_Values, m_Allocator);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const AnimatorParameterDescription& parameter = m_Description.parameters[i];
        const std::uint32_t index = m_Values->m_ValueArray[i].m_Index;
        if (parameter.type == kFloatValueType)
            defaults->m_FloatValues[index] = parameter.defaultFloat;
        else if (parameter.type == kIntValueType)
            defaults->m_IntValues[index] = parameter.defaultInt;
        else if (parameter.type == kBoolValueType)
            defaults->m_BoolValues[index] = parameter.defaultBool;
    }
    ControllerConstant& constant = m_Controller.GetOrCreateControllerConstant();
    constant.m_Values.Set(m_Values);
    constant.m_DefaultValues.Set(defaults);
}

std::int64_t ControllerCompiler::Destination(const AnimatorLayerDescription& layer, const std::string& name) const
{
    for (std::size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].name == name)
            return static_cast<std::int64_t>(i);
    for (std::size_t i = 0; i < layer.selectors.size(); ++i)
        if (layer.selectors[i].name == name)
            return kSelectorStateEncoding + static_cast<std::int64_t>(i);
    return -1;
}

void ControllerCompiler::BuildConditions(std::uint32_t& count, OffsetPtr<OffsetPtr<ConditionConstant>>& array,
                                         const std::vector<AnimatorConditionDescription>& conditions)
{
    SetArray(count, array, static_cast<std::uint32_t>(conditions.size()));
    for (std::uint32_t i = 0; i < count; ++i)
    {
        ConditionConstant* condition = New<ConditionConstant>();
        condition->m_ConditionMode = conditions[i].mode;
        condition->m_EventID = Parameter(conditions[i].parameter, "a transition condition");
        condition->m_EventThreshold = conditions[i].threshold;
        array[i].Set(condition);
    }
}

TransitionConstant* ControllerCompiler::BuildTransition(const AnimatorLayerDescription& layer,
                                                        const AnimatorTransitionDescription& description,
                                                        const std::string& from)
{
    const std::int64_t destination = Destination(layer, description.destination);
    if (destination < 0)
    {
        Fail(FormatString("the transition from '%s' goes to '%s', which layer '%s' does not have", from.c_str(),
                          description.destination.c_str(), layer.name.c_str()));
        return nullptr;
    }
    TransitionConstant* transition = New<TransitionConstant>();
    BuildConditions(transition->m_ConditionConstantCount, transition->m_ConditionConstantArray, description.conditions);
    transition->m_DestinationState = static_cast<std::uint32_t>(destination);
    transition->m_FullPathID = Name(layer.name + "." + from + " -> " + description.destination);
    transition->m_ID = transition->m_FullPathID;
    transition->m_UserID = 0;
    transition->m_TransitionDuration = description.duration;
    transition->m_TransitionOffset = description.offset;
    transition->m_ExitTime = description.exitTime;
    transition->m_HasExitTime = description.hasExitTime;
    transition->m_HasFixedDuration = description.hasFixedDuration;
    transition->m_InterruptionSource = description.interruptionSource;
    transition->m_OrderedInterruption = description.orderedInterruption;
    transition->m_CanTransitionToSelf = description.canTransitionToSelf;
    return transition;
}

void ControllerCompiler::Build2dData(BlendTreeNodeConstant& node, const BlendTreeDescription& tree)
{
    Blend2dDataConstant* data = New<Blend2dDataConstant>();
    const auto n = static_cast<std::uint32_t>(tree.children.size());
    SetArray(data->m_ChildCount, data->m_ChildPositionArray, n);
    SetArray(data->m_ChildMagnitudeCount, data->m_ChildMagnitudeArray, n);
    SetArray(data->m_ChildPairVectorCount, data->m_ChildPairVectorArray, n * n);
    SetArray(data->m_ChildPairAvgMagInvCount, data->m_ChildPairAvgMagInvArray, n * n);
    SetArray(data->m_ChildNeighborListCount, data->m_ChildNeighborListArray, n);
    for (std::uint32_t i = 0; i < n; ++i)
    {
        data->m_ChildPositionArray[i] = {tree.children[i].positionX, tree.children[i].positionY};
        data->m_ChildMagnitudeArray[i] = std::hypot(tree.children[i].positionX, tree.children[i].positionY);
    }
    for (std::uint32_t i = 0; i < n; ++i)
    {
        // Every other child bounds a child's influence; the pair data are those of the
        // gradient bands between two children, in the plane or in polar form.
        MotionNeighborList& neighbors = data->m_ChildNeighborListArray[i];
        SetArray(neighbors.m_Count, neighbors.m_NeighborArray, n > 0 ? n - 1 : 0);
        std::uint32_t next = 0;
        const Vector2Value& pi = data->m_ChildPositionArray[i];
        for (std::uint32_t j = 0; j < n; ++j)
        {
            if (j == i)
                continue;
            neighbors.m_NeighborArray[next++] = j;
            const Vector2Value& pj = data->m_ChildPositionArray[j];
            Vector2Value& pair = data->m_ChildPairVectorArray[j * n + i];
            float& avgMagInv = data->m_ChildPairAvgMagInvArray[j * n + i];
            if (node.m_BlendType == kBlendFreeformCartesian2D)
            {
                pair = {pj.x - pi.x, pj.y - pi.y};
                const float lengthSquared = pair.x * pair.x + pair.y * pair.y;
                avgMagInv = lengthSquared > 0.0f ? 1.0f / lengthSquared : 0.0f;
                continue;
            }
            const float mi = data->m_ChildMagnitudeArray[i];
            const float mj = data->m_ChildMagnitudeArray[j];
            const float average = 0.5f * (mi + mj);
            avgMagInv = average > 0.0f ? 1.0f / average : 0.0f;
            float angle = 0.0f;
            if (mi > 0.0f && mj > 0.0f)
            {
                const float cosine = std::fmax(-1.0f, std::fmin(1.0f, (pi.x * pj.x + pi.y * pj.y) / (mi * mj)));
                angle = std::acos(cosine);
                if (pi.x * pj.y - pi.y * pj.x < 0.0f)
                    angle = -angle;
            }
            pair = {angle, (mj - mi) * avgMagInv};
        }
    }
    node.m_Blend2dData.Set(data);
}

void ControllerCompiler::BuildBlendData(BlendTreeNodeConstant& node, const BlendTreeDescription& tree)
{
    node.m_BlendType = tree.blendType;
    const auto n = static_cast<std::uint32_t>(tree.children.size());
    if (tree.blendType == kBlendDirect)
    {
        BlendDirectDataConstant* data = New<BlendDirectDataConstant>();
        SetArray(data->m_ChildBlendEventIDCount, data->m_ChildBlendEventIDArray, n);
        for (std::uint32_t i = 0; i < n; ++i)
        {
            const std::string& name = tree.children[i].directParameter;
            data->m_ChildBlendEventIDArray[i] = name.empty() ? kInvalidId : Parameter(name, "a direct blend child");
        }
        data->m_NormalizedBlendValues = tree.normalizedBlendValues;
        node.m_BlendDirectData.Set(data);
        return;
    }
    node.m_BlendEventID = Parameter(tree.parameter, "a blend tree");
    if (tree.blendType == kBlend1D)
    {
        Blend1dDataConstant* data = New<Blend1dDataConstant>();
        SetArray(data->m_ChildCount, data->m_ChildThresholdArray, n);
        for (std::uint32_t i = 0; i < n; ++i)
            data->m_ChildThresholdArray[i] = tree.children[i].threshold;
        node.m_Blend1dData.Set(data);
        return;
    }
    node.m_BlendEventYID = Parameter(tree.parameterY, "a blend tree");
    Build2dData(node, tree);
}

BlendTreeConstant* ControllerCompiler::BuildBlendTree(const AnimatorStateDescription& state)
{
    // Nodes in breadth-first order, so that parents come before their children.
    struct Pending
    {
        std::int32_t tree;
        const BlendChildDescription* leaf;
    };
    std::vector<Pending> nodes;
    std::vector<std::vector<std::uint32_t>> children;
    std::deque<std::size_t> queue;
    if (state.clip >= 0 || state.blendTrees.empty())
        nodes.push_back({-1, nullptr});
    else
        nodes.push_back({0, nullptr});
    children.emplace_back();
    queue.push_back(0);
    while (!queue.empty() && nodes.size() < 1024)
    {
        const std::size_t index = queue.front();
        queue.pop_front();
        const std::int32_t tree = nodes[index].tree;
        if (tree < 0 || tree >= static_cast<std::int32_t>(state.blendTrees.size()))
            continue;
        for (const BlendChildDescription& child : state.blendTrees[static_cast<std::size_t>(tree)].children)
        {
            children[index].push_back(static_cast<std::uint32_t>(nodes.size()));
            nodes.push_back({child.clip >= 0 ? -1 : child.childTree, child.clip >= 0 ? &child : nullptr});
            children.emplace_back();
            queue.push_back(nodes.size() - 1);
        }
    }
    BlendTreeConstant* constant = New<BlendTreeConstant>();
    SetArray(constant->m_NodeCount, constant->m_NodeArray, static_cast<std::uint32_t>(nodes.size()));
    for (std::size_t i = 0; i < nodes.size(); ++i)
    {
        BlendTreeNodeConstant* node = New<BlendTreeNodeConstant>();
        node->m_Duration = 1.0f;
        if (i == 0 && nodes[i].tree < 0)
            node->m_ClipID = static_cast<std::uint32_t>(state.clip);
        else if (nodes[i].leaf != nullptr)
        {
            node->m_ClipID = static_cast<std::uint32_t>(nodes[i].leaf->clip);
            node->m_Duration = nodes[i].leaf->timeScale != 0.0f ? 1.0f / nodes[i].leaf->timeScale : 1.0f;
            node->m_CycleOffset = nodes[i].leaf->cycleOffset;
            node->m_Mirror = nodes[i].leaf->mirror;
        }
        else if (nodes[i].tree >= 0 && nodes[i].tree < static_cast<std::int32_t>(state.blendTrees.size()))
        {
            BuildBlendData(*node, state.blendTrees[static_cast<std::size_t>(nodes[i].tree)]);
            SetArray(node->m_ChildCount, node->m_ChildIndices, static_cast<std::uint32_t>(children[i].size()));
            for (std::size_t c = 0; c < children[i].size(); ++c)
                node->m_ChildIndices[static_cast<std::uint32_t>(c)] = children[i][c];
        }
        constant->m_NodeArray[static_cast<std::uint32_t>(i)].Set(node);
    }
    return constant;
}

StateConstant* ControllerCompiler::BuildState(const AnimatorLayerDescription& layer,
                                              const AnimatorStateDescription& description)
{
    StateConstant* state = New<StateConstant>();
    std::vector<TransitionConstant*> transitions;
    for (const AnimatorTransitionDescription& transition : description.transitions)
        if (TransitionConstant* built = BuildTransition(layer, transition, description.name))
            transitions.push_back(built);
    SetArray(state->m_TransitionConstantCount, state->m_TransitionConstantArray,
             static_cast<std::uint32_t>(transitions.size()));
    for (std::uint32_t i = 0; i < transitions.size(); ++i)
        state->m_TransitionConstantArray[i].Set(transitions[i]);
    const bool hasMotion = description.clip >= 0 || !description.blendTrees.empty();
    SetArray(state->m_BlendTreeConstantIndexCount, state->m_BlendTreeConstantIndexArray, 1);
    state->m_BlendTreeConstantIndexArray[0] = hasMotion ? 0 : -1;
    if (hasMotion)
    {
        SetArray(state->m_BlendTreeCount, state->m_BlendTreeConstantArray, 1);
        state->m_BlendTreeConstantArray[0].Set(BuildBlendTree(description));
    }
    state->m_NameID = Name(description.name);
    state->m_PathID = state->m_NameID;
    state->m_FullPathID = Name(layer.name + "." + description.name);
    state->m_TagID = description.tag.empty() ? 0 : Name(description.tag);
    state->m_SpeedParamID = Parameter(description.speedParameter, "a state's speed");
    state->m_Speed = description.speed;
    state->m_CycleOffset = description.cycleOffset;
    state->m_IKOnFeet = description.ikOnFeet;
    state->m_WriteDefaultValues = description.writeDefaultValues;
    state->m_Loop = description.loop;
    state->m_Mirror = description.mirror;
    return state;
}

StateMachineConstant* ControllerCompiler::BuildStateMachine(const AnimatorLayerDescription& layer)
{
    StateMachineConstant* machine = New<StateMachineConstant>();
    const auto stateCount = static_cast<std::uint32_t>(layer.states.size());
    SetArray(machine->m_StateConstantCount, machine->m_StateConstantArray, stateCount);
    for (std::uint32_t i = 0; i < stateCount; ++i)
        machine->m_StateConstantArray[i].Set(BuildState(layer, layer.states[i]));
    std::vector<TransitionConstant*> any;
    for (const AnimatorTransitionDescription& transition : layer.anyStateTransitions)
        if (TransitionConstant* built = BuildTransition(layer, transition, "Any State"))
            any.push_back(built);
    SetArray(machine->m_AnyStateTransitionConstantCount, machine->m_AnyStateTransitionConstantArray,
             static_cast<std::uint32_t>(any.size()));
    for (std::uint32_t i = 0; i < any.size(); ++i)
        machine->m_AnyStateTransitionConstantArray[i].Set(any[i]);
    const auto selectorCount = static_cast<std::uint32_t>(layer.selectors.size());
    SetArray(machine->m_SelectorStateConstantCount, machine->m_SelectorStateConstantArray, selectorCount);
    for (std::uint32_t s = 0; s < selectorCount; ++s)
    {
        const AnimatorSelectorDescription& description = layer.selectors[s];
        SelectorStateConstant* selector = New<SelectorStateConstant>();
        selector->m_FullPathID = Name(layer.name + "." + description.name);
        selector->m_IsEntry = description.isEntry;
        std::vector<SelectorTransitionConstant*> routes;
        for (const AnimatorSelectorTransitionDescription& route : description.transitions)
        {
            const std::int64_t destination = Destination(layer, route.destination);
            if (destination < 0)
            {
                Fail(FormatString("selector '%s' leads to '%s', which layer '%s' does not have",
                                  description.name.c_str(), route.destination.c_str(), layer.name.c_str()));
                continue;
            }
            SelectorTransitionConstant* built = New<SelectorTransitionConstant>();
            built->m_Destination = static_cast<std::uint32_t>(destination);
            BuildConditions(built->m_ConditionConstantCount, built->m_ConditionConstantArray, route.conditions);
            routes.push_back(built);
        }
        SetArray(selector->m_TransitionConstantCount, selector->m_TransitionConstantArray,
                 static_cast<std::uint32_t>(routes.size()));
        for (std::uint32_t i = 0; i < routes.size(); ++i)
            selector->m_TransitionConstantArray[i].Set(routes[i]);
        machine->m_SelectorStateConstantArray[s].Set(selector);
    }
    machine->m_DefaultState = 0;
    if (!layer.defaultState.empty())
    {
        const std::int64_t index = Destination(layer, layer.defaultState);
        if (index >= 0 && index < stateCount)
            machine->m_DefaultState = static_cast<std::uint32_t>(index);
        else
            Fail(FormatString("layer '%s' starts in '%s', which it does not have", layer.name.c_str(),
                              layer.defaultState.c_str()));
    }
    machine->m_MotionSetCount = 1;
    return machine;
}

LayerConstant* ControllerCompiler::BuildLayer(const AnimatorLayerDescription& description, std::uint32_t index)
{
    LayerConstant* layer = New<LayerConstant>();
    layer->m_StateMachineIndex = index;
    layer->m_StateMachineMotionSetIndex = 0;
    layer->m_BodyMask = FullHumanPoseMask();
    layer->m_Binding = Name(description.name);
    layer->m_LayerBlendingMode = description.blendingMode;
    layer->m_DefaultWeight = description.defaultWeight;
    layer->m_IKPass = description.ikPass;
    return layer;
}

bool ControllerCompiler::Compile()
{
    m_Controller.Clear();
    BuildParameters();
    ControllerConstant& constant = m_Controller.GetOrCreateControllerConstant();
    const auto layers = static_cast<std::uint32_t>(m_Description.layers.size());
    SetArray(constant.m_LayerCount, constant.m_LayerArray, layers);
    SetArray(constant.m_StateMachineCount, constant.m_StateMachineArray, layers);
    for (std::uint32_t i = 0; i < layers; ++i)
    {
        Name(m_Description.layers[i].name);
        constant.m_LayerArray[i].Set(BuildLayer(m_Description.layers[i], i));
        constant.m_StateMachineArray[i].Set(BuildStateMachine(m_Description.layers[i]));
    }
    std::vector<PPtr<AnimationClip>>& clips = m_Controller.GetAnimationClipList();
    for (std::int32_t id : m_Description.clips)
        clips.emplace_back(id);
    return m_Complete;
}
} // namespace

std::uint32_t AnimatorNameHash(std::string_view name)
{
    return Crc32Final(Crc32Update(Crc32Initial(), name.data(), name.size()));
}

bool BuildAnimatorController(AnimatorController& controller, const AnimatorControllerDescription& description)
{
    ControllerCompiler compiler(controller, description);
    return compiler.Compile();
}
