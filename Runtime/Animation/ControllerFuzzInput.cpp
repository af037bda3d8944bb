#include "Runtime/Animation/ControllerFuzzInput.h"

#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerDescription.h"
#include "Runtime/Animation/Kinetra/ControllerConstantTransfer.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ObjectTransferRoot.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"
#include "Runtime/Storage/Cache/ObjectMemoryStreams.h"

namespace
{
constexpr std::uint8_t kSwapBit = 1;
constexpr std::uint8_t kGuidedBit = 2;
constexpr std::uint8_t kConstantBit = 4;

// A controller outside the registry, with a destructor the input may call.
class LooseController final : public AnimatorController
{
public:
    LooseController() : AnimatorController(kMemDefault, kCreateObjectDefault) {}
    ~LooseController() override = default;
};

// The constant alone, read into its own allocator as a controller reads it.
struct ConstantHolder
{
    kinetra::memory::ChainedAllocator allocator{kMemAnimation};
    kinetra::ControllerConstant* constant = nullptr;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        void* previous = transfer.GetUserData();
        transfer.SetUserData(static_cast<kinetra::memory::Allocator*>(&allocator));
        if (constant == nullptr)
            constant = kinetra::NewBlobPart<kinetra::ControllerConstant>(allocator);
        transfer.Transfer(*constant, "m_Controller");
        transfer.SetUserData(previous);
    }
};

template <class ReadTransfer>
bool ReadWhole(dynamic_array<std::uint8_t>& bytes, ConstantHolder& holder)
{
    MemoryCacheReader reader(bytes);
    ReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
    holder.Transfer(transfer);
    const bool failed = transfer.GetCachedReader().HasFailed();
    return transfer.GetCachedReader().EndRead() == bytes.size() && !failed;
}

template <class T>
dynamic_array<std::uint8_t> WriteValue(T& value)
{
    dynamic_array<std::uint8_t> bytes(kMemDefault);
    MemoryCacheWriter writer(bytes);
    StreamWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(writer);
    value.Transfer(transfer);
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

bool GuidedRead(AnimatorController& controller, dynamic_array<std::uint8_t>& bytes)
{
    TypeTree tree;
    {
        LooseController layout;
        TypeTreeBuildTransfer build(tree, 0, nullptr, 0);
        build.BeginNode("Base", "AnimatorController", &layout, 0);
        layout.TransferBuildTypeTree(build);
        build.EndNode();
    }
    MemoryCacheReader reader(bytes);
    TypeTreeSafeReadTransfer transfer;
    transfer.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemDefault).InitRead(reader, 0, bytes.size());
    SafeReadUnderRoot(controller, transfer);
    return transfer.GetCachedReader().EndRead() == bytes.size();
}

// Visits every record by index; the names go through the table when there is one.
std::uint64_t Walk(const kinetra::ControllerConstant& constant, const AnimatorController* names)
{
    using kinetra::BlobElement;
    std::uint64_t visited = 0;
    for (std::uint32_t l = 0; l <= constant.m_LayerCount; ++l)
        if (const kinetra::LayerConstant* layer = BlobElement(constant.m_LayerArray, constant.m_LayerCount, l))
            visited += layer->m_Binding;
    for (std::uint32_t m = 0; m < constant.m_StateMachineCount; ++m)
    {
        const kinetra::StateMachineConstant* machine =
            BlobElement(constant.m_StateMachineArray, constant.m_StateMachineCount, m);
        if (machine == nullptr)
            continue;
        for (std::uint32_t s = 0; s <= machine->m_StateConstantCount; ++s)
        {
            const kinetra::StateConstant* state = kinetra::GetState(*machine, s);
            if (state == nullptr)
                continue;
            if (names != nullptr)
                visited += names->StringFromID(state->m_NameID).size();
            for (std::uint32_t t = 0; t < state->m_TransitionConstantCount; ++t)
                if (const auto* transition =
                        BlobElement(state->m_TransitionConstantArray, state->m_TransitionConstantCount, t))
                    visited += transition->m_ConditionConstantCount;
            for (std::uint32_t b = 0; b < state->m_BlendTreeCount; ++b)
                if (const auto* tree = BlobElement(state->m_BlendTreeConstantArray, state->m_BlendTreeCount, b))
                    for (std::uint32_t n = 0; n < tree->m_NodeCount; ++n)
                        visited += BlobElement(tree->m_NodeArray, tree->m_NodeCount, n) != nullptr;
        }
        for (std::uint32_t t = 0; t < machine->m_AnyStateTransitionConstantCount; ++t)
            visited += BlobElement(machine->m_AnyStateTransitionConstantArray,
                                   machine->m_AnyStateTransitionConstantCount, t) != nullptr;
    }
    return visited;
}

AnimatorControllerDescription SeedDescription()
{
    AnimatorControllerDescription description;
    AnimatorParameterDescription speed, direction, jump;
    speed.name = "Speed";
    direction.name = "Direction";
    jump.name = "Jump";
    jump.type = kinetra::kTriggerValueType;
    description.parameters = {speed, direction, jump};
    AnimatorLayerDescription base;
    AnimatorStateDescription idle, move, leap;
    idle.name = "Idle";
    idle.clip = 0;
    move.name = "Move";
    BlendTreeDescription line;
    line.parameter = "Speed";
    BlendChildDescription slow, fast, turn;
    slow.clip = 0;
    fast.clip = 1;
    fast.threshold = 1.0f;
    line.children = {slow, fast};
    BlendTreeDescription plane;
    plane.blendType = kinetra::kBlendFreeformDirectional2D;
    plane.parameter = "Speed";
    plane.parameterY = "Direction";
    slow.positionX = 0.0f;
    fast.positionX = 1.0f;
    turn.clip = 2;
    turn.positionY = 1.0f;
    plane.children = {slow, fast, turn};
    move.blendTrees = {line, plane};
    leap.name = "Leap";
    leap.clip = 2;
    AnimatorTransitionDescription toMove, back, anyLeap;
    toMove.destination = "Move";
    toMove.duration = 0.25f;
    toMove.conditions = {{kinetra::kConditionGreater, "Speed", 0.1f}};
    back.destination = "Idle";
    back.hasExitTime = true;
    back.exitTime = 0.8f;
    anyLeap.destination = "Leap";
    anyLeap.conditions = {{kinetra::kConditionIf, "Jump", 0.0f}};
    idle.transitions = {toMove};
    leap.transitions = {back};
    base.states = {idle, move, leap};
    base.anyStateTransitions = {anyLeap};
    AnimatorLayerDescription upper;
    upper.name = "Upper";
    upper.defaultWeight = 0.5f;
    upper.blendingMode = kinetra::kLayerBlendingAdditive;
    upper.states = {idle};
    upper.states[0].transitions.clear();
    description.layers = {base, upper};
    description.clips = {0, 0, 0};
    return description;
}
} // namespace

ControllerFuzzResult ReadControllerFuzzInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return ControllerFuzzResult::kRejected;
    dynamic_array<std::uint8_t> bytes(kMemDefault);
    bytes.Reserve(size - 1);
    for (std::size_t i = 1; i < size; ++i)
        bytes.PushBack(data[i]);
    bool whole = false;
    if (data[0] & kConstantBit)
    {
        ConstantHolder holder;
        whole = (data[0] & kSwapBit) ? ReadWhole<StreamReadSwapTransfer>(bytes, holder)
                                     : ReadWhole<StreamReadTransfer>(bytes, holder);
        if (holder.constant != nullptr)
        {
            (void)Walk(*holder.constant, nullptr);
            (void)WriteValue(holder);
        }
    }
    else
    {
        LooseController controller;
        if (data[0] & kGuidedBit)
            whole = GuidedRead(controller, bytes);
        else if (data[0] & kSwapBit)
            whole = ObjectMemoryStreams::Read(controller, bytes, &Object::TransferReadSwapped);
        else
            whole = ObjectMemoryStreams::Read(controller, bytes, &Object::TransferRead);
        if (const kinetra::ControllerConstant* constant = controller.GetControllerConstant())
            (void)Walk(*constant, &controller);
        (void)ObjectMemoryStreams::Write(controller);
    }
    return whole ? ControllerFuzzResult::kRead : ControllerFuzzResult::kPartial;
}

std::vector<std::uint8_t> MakeControllerFuzzSeed()
{
    LooseController controller;
    controller.SetName("seed");
    BuildAnimatorController(controller, SeedDescription());
    const dynamic_array<std::uint8_t> bytes = ObjectMemoryStreams::Write(controller);
    std::vector<std::uint8_t> seed = {0};
    seed.insert(seed.end(), bytes.begin(), bytes.end());
    return seed;
}

std::vector<std::uint8_t> MakeControllerConstantFuzzSeed()
{
    LooseController controller;
    BuildAnimatorController(controller, SeedDescription());
    ConstantHolder holder;
    holder.constant = const_cast<kinetra::ControllerConstant*>(controller.GetControllerConstant());
    const dynamic_array<std::uint8_t> bytes = WriteValue(holder);
    holder.constant = nullptr;
    std::vector<std::uint8_t> seed = {kConstantBit};
    seed.insert(seed.end(), bytes.begin(), bytes.end());
    return seed;
}
