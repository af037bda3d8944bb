#include "AnimatorControllerFixture.h"

#include "Runtime/Animation/AnimationMessages.h"
#include "Runtime/Animation/AnimatorMessages.h"
#include "Runtime/Animation/Kinetra/BlobTransfer.h"
#include "Runtime/Animation/Kinetra/ControllerConstantTransfer.h"
#include "Runtime/Animation/Kinetra/ValueArray.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Objects/EngineMessageId.h"
#include "Runtime/Serialization/TypeTree/GenerateTypeTree.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <cstring>

namespace
{
using namespace kinetra;

// Renames every node of the field; answers how many there were.
int RenameTypeTreeFields(TypeTree& tree, const char* field, const char* name)
{
    int renamed = 0;
    for (std::size_t i = 0; i < tree.NodeCount(); ++i)
    {
        TypeTreeIterator node(&tree, static_cast<std::uint32_t>(i));
        if (std::strcmp(node.Name(), field) == 0)
        {
            tree.SetName(node, name);
            ++renamed;
        }
    }
    return renamed;
}

class ControllerAssetTest : public AnimatorControllerTest
{
protected:
    // Idle and a 1D walk/run tree on "Speed", a trigger into "Jump", an any-state transition
    // on a bool and an entry selector in front of "Jump".
    AnimatorControllerDescription Locomotion()
    {
        AnimatorControllerDescription description;
        description.parameters = {Float("Speed", 0.5f), OfType("Jump", kTriggerValueType),
                                  OfType("Grounded", kBoolValueType), OfType("Mode", kIntValueType)};
        description.parameters[2].defaultBool = true;
        description.parameters[3].defaultInt = 7;
        AnimatorLayerDescription layer;
        AnimatorStateDescription idle = State("Idle", 0);
        idle.transitions.push_back(To("Move", 0.25f, {{kConditionGreater, "Speed", 0.1f}}));
        idle.transitions.push_back(To("JumpEntry", 0.1f, {{kConditionIf, "Jump", 0}}));
        AnimatorStateDescription move = State("Move", -1);
        BlendTreeDescription tree;
        tree.parameter = "Speed";
        tree.children = {Child(1, 0.0f), Child(2, 1.0f)};
        move.blendTrees.push_back(tree);
        AnimatorTransitionDescription back = To("Idle", 0.3f, {{kConditionLess, "Speed", 0.1f}});
        back.hasExitTime = true;
        back.exitTime = 0.75f;
        move.transitions.push_back(back);
        AnimatorStateDescription jump = State("Jump", 0);
        jump.speed = 2.0f;
        layer.states = {idle, move, jump};
        layer.anyStateTransitions.push_back(To("Idle", 0.0f, {{kConditionIfNot, "Grounded", 0}}));
        AnimatorSelectorDescription entry;
        entry.name = "JumpEntry";
        entry.transitions.push_back({"Jump", {}});
        layer.selectors.push_back(entry);
        description.layers.push_back(layer);
        description.clips = {11, 12, 13};
        return description;
    }

    static const StateMachineConstant& Machine(const AnimatorController& controller)
    {
        const ControllerConstant* constant = const_cast<AnimatorController&>(controller).GetControllerConstant();
        return *constant->m_StateMachineArray[0];
    }

    static void ExpectLocomotion(AnimatorController& controller)
    {
        const ControllerConstant* constant = controller.GetControllerConstant();
        ASSERT_NE(constant, nullptr);
        ASSERT_EQ(constant->m_LayerCount, 1u);
        ASSERT_EQ(constant->m_StateMachineCount, 1u);
        EXPECT_EQ(constant->m_LayerArray[0]->m_DefaultWeight, 1.0f);
        const StateMachineConstant& machine = Machine(controller);
        ASSERT_EQ(machine.m_StateConstantCount, 3u);
        const StateConstant& idle = *machine.m_StateConstantArray[0];
        EXPECT_EQ(idle.m_NameID, AnimatorNameHash("Idle"));
        EXPECT_EQ(idle.m_FullPathID, AnimatorNameHash("Base Layer.Idle"));
        ASSERT_EQ(idle.m_TransitionConstantCount, 2u);
        const TransitionConstant& toMove = *idle.m_TransitionConstantArray[0];
        EXPECT_EQ(toMove.m_DestinationState, 1u);
        EXPECT_FLOAT_EQ(toMove.m_TransitionDuration, 0.25f);
        ASSERT_EQ(toMove.m_ConditionConstantCount, 1u);
        EXPECT_EQ(toMove.m_ConditionConstantArray[0]->m_ConditionMode, kConditionGreater);
        EXPECT_EQ(toMove.m_ConditionConstantArray[0]->m_EventID, AnimatorNameHash("Speed"));
        EXPECT_EQ(idle.m_TransitionConstantArray[1]->m_DestinationState, kSelectorStateEncoding);
        const StateConstant& move = *machine.m_StateConstantArray[1];
        ASSERT_EQ(move.m_BlendTreeCount, 1u);
        const BlendTreeConstant& tree = *move.m_BlendTreeConstantArray[0];
        ASSERT_EQ(tree.m_NodeCount, 3u);
        const BlendTreeNodeConstant& root = *tree.m_NodeArray[0];
        ASSERT_NE(root.m_Blend1dData.Get(), nullptr);
        ASSERT_EQ(root.m_Blend1dData->m_ChildCount, 2u);
        EXPECT_EQ(root.m_Blend1dData->m_ChildThresholdArray[1], 1.0f);
        EXPECT_EQ(tree.m_NodeArray[2]->m_ClipID, 2u);
        EXPECT_TRUE(move.m_TransitionConstantArray[0]->m_HasExitTime);
        EXPECT_FLOAT_EQ(move.m_TransitionConstantArray[0]->m_ExitTime, 0.75f);
        EXPECT_FLOAT_EQ(machine.m_StateConstantArray[2]->m_Speed, 2.0f);
        ASSERT_EQ(machine.m_AnyStateTransitionConstantCount, 1u);
        ASSERT_EQ(machine.m_SelectorStateConstantCount, 1u);
        EXPECT_TRUE(machine.m_SelectorStateConstantArray[0]->m_IsEntry);
        EXPECT_EQ(machine.m_SelectorStateConstantArray[0]->m_TransitionConstantArray[0]->m_Destination, 2u);

        const ValueArrayConstant& values = *constant->m_Values;
        ASSERT_EQ(values.m_Count, 4u);
        EXPECT_EQ(values.m_ValueArray[1].m_Type, kTriggerValueType);
        const ValueArray& defaults = *constant->m_DefaultValues;
        EXPECT_EQ(defaults.m_FloatValues[0], 0.5f);
        ASSERT_EQ(defaults.m_BoolCount, 2u);
        EXPECT_FALSE(defaults.m_BoolValues[0]);
        EXPECT_TRUE(defaults.m_BoolValues[1]);
        EXPECT_EQ(defaults.m_IntValues[0], 7);
        EXPECT_EQ(controller.StringFromID(AnimatorNameHash("Speed")), "Speed");
        EXPECT_EQ(controller.StringFromID(12345u), "");
        EXPECT_EQ(controller.GetAnimationClips(), (std::vector<std::int32_t>{11, 12, 13}));
    }
};

TEST_F(ControllerAssetTest, ADescribedControllerSurvivesEveryRead)
{
    AnimatorController& source = MakeController("source", Locomotion());
    ExpectLocomotion(source);
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(source);
    TypeTree tree;
    GenerateTypeTree(source, tree, 0);

    AnimatorController& plain = MakeAsset<AnimatorController>("plain");
    EXPECT_EQ(ReadObjectBytes(plain, bytes), bytes.size());
    ExpectLocomotion(plain);
    AnimatorController& guided = MakeAsset<AnimatorController>("guided");
    SafeReadObjectBytes(guided, tree, bytes);
    ExpectLocomotion(guided);
    // Read again in place: the root stays, the arrays are built anew.
    const ControllerConstant* root = plain.GetControllerConstant();
    EXPECT_EQ(ReadObjectBytes(plain, bytes), bytes.size());
    EXPECT_EQ(plain.GetControllerConstant(), root);
    ExpectLocomotion(plain);
}

TEST_F(ControllerAssetTest, AControllerThatNeverHadAConstantWritesAnEmptyOne)
{
    AnimatorController& empty = MakeAsset<AnimatorController>("");
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(empty);
    ASSERT_NE(empty.GetControllerConstant(), nullptr);
    // Name, size, nine zero counts, then the name table, clips, the two description arrays,
    // the behaviours and the option, aligned.
    ASSERT_EQ(bytes.size(), 68u);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        EXPECT_EQ(bytes[i], i == 64 ? 1 : 0) << "byte " << i;
    AnimatorController& read = MakeAsset<AnimatorController>("read");
    ReadObjectBytes(read, bytes);
    ASSERT_NE(read.GetControllerConstant(), nullptr) << "an empty constant, not none";
    EXPECT_EQ(read.GetControllerConstant()->m_LayerCount, 0u);
    EXPECT_TRUE(read.GetMultiThreadedStateMachine());
}

TEST_F(ControllerAssetTest, TheFirstNameStoredForAHashWinsAndWritesGoInKeyOrder)
{
    AnimatorController& source = MakeAsset<AnimatorController>("");
    source.GetTOS()[6] = "bbbbb";
    source.GetTOS()[5] = "aaaaa";
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(source);
    // After the name, the size and the 36-byte empty constant: count, then key 5 with its
    // five characters padded by three zeros, then key 6.
    std::uint32_t key = 0;
    std::memcpy(&key, &bytes[48], 4);
    EXPECT_EQ(key, 5u);
    EXPECT_EQ(bytes[61] | bytes[62] | bytes[63], 0);
    std::memcpy(&key, &bytes[64], 4);
    ASSERT_EQ(key, 6u);
    key = 5;
    std::memcpy(&bytes[64], &key, 4);
    AnimatorController& read = MakeAsset<AnimatorController>("read");
    ReadObjectBytes(read, bytes);
    ASSERT_EQ(read.GetTOS().size(), 1u);
    EXPECT_EQ(read.GetTOS().at(5), "aaaaa");
}

TEST_F(ControllerAssetTest, NamesThatDoNotResolveAreReportedAndLeftOut)
{
    AnimatorControllerDescription description = Locomotion();
    description.layers[0].states[0].transitions.push_back(To("Nowhere", 0.1f));
    description.layers[0].states[1].blendTrees[0].parameter = "Velocity";
    AnimatorController& controller = MakeAsset<AnimatorController>("broken");
    ScopedLogCapture log;
    EXPECT_FALSE(BuildAnimatorController(controller, description));
    EXPECT_TRUE(log.Contains("goes to 'Nowhere'"));
    EXPECT_TRUE(log.Contains("'Velocity'"));
    EXPECT_EQ(Machine(controller).m_StateConstantArray[0]->m_TransitionConstantCount, 2u);
}

TEST_F(ControllerAssetTest, ClipChangesReachTheControllersUsersAndClearingResetsTheController)
{
    AnimationClip& clip = MakeClip("walk", false);
    AnimatorControllerDescription description = Locomotion();
    description.clips = {clip.GetInstanceID()};
    AnimatorController& controller = MakeController("c", description);
    controller.BuildClipBindings();
    EXPECT_NE(controller.GetAnimationSetBindings(), nullptr);
    EXPECT_EQ(clip.GetUserList().Size(), 1u);

    // A user that counts the messages it hears.
    AnimatorController& user = MakeAsset<AnimatorController>("user");
    static int heard = 0;
    heard = 0;
    GetMessageHandlerRegistry().RegisterHandler(AnimatorController::s_TypeRecord, kOnDidModifyAnimatorController,
                                                [](Object*, std::int32_t, MessageData&) { ++heard; }, nullptr);
    GetMessageHandlerRegistry().BuildHandledBits();
    controller.GetControllerUsers().AddUser(user);
    clip.ClipWasModified();
    EXPECT_EQ(heard, 1);

    controller.Clear();
    EXPECT_EQ(controller.GetControllerConstant(), nullptr);
    EXPECT_TRUE(controller.GetTOS().empty());
    EXPECT_TRUE(controller.GetMultiThreadedStateMachine());
    EXPECT_EQ(controller.GetOverrideClips(), nullptr);

    // Destroying the controller tells its users while they are linked, and unlinks the clip.
    DestroyAsset(controller);
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(clip.GetUserList().Size(), 0u);
}

// Hand-made stored forms of older controllers: one state machine with one state of the given
// version, whose blend tree node is of version 1.
template <class T>
struct StoredPtr
{
    T target;
    static const char* TypeName() { return "OffsetPtr"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(target, "data");
    }
};

struct StoredLeafInfo
{
    dynamic_array<std::uint32_t> m_IDArray{kMemTest};
    std::uint32_t m_IndexOffset = 0;
    static const char* TypeName() { return "LeafInfoConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_IDArray, "m_IDArray");
        transfer.Transfer(m_IndexOffset, "m_IndexOffset");
    }
};

struct StoredNode
{
    std::uint32_t m_ClipID = 0;
    dynamic_array<float> m_ChildThresholdArray{kMemTest};
    static const char* TypeName() { return "BlendTreeNodeConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetClassVersion(1);
        transfer.Transfer(m_ClipID, "m_ClipID");
        transfer.Transfer(m_ChildThresholdArray, "m_ChildThresholdArray");
    }
};

struct StoredTree
{
    dynamic_array<StoredPtr<StoredNode>> m_NodeArray{kMemTest};
    static const char* TypeName() { return "BlendTreeConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NodeArray, "m_NodeArray");
    }
};

struct StoredState
{
    // The type tree is built from a new element, so the version is the struct's, not the
    // element's.
    static inline int version = 3;
    dynamic_array<StoredPtr<StoredTree>> m_BlendTreeConstantArray{kMemTest};
    float m_CycleOffset = 0.0f;
    dynamic_array<StoredLeafInfo> m_LeafInfoArray{kMemTest};
    static const char* TypeName() { return "StateConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetClassVersion(version);
        transfer.Transfer(m_BlendTreeConstantArray, "m_BlendTreeConstantArray");
        transfer.Transfer(m_CycleOffset, "m_CycleOffset");
        if (version <= 2)
            transfer.Transfer(m_LeafInfoArray, "m_LeafInfoArray");
    }
};

struct StoredMachine
{
    dynamic_array<StoredPtr<StoredState>> m_StateConstantArray{kMemTest};
    static const char* TypeName() { return "StateMachineConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StateConstantArray, "m_StateConstantArray");
    }
};

struct StoredConstant
{
    dynamic_array<StoredPtr<StoredMachine>> m_StateMachineArray{kMemTest};
    static const char* TypeName() { return "ControllerConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StateMachineArray, "m_StateMachineArray");
    }
};

struct StoredOldController
{
    static constexpr const char* kClass = "AnimatorController";
    basic_string name = "old";
    std::uint32_t size = 0;
    StoredConstant constant;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        transfer.Transfer(size, "m_ControllerSize");
        transfer.Transfer(constant, "m_Controller");
    }
};

TEST_F(ControllerAssetTest, OlderStatesAndNodesAreConvertedByTheGuidedRead)
{
    struct Case
    {
        int stateVersion;
        float cycleOffset;
        std::uint32_t firstClip, secondClip; // the nodes' clip ids after the read
    };
    // Leaf info: entry {ids 40, 41; offset 10}, entry {ids 41; offset 20}. The first node names
    // clip 41 (listed twice: the last match wins), the second clip 99 (listed nowhere).
    const Case cases[] = {{1, 0.0f, 20, 99}, {2, 0.4f, 20, 99}, {3, 0.4f, 41, 99}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stateVersion);
        StoredOldController stored;
        stored.constant.m_StateMachineArray.Resize(1, true);
        StoredMachine& machine = stored.constant.m_StateMachineArray[0].target;
        machine.m_StateConstantArray.Resize(1, true);
        StoredState& state = machine.m_StateConstantArray[0].target;
        StoredState::version = c.stateVersion;
        state.m_CycleOffset = 0.4f;
        state.m_BlendTreeConstantArray.Resize(1, true);
        StoredTree& tree = state.m_BlendTreeConstantArray[0].target;
        tree.m_NodeArray.Resize(2, true);
        tree.m_NodeArray[0].target.m_ClipID = 41;
        tree.m_NodeArray[0].target.m_ChildThresholdArray.Resize(2, true);
        tree.m_NodeArray[0].target.m_ChildThresholdArray[1] = 0.75f;
        tree.m_NodeArray[1].target.m_ClipID = 99;
        state.m_LeafInfoArray.Resize(2, true);
        state.m_LeafInfoArray[0].m_IDArray.Resize(2, true);
        state.m_LeafInfoArray[0].m_IDArray[0] = 40;
        state.m_LeafInfoArray[0].m_IDArray[1] = 41;
        state.m_LeafInfoArray[0].m_IndexOffset = 10;
        state.m_LeafInfoArray[1].m_IDArray.Resize(1, true);
        state.m_LeafInfoArray[1].m_IDArray[0] = 41;
        state.m_LeafInfoArray[1].m_IndexOffset = 20;

        AnimatorController& controller = MakeAsset<AnimatorController>("target");
        SafeReadStored(stored, controller);
        const ControllerConstant* constant = controller.GetControllerConstant();
        ASSERT_NE(constant, nullptr);
        ASSERT_EQ(constant->m_StateMachineCount, 1u);
        const StateConstant& read = *constant->m_StateMachineArray[0]->m_StateConstantArray[0];
        EXPECT_FLOAT_EQ(read.m_CycleOffset, c.cycleOffset);
        EXPECT_FLOAT_EQ(read.m_Speed, 1.0f) << "a field the old data lacks keeps its new value";
        const BlendTreeConstant& readTree = *read.m_BlendTreeConstantArray[0];
        EXPECT_EQ(readTree.m_NodeArray[0]->m_ClipID, c.firstClip);
        EXPECT_EQ(readTree.m_NodeArray[1]->m_ClipID, c.secondClip);
        const Blend1dDataConstant* thresholds = readTree.m_NodeArray[0]->m_Blend1dData.Get();
        ASSERT_NE(thresholds, nullptr);
        ASSERT_EQ(thresholds->m_ChildCount, 2u);
        EXPECT_EQ(thresholds->m_ChildThresholdArray[1], 0.75f);
        EXPECT_TRUE(controller.GetMultiThreadedStateMachine()) << "missing from the stored tree";
    }
}

TEST_F(ControllerAssetTest, RecordsMissingFromOlderTreesKeepTheirNewValues)
{
    // A transition and a condition stored with nothing but their destination.
    AnimatorControllerDescription description = Locomotion();
    AnimatorController& source = MakeController("source", description);
    TransitionConstant& transition =
        const_cast<TransitionConstant&>(*Machine(source).m_StateConstantArray[0]->m_TransitionConstantArray[0]);
    transition.m_ExitTime = 0.25f;
    transition.m_OrderedInterruption = false;
    transition.m_ConditionConstantArray[0]->m_ConditionMode = kConditionLess;
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(source);
    TypeTree tree;
    GenerateTypeTree(source, tree, 0);
    // Rename the stored fields so that the reader no longer finds them.
    for (const char* field : {"m_ExitTime", "m_OrderedInterruption", "m_ConditionMode"})
        ASSERT_GT(RenameTypeTreeFields(tree, field, "m_Unknown"), 0) << field;
    AnimatorController& read = MakeAsset<AnimatorController>("read");
    SafeReadObjectBytes(read, tree, bytes);
    const TransitionConstant& loaded = *Machine(read).m_StateConstantArray[0]->m_TransitionConstantArray[0];
    EXPECT_FLOAT_EQ(loaded.m_ExitTime, 0.9f);
    EXPECT_TRUE(loaded.m_OrderedInterruption);
    EXPECT_EQ(loaded.m_ConditionConstantArray[0]->m_ConditionMode, kConditionIf);
    EXPECT_FLOAT_EQ(loaded.m_TransitionDuration, 0.25f);
}

TEST_F(ControllerAssetTest, PositionsKeepThreeLanesAndAZeroFourth)
{
    AnimatorController& source = MakeAsset<AnimatorController>("source");
    ControllerConstant& constant = source.GetOrCreateControllerConstant();
    ValueArray* values = NewBlobPart<ValueArray>(source.GetAllocator());
    BlobArrayView<float4> positions(values->m_PositionCount, values->m_PositionValues, &source.GetAllocator());
    positions.Resize(1);
    positions[0] = {1.0f, 2.0f, 3.0f, 9.0f};
    constant.m_DefaultValues.Set(values);
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(source);
    AnimatorController& read = MakeAsset<AnimatorController>("read");
    ReadObjectBytes(read, bytes);
    const ValueArray& loaded = *read.GetControllerConstant()->m_DefaultValues;
    ASSERT_EQ(loaded.m_PositionCount, 1u);
    EXPECT_EQ(loaded.m_PositionValues[0].x, 1.0f);
    EXPECT_EQ(loaded.m_PositionValues[0].z, 3.0f);
    EXPECT_EQ(loaded.m_PositionValues[0].w, 0.0f);
}
} // namespace
