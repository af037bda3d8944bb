#include "GameObjectTestFixture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Player/GarbageCollectorMarkingState.h"
#include "Runtime/Serialization/GenerateIDFunctor.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeIterator.h"
#include "Runtime/Serialization/TypeTree/TypeTreeNode.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <map>

namespace
{
using Strings = std::vector<std::string>;

bool ListContains(const GameObjectListNode& head, const GameObject& gameObject)
{
    bool found = false;
    ForEachGameObjectInList(head, [&](GameObject& g) { found = found || &g == &gameObject; });
    return found;
}

// The object's fields under a root node named after its class.
void BuildTypeTree(Object& object, TypeTree& tree)
{
    TypeTreeBuildTransfer transfer(tree, 0, &object, object.GetTypeRecord()->size);
    transfer.BeginNode("Base", object.GetClassName(), &object, 0);
    object.TransferBuildTypeTree(transfer);
    transfer.EndNode();
}

// Maps chosen ids to others and records the meta flags it was handed.
class RecordingRemapper : public GenerateIDFunctor
{
public:
    std::int32_t GenerateInstanceID(std::int32_t instanceId, std::uint32_t metaFlags) override
    {
        m_Flags.push_back(metaFlags);
        const auto found = m_Map.find(instanceId);
        return found != m_Map.end() ? found->second : instanceId;
    }

    std::map<std::int32_t, std::int32_t> m_Map;
    std::vector<std::uint32_t> m_Flags;
};

void Remap(Object& object, RecordingRemapper& remapper, bool writeBack)
{
    ReferenceRemapTransfer transfer(0, writeBack);
    transfer.SetGenerateIDFunctor(&remapper);
    object.TransferRemapReferences(transfer);
}

using GameObjectQueryTest = GameObjectTest;

TEST_F(GameObjectQueryTest, QueriesCompareTheStoredTypeIndices)
{
    GameObject* gameObject = MakeGameObject();
    Transform* transform = AddTransform(*gameObject);
    TestProbe* probe = AddTo<TestProbe>(*gameObject);
    HingeJointComponent* hinge = AddTo<HingeJointComponent>(*gameObject);

    EXPECT_EQ(gameObject->QueryComponentOfType(Velta::Component::s_TypeRecord), transform);
    EXPECT_EQ(gameObject->QueryTransform(), transform);
    EXPECT_EQ(gameObject->QueryComponentOfType(JointComponent::s_TypeRecord), hinge);
    EXPECT_EQ(gameObject->QueryComponentExactType(JointComponent::s_TypeRecord), nullptr);
    EXPECT_EQ(gameObject->QueryComponentExactType(TestProbe::s_TypeRecord), probe);
    EXPECT_EQ(gameObject->QueryComponent<RigidbodyComponent>(), nullptr);
    EXPECT_EQ(gameObject->GetComponentIndex(hinge), 2);
    EXPECT_EQ(gameObject->GetComponentIndex(nullptr), -1);
}

TEST_F(GameObjectQueryTest, SetLayerRefusesLayersAbove31)
{
    GameObject* gameObject = MakeGameObject();
    TestProbe* probe = AddTo<TestProbe>(*gameObject);
    gameObject->SetLayer(31);
    ScopedLogCapture capture;
    gameObject->SetLayer(32);
    EXPECT_EQ(gameObject->GetLayer(), 31u);
    EXPECT_EQ(probe->m_LayersChanged, 1);
    EXPECT_TRUE(capture.Contains("A game object can only be in one layer. The layer needs to be "
                                 "in the range [0...31]"));
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);
}

TEST_F(GameObjectQueryTest, MessagesReachOnlyComponentsWhoseClassHandlesThem)
{
    GameObject* gameObject = MakeGameObject();
    AddTransform(*gameObject);
    TestProbe* first = AddTo<TestProbe>(*gameObject);
    AddTo<RigidbodyComponent>(*gameObject);
    TestProbe* second = AddTo<TestProbe>(*gameObject);
    EXPECT_TRUE(gameObject->WillHandleMessage(kOnLayersChanged));

    gameObject->SetTagId(3);
    EXPECT_EQ(first->m_LayersChanged, 1);
    EXPECT_EQ(second->m_LayersChanged, 1);

    GameObject* plain = MakeGameObject();
    AddTransform(*plain);
    AddTo<RigidbodyComponent>(*plain);
    EXPECT_FALSE(plain->WillHandleMessage(kOnLayersChanged));
}

TEST_F(GameObjectQueryTest, ComponentsSendToThemselvesOrToTheirGameObject)
{
    GameObject* gameObject = MakeGameObject();
    TestProbe* first = AddTo<TestProbe>(*gameObject);
    TestProbe* second = AddTo<TestProbe>(*gameObject);
    MessageData data;
    first->SendMessage(kOnLayersChanged, data);
    EXPECT_EQ(first->m_LayersChanged, 1);
    EXPECT_EQ(second->m_LayersChanged, 0);
    second->SendMessageToGameObject(kOnLayersChanged, data);
    EXPECT_EQ(first->m_LayersChanged, 2);
    EXPECT_EQ(second->m_LayersChanged, 1);

    TestProbe* loose = Make<TestProbe>();
    loose->SendMessageToGameObject(kOnLayersChanged, data);
    loose->SetName("Ignored");
    EXPECT_STREQ(loose->GetName(), "TestProbe");
    EXPECT_EQ(loose->m_LayersChanged, 0);
    second->SetName("Renamed");
    EXPECT_STREQ(gameObject->GetName(), "Renamed");
}

TEST_F(GameObjectQueryTest, CloningCopiesLayerTagActiveFlagAndSharesTheName)
{
    GameObject* source = MakeGameObject("A fairly long shared name");
    source->SetLayer(7);
    source->SetTagId(2);
    GameObject* clone = MakeGameObject("", false);
    ASSERT_FALSE(clone->IsActiveInHierarchy());
    clone->CopyLayerTagActiveAndName(*source);
    EXPECT_EQ(clone->GetLayer(), 7u);
    EXPECT_EQ(clone->GetTagId(), 2u);
    EXPECT_EQ(clone->GetName(), source->GetName());
    EXPECT_TRUE(clone->IsActiveInHierarchy()) << "the cached state is evaluated again";
}

TEST_F(GameObjectQueryTest, MarksEveryComponentAndComponentsMarkTheirGameObject)
{
    GameObject* gameObject = MakeGameObject();
    Transform* transform = AddTransform(*gameObject);
    TestProbe* probe = AddTo<TestProbe>(*gameObject);
    GarbageCollectorMarkingState collector;
    for (Object* object : std::vector<Object*>{gameObject, transform, probe})
        collector.AddKnown(object->GetInstanceID());

    gameObject->MarkDependencies(collector);
    EXPECT_TRUE(collector.IsMarked(transform->GetInstanceID()));
    EXPECT_TRUE(collector.IsMarked(probe->GetInstanceID()));
    EXPECT_FALSE(collector.IsMarked(gameObject->GetInstanceID()));
    probe->MarkDependencies(collector);
    EXPECT_TRUE(collector.IsMarked(gameObject->GetInstanceID()));
    EXPECT_EQ(collector.pending.size(), 3u);
}

using GameObjectListTest = GameObjectTest;

TEST_F(GameObjectListTest, AddingAttachesNotifiesAndActivatesAccordingToTheHierarchy)
{
    GameObject* active = MakeGameObject("Active");
    active->SetHideFlags(2);
    TestProbe* listener = AddTo<TestProbe>(*active);
    listener->m_Label = "listener";
    TestProbe* probe = Make<TestProbe>();
    probe->m_Interest = 0x6;
    TestEvents().clear();

    active->AddComponentPair(*probe);
    EXPECT_EQ(probe->GetGameObject(), active);
    EXPECT_EQ(probe->GetHideFlags(), 2u);
    EXPECT_EQ(active->GetTransformChangeInterest(), 0x6u);
    EXPECT_EQ(TestEvents(), (Strings{"listener:interest6", "probe:interest6", "probe:awake8"}));

    GameObject* inactive = MakeGameObject("Inactive", false);
    TestProbe* dormant = Make<TestProbe>();
    TestEvents().clear();
    inactive->AddComponentPair(*dormant);
    EXPECT_EQ(TestEvents(), (Strings{"probe:awake0"}));
}

TEST_F(GameObjectListTest, RemovingDetachesAndTellsTheRemainingComponents)
{
    GameObject* gameObject = MakeGameObject("Crate");
    AddTransform(*gameObject);
    TestProbe* listener = AddTo<TestProbe>(*gameObject);
    RigidbodyComponent* body = AddTo<RigidbodyComponent>(*gameObject);
    EXPECT_STREQ(body->GetName(), "Crate");

    gameObject->RemoveComponentAt(2);
    EXPECT_EQ(body->GetGameObject(), nullptr);
    EXPECT_EQ(listener->m_Removed, (std::vector<Velta::Component*>{body}));
    EXPECT_STREQ(body->GetName(), "Rigidbody");
    EXPECT_EQ(ComponentClassNames(*gameObject), (Strings{"Transform", "TestProbe"}));
    gameObject->RemoveComponentAt(7);
    EXPECT_EQ(gameObject->GetComponentCount(), 2u);
    DeleteObjectAndFree(body);
}

TEST_F(GameObjectListTest, HideFlagsReachEveryComponent)
{
    GameObject* gameObject = MakeGameObject();
    TestProbe* probe = AddTo<TestProbe>(*gameObject);
    gameObject->SetHideFlags(5);
    EXPECT_EQ(probe->GetHideFlags(), 5u);
}

using GameObjectActivationTest = GameObjectTest;

TEST_F(GameObjectActivationTest, AnInactiveParentKeepsItsChildInactiveUntilItIsActivated)
{
    GameObject* parent = MakeGameObject("Parent", false);
    AddTransform(*parent);
    GameObject* child = MakeGameObject("Child", false);
    AddTransform(*child, parent);
    TestProbe* probe = AddTo<TestProbe>(*child);
    child->Activate();
    EXPECT_TRUE(child->IsActive());
    EXPECT_FALSE(child->IsActiveInHierarchy());
    EXPECT_FALSE(child->IsSelfAndParentsActive());
    TestEvents().clear();

    parent->Activate();
    EXPECT_TRUE(child->IsActiveInHierarchy());
    EXPECT_TRUE(child->IsSelfAndParentsActive());
    EXPECT_EQ(TestEvents(), (Strings{"probe:awake8"}));
    EXPECT_EQ(probe->GetGameObject(), child);
}

TEST_F(GameObjectActivationTest, DeactivationReachesTheDeepestComponentsFirst)
{
    GameObject* root = MakeGameObject("Root");
    AddTransform(*root);
    AddTo<TestProbe>(*root)->m_Label = "root";
    GameObject* middle = MakeGameObject("Middle");
    AddTransform(*middle, root);
    AddTo<TestProbe>(*middle)->m_Label = "middle";
    GameObject* leaf = MakeGameObject("Leaf");
    AddTransform(*leaf, middle);
    AddTo<TestProbe>(*leaf)->m_Label = "leaf";
    TestEvents().clear();

    root->Deactivate(3);
    EXPECT_EQ(TestEvents(),
              (Strings{"leaf:deactivate3", "middle:deactivate3", "root:deactivate3"}));
    EXPECT_FALSE(leaf->IsActiveInHierarchy());
    EXPECT_TRUE(leaf->IsActive());
    TestEvents().clear();

    // Activation collects the components of the whole hierarchy and wakes them afterwards.
    root->SetActive(true);
    EXPECT_EQ(TestEvents().size(), 3u);
    EXPECT_TRUE(leaf->IsActiveInHierarchy());
}

TEST_F(GameObjectActivationTest, ReentrantActivationIsRefusedWithAMessage)
{
    GameObject* gameObject = MakeGameObject();
    AddTransform(*gameObject);
    TestProbe* probe = AddTo<TestProbe>(*gameObject);
    TestProbe::s_OnDeactivate = [](TestProbe& self) { self.GetGameObject()->Activate(); };
    ScopedLogCapture capture;
    gameObject->SetActive(false);
    EXPECT_TRUE(capture.Contains("GameObject is already being activated or deactivated."));
    EXPECT_EQ(gameObject->GetActivationState(), 0u);
    EXPECT_EQ(probe->GetGameObject(), gameObject);
    TestProbe::s_OnDeactivate = nullptr;
}

TEST_F(GameObjectActivationTest, AnObjectBeingDestroyedCannotBeActivated)
{
    GameObject* gameObject = MakeGameObject("Doomed", false);
    AddTransform(*gameObject);
    AddTo<TestProbe>(*gameObject);
    TestEvents().clear();
    gameObject->WillDestroyComponents();
    EXPECT_EQ(TestEvents(), (Strings{"probe:willDestroy"}));
    ScopedLogCapture capture;
    gameObject->Activate();
    EXPECT_FALSE(gameObject->IsActive());
    EXPECT_TRUE(
        capture.Contains("GameObjects can not be made active when they are being destroyed."));
}

TEST_F(GameObjectActivationTest, AnActivationPassOverAnObjectBeingDestroyedKeepsItMarked)
{
    GameObject* parent = MakeGameObject("Parent", false);
    AddTransform(*parent);
    GameObject* doomed = MakeGameObject("Doomed", false);
    AddTransform(*doomed, parent);
    doomed->WillDestroyComponents();
    // The parent's pass walks the child although its state does not change.
    parent->Activate();
    parent->Deactivate(0);
    EXPECT_TRUE(doomed->IsDestroying());
    EXPECT_FALSE(doomed->IsActivating());
    ScopedLogCapture capture;
    doomed->Activate();
    EXPECT_FALSE(doomed->IsActive());
    EXPECT_TRUE(
        capture.Contains("GameObjects can not be made active when they are being destroyed."));
}

TEST_F(GameObjectActivationTest, ReparentedObjectsTakeTheStateOfTheirNewParent)
{
    GameObject* inactiveParent = MakeGameObject("Parent", false);
    AddTransform(*inactiveParent);
    GameObject* child = MakeGameObject("Child");
    Transform* childTransform = AddTransform(*child);
    AddTo<TestProbe>(*child);
    ASSERT_TRUE(child->IsActiveInHierarchy());
    TestEvents().clear();

    childTransform->SetParent(static_cast<Transform*>(inactiveParent->QueryTransform()),
                              Transform::kLocalValuesStay);
    child->RefreshActivation();
    EXPECT_FALSE(child->IsActiveInHierarchy());
    EXPECT_FALSE(child->IsInActiveList());
    EXPECT_EQ(TestEvents(), (Strings{"probe:deactivate0"}));
}

TEST_F(GameObjectActivationTest, LoadingForgetsTheCachedStateAndJoinsTheActiveList)
{
    GameObject* source = MakeGameObject("Source");
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*source);
    GameObject* loaded = MakeGameObject("Loaded", false);
    EXPECT_FALSE(loaded->IsActiveInHierarchy());
    EXPECT_EQ(ReadObjectBytes(*loaded, bytes), bytes.size());
    EXPECT_FALSE(loaded->IsActiveInHierarchy()) << "the cached state is stale until the awake";
    loaded->ActivateAfterLoad(kAwakeLoadedFromFile);
    EXPECT_TRUE(loaded->IsActiveInHierarchy());
    EXPECT_TRUE(loaded->IsInActiveList());
}

TEST_F(GameObjectActivationTest, PersistentObjectsAreNeverActiveInTheHierarchy)
{
    GameObject* gameObject = MakeGameObject("Prefab", false);
    gameObject->SetIsPersistent(true);
    gameObject->Activate();
    EXPECT_TRUE(gameObject->IsActive());
    EXPECT_FALSE(gameObject->IsActiveInHierarchy());
}

TEST_F(GameObjectActivationTest, ActiveObjectsSitInTheListOfTheirTag)
{
    GameObjectActiveLists* lists = GameObjectActiveLists::Get();
    ASSERT_NE(lists, nullptr);
    GameObject* gameObject = MakeGameObject();
    EXPECT_TRUE(ListContains(lists->untagged, *gameObject));
    gameObject->SetTagId(5);
    EXPECT_TRUE(ListContains(lists->tagged, *gameObject));
    EXPECT_FALSE(ListContains(lists->untagged, *gameObject));
    gameObject->SetActive(false);
    EXPECT_FALSE(gameObject->IsInActiveList());

    GameObject* doomed = MakeGameObject();
    DeleteObjectAndFree(doomed);
    EXPECT_FALSE(ListContains(lists->untagged, *gameObject)) << "a deleted object leaves its list";
    int count = 0;
    ForEachGameObjectInList(lists->untagged, [&](GameObject&) { ++count; });
    EXPECT_EQ(count, 0);
}

using GameObjectConsistencyTest = GameObjectTest;

TEST_F(GameObjectConsistencyTest, RepairsTheComponentListAndLogsEachRepair)
{
    GameObject* gameObject = MakeGameObject("Broken");
    GameObject* other = MakeGameObject("Other");
    Transform* transform = Make<Transform>();
    TestProbe* duplicate = Make<TestProbe>();
    RigidbodyComponent* broken = Make<RigidbodyComponent>();
    TestProbe* foreign = Make<TestProbe>();
    gameObject->AppendComponentPairRaw(*transform);
    gameObject->AppendComponentPairRaw(*duplicate);
    gameObject->AppendComponentPairRaw(*duplicate);
    gameObject->AppendComponentPairRaw(*broken);
    gameObject->AppendComponentPairRaw(*foreign);
    broken->SetGameObjectInternal(nullptr);
    foreign->SetGameObjectInternal(other);

    ScopedLogCapture capture;
    gameObject->CheckConsistency();
    EXPECT_EQ(ComponentClassNames(*gameObject), (Strings{"Transform", "TestProbe", "Rigidbody"}));
    EXPECT_TRUE(capture.Contains("Object GameObject (named 'Broken') has multiple entries of the "
                                 "same TestProbe component. Removing it!"));
    EXPECT_TRUE(
        capture.Contains("Component (Rigidbody) has a broken GameObject reference. Fixing!"));
    EXPECT_TRUE(capture.Contains("Failed to load component (TestProbe)! Removing it!"));
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 3u);
    EXPECT_EQ(broken->GetGameObject(), gameObject);
    EXPECT_EQ(foreign->GetHideFlags(), 61u);
}

TEST_F(GameObjectConsistencyTest, AddsAMissingTransformAtTheFront)
{
    GameObject* gameObject = MakeGameObject();
    gameObject->AppendComponentPairRaw(*Make<TestProbe>());
    ScopedLogCapture capture;
    gameObject->CheckConsistency();
    EXPECT_EQ(ComponentClassNames(*gameObject), (Strings{"Transform", "TestProbe"}));
    EXPECT_TRUE(
        capture.Contains("Transform component could not be found on game object. Adding one!"));
    EXPECT_FALSE(capture.Contains("multiple Transform"));
}

struct TransformMergeCase
{
    const char* name;
    bool firstIsRect;
    bool secondIsRect;
    bool persistent;
    Strings expectedClasses;
    const char* expectedMessage;
};

class TransformMergeTest : public GameObjectTest,
                           public ::testing::WithParamInterface<TransformMergeCase>
{
};

TEST_P(TransformMergeTest, KeepsOneTransformFirstUnlessThePrefabWouldBeChanged)
{
    const TransformMergeCase& c = GetParam();
    GameObject* gameObject = MakeGameObject("Merged", false);
    gameObject->AppendComponentPairRaw(*Make<TestProbe>());
    auto makeTransform = [&](bool rect) -> Velta::Component* {
        return rect ? static_cast<Velta::Component*>(Make<TestRectTransform>()) : Make<Transform>();
    };
    gameObject->AppendComponentPairRaw(*makeTransform(c.firstIsRect));
    gameObject->AppendComponentPairRaw(*makeTransform(c.secondIsRect));
    gameObject->SetIsPersistent(c.persistent);

    ScopedLogCapture capture;
    gameObject->CheckConsistency();
    EXPECT_EQ(ComponentClassNames(*gameObject), c.expectedClasses);
    EXPECT_TRUE(capture.Contains(c.expectedMessage));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TransformMergeTest,
    ::testing::Values(
        TransformMergeCase{"SameClass",
                           false,
                           false,
                           false,
                           {"Transform", "TestProbe"},
                           "GameObject has multiple Transform components! Merged into single one."},
        TransformMergeCase{"PlainThenRect",
                           false,
                           true,
                           false,
                           {"RectTransform", "TestProbe"},
                           "Merged into single one."},
        TransformMergeCase{"RectThenPlain",
                           true,
                           false,
                           false,
                           {"RectTransform", "TestProbe"},
                           "Merged into single one."},
        TransformMergeCase{"Prefab",
                           false,
                           false,
                           true,
                           {"TestProbe", "Transform", "Transform"},
                           "Prefab has multiple Transform components! Removing them "
                           "automatically would not be safe."}),
    [](const ::testing::TestParamInfo<TransformMergeCase>& info) { return info.param.name; });

TEST_F(GameObjectConsistencyTest, SurplusTransformHandsItsChildrenToTheKeptOne)
{
    GameObject* gameObject = MakeGameObject("Parent");
    Transform* kept = AddTransform(*gameObject);
    Transform* surplus = Make<Transform>();
    surplus->ResetToDefaults();
    gameObject->AppendComponentPairRaw(*surplus);
    surplus->EnsureHierarchy();
    GameObject* child = MakeGameObject("Child");
    Transform* childTransform = AddTransform(*child);
    childTransform->SetParent(surplus, Transform::kLocalValuesStay);

    ScopedLogCapture capture;
    EXPECT_FALSE(gameObject->EnsureSingleTransform(false, false));
    EXPECT_EQ(gameObject->QueryTransform(), kept);
    EXPECT_EQ(childTransform->GetParent(), kept);
    EXPECT_TRUE(gameObject->IsActiveInHierarchy());
    EXPECT_TRUE(child->IsActiveInHierarchy());
}

TEST_F(GameObjectConsistencyTest, ComponentMissingFromItsListIsAppendedAndWoken)
{
    for (bool active : {true, false})
    {
        GameObject* gameObject = MakeGameObject("Holder", active);
        AddTransform(*gameObject);
        TestProbe* probe = Make<TestProbe>();
        probe->SetGameObjectInternal(gameObject);
        TestEvents().clear();
        ScopedLogCapture capture;
        probe->CheckConsistency();
        EXPECT_EQ(gameObject->GetComponentIndex(probe), 1);
        EXPECT_TRUE(capture.Contains(
            "CheckConsistency: GameObject does not reference component TestProbe. Fixing."));
        EXPECT_EQ(TestEvents(), (Strings{active ? "probe:awake8" : "probe:awake0"}));
        capture.Clear();
        probe->CheckConsistency();
        EXPECT_EQ(capture.Count(), 0u);
    }
}

using GameObjectSerializationTest = GameObjectTest;

TEST_F(GameObjectSerializationTest, StreamsTheFieldsAndResolvesTheComponents)
{
    GameObject* source = MakeGameObject("Lamp");
    Transform* transform = AddTransform(*source);
    TestProbe* probe = AddTo<TestProbe>(*source);
    source->SetLayer(9);
    source->SetTagId(4);
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*source);
    // Count, two references of 12 bytes, layer, name "Lamp", tag and the active byte.
    EXPECT_EQ(bytes.size(), 4u + 2 * 12 + 4 + 8 + 2 + 1);

    GameObject* copy = MakeGameObject("", false);
    EXPECT_EQ(ReadObjectBytes(*copy, bytes), bytes.size());
    EXPECT_STREQ(copy->GetName(), "Lamp");
    EXPECT_EQ(copy->GetLayer(), 9u);
    EXPECT_EQ(copy->GetTagId(), 4u);
    EXPECT_TRUE(copy->IsActive());
    ASSERT_EQ(copy->GetComponentCount(), 2u);
    EXPECT_EQ(&copy->GetComponentAt(0), transform);
    EXPECT_EQ(copy->GetComponentPairAt(1).typeIndex,
              static_cast<std::int32_t>(TestProbe::s_TypeRecord.runtimeTypeIndex));
    EXPECT_EQ(&copy->GetComponentAt(1), probe);

    // The component reads its game object back from its reference.
    dynamic_array<std::uint8_t> componentBytes = WriteObjectBytes(*probe);
    EXPECT_EQ(componentBytes.size(), 12u);
    TestProbe* loose = Make<TestProbe>();
    EXPECT_EQ(ReadObjectBytes(*loose, componentBytes), componentBytes.size());
    EXPECT_EQ(loose->GetGameObject(), source);
    // The copy shares the components only in this test; keep them owned by the source.
    copy->RemoveComponentAt(1);
    copy->RemoveComponentAt(0);
    transform->SetGameObjectInternal(source);
    probe->SetGameObjectInternal(source);
}

TEST_F(GameObjectSerializationTest, UnresolvableComponentsAreDroppedWhenLoaded)
{
    GameObject* source = MakeGameObject("Lamp");
    AddTransform(*source);
    TestProbe* probe = AddTo<TestProbe>(*source);
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*source);
    source->RemoveComponentAt(1);
    DeleteObjectAndFree(probe);

    GameObject* copy = MakeGameObject("", false);
    EXPECT_EQ(ReadObjectBytes(*copy, bytes), bytes.size());
    ASSERT_EQ(copy->GetComponentCount(), 2u);
    EXPECT_EQ(copy->GetComponentPairAt(1).component, nullptr);
    ScopedLogCapture capture;
    copy->CheckConsistency();
    EXPECT_TRUE(
        capture.Contains("Component could not be loaded when loading game object. Cleaning up!"));
    ASSERT_EQ(copy->GetComponentCount(), 1u);
    copy->RemoveComponentAt(0);
}
TEST_F(GameObjectSerializationTest, DescribesItsFieldsInTheirOrder)
{
    GameObject* gameObject = MakeGameObject();
    TypeTree tree;
    BuildTypeTree(*gameObject, tree);
    Strings fields;
    for (TypeTreeIterator field = tree.Root().FirstChild(); !field.IsNull(); field = field.Next())
        fields.push_back(std::string(field.Name()) + ":" + field.Type());
    EXPECT_EQ(fields, (Strings{"m_Component:vector", "m_Layer:unsigned int", "m_Name:string",
                               "m_Tag:UInt16", "m_IsActive:bool"}));
    const TypeTreeIterator list = tree.Root().FirstChild();
    EXPECT_EQ(list.Node().m_MetaFlag & 0xFFu, 65u);
    const TypeTreeIterator pair = list.FindChildByPath("Array.data");
    ASSERT_FALSE(pair.IsNull());
    EXPECT_STREQ(pair.Type(), "ComponentPair");
    EXPECT_STREQ(pair.FirstChild().Name(), "component");
    EXPECT_STREQ(pair.FirstChild().Type(), "PPtr<Component>");

    TestBehaviour* behaviour = AddTo<TestBehaviour>(*gameObject);
    TypeTree behaviourTree;
    BuildTypeTree(*behaviour, behaviourTree);
    const TypeTreeIterator reference = behaviourTree.Root().FirstChild();
    EXPECT_STREQ(reference.Name(), "m_GameObject");
    EXPECT_STREQ(reference.Type(), "PPtr<GameObject>");
    EXPECT_EQ(reference.Node().m_MetaFlag & 0xFFu, 0x41u);
    const TypeTreeIterator enabled = reference.Next();
    EXPECT_STREQ(enabled.Name(), "m_Enabled");
    EXPECT_STREQ(enabled.Type(), "UInt8");
    EXPECT_EQ(enabled.Node().m_MetaFlag & 0x101u, 0x101u);
}
TEST_F(GameObjectSerializationTest, RemapsComponentAndGameObjectReferences)
{
    GameObject* gameObject = MakeGameObject();
    AddTransform(*gameObject);
    TestProbe* original = AddTo<TestProbe>(*gameObject);
    RigidbodyComponent* replacement = Make<RigidbodyComponent>();
    GameObject* otherObject = MakeGameObject("Other");

    RecordingRemapper remapper;
    remapper.m_Map[original->GetInstanceID()] = replacement->GetInstanceID();
    Remap(*gameObject, remapper, false);
    EXPECT_EQ(&gameObject->GetComponentAt(1), original) << "without write-back nothing changes";
    ASSERT_EQ(remapper.m_Flags.size(), 2u);
    EXPECT_EQ(remapper.m_Flags[0] & 0x41u, 0x41u);

    Remap(*gameObject, remapper, true);
    EXPECT_EQ(&gameObject->GetComponentAt(1), replacement);
    EXPECT_EQ(gameObject->GetComponentPairAt(1).typeIndex,
              static_cast<std::int32_t>(RigidbodyComponent::s_TypeRecord.runtimeTypeIndex));

    remapper.m_Map[gameObject->GetInstanceID()] = otherObject->GetInstanceID();
    remapper.m_Flags.clear();
    Remap(*original, remapper, true);
    EXPECT_EQ(original->GetGameObject(), otherObject);
    ASSERT_EQ(remapper.m_Flags.size(), 1u);
    EXPECT_EQ(remapper.m_Flags[0], 0x41u);
    original->SetGameObjectInternal(nullptr);
    replacement->SetGameObjectInternal(gameObject);
}

TEST_F(GameObjectSerializationTest, TheInMemoryCopySkipsObjectReferences)
{
    GameObject* gameObject = MakeGameObject("Lamp");
    TestProbe* probe = AddTo<TestProbe>(*gameObject);
    dynamic_array<std::uint8_t> bytes(kMemTest);
    MemoryCacheWriter writer(bytes);
    StreamWriteTransfer transfer(kTransferSkipObjectReferences);
    transfer.GetCachedWriter().InitWrite(writer);
    gameObject->TransferWrite(transfer);
    probe->TransferWrite(transfer);
    ASSERT_TRUE(transfer.GetCachedWriter().CompleteWriting());
    // Layer, name "Lamp", tag and active byte; the probe writes nothing.
    EXPECT_EQ(bytes.size(), 4u + 8 + 2 + 1);
}
// A game object as versions 4 and lower stored it: the list held {class id, component}.
struct LegacyGameObject
{
    std::vector<std::pair<std::int32_t, PPtr<Velta::Component>>> components;
    std::uint32_t layer = 0;
    basic_string name;
    std::uint16_t tag = 0;
    bool active = false;

    static const char* TypeName() { return "GameObject"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(components, "m_Component");
        transfer.Transfer(layer, "m_Layer");
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        transfer.Transfer(tag, "m_Tag");
        transfer.Transfer(active, "m_IsActive");
    }
};

struct LegacyReadCase
{
    const char* name;
    std::int16_t version;
    bool persistent;
    bool expectActive;
};

class GameObjectLegacyReadTest : public GameObjectTest,
                                 public ::testing::WithParamInterface<LegacyReadCase>
{
};

TEST_P(GameObjectLegacyReadTest, ReadsThePairListAndRepairsOldPrefabs)
{
    const LegacyReadCase& c = GetParam();
    GameObject* holder = MakeGameObject("Holder");
    TestProbe* probe = AddTo<TestProbe>(*holder);
    LegacyGameObject stored;
    stored.components.emplace_back(114, PPtr<Velta::Component>(probe));
    stored.components.emplace_back(4, PPtr<Velta::Component>());
    stored.layer = 3;
    stored.name = "Old";

    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0, nullptr, 0);
        build.Transfer(stored, "Base");
    }
    tree.MutableNode(tree.Root()).m_Version = c.version;
    dynamic_array<std::uint8_t> bytes(kMemTest);
    {
        MemoryCacheWriter writer(bytes);
        StreamWriteTransfer write(0);
        write.GetCachedWriter().InitWrite(writer);
        write.Transfer(stored, "Base");
        ASSERT_TRUE(write.GetCachedWriter().CompleteWriting());
    }

    GameObject* loaded = MakeGameObject("", false);
    loaded->SetIsPersistent(c.persistent);
    MemoryCacheReader reader(bytes);
    TypeTreeSafeReadTransfer read;
    read.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemBaseObject)
        .InitRead(reader, 0, bytes.size());
    ASSERT_NE(read.BeginNode("Base", "GameObject", nullptr, 0), 0);
    loaded->TransferSafeRead(read);
    read.EndNode();
    read.GetCachedReader().EndRead();

    EXPECT_STREQ(loaded->GetName(), "Old");
    EXPECT_EQ(loaded->GetLayer(), 3u);
    EXPECT_EQ(loaded->IsActive(), c.expectActive);
    ASSERT_EQ(loaded->GetComponentCount(), 1u);
    EXPECT_EQ(&loaded->GetComponentAt(0), probe);
    EXPECT_EQ(loaded->GetComponentPairAt(0).typeIndex,
              static_cast<std::int32_t>(TestProbe::s_TypeRecord.runtimeTypeIndex));
}

INSTANTIATE_TEST_SUITE_P(Versions, GameObjectLegacyReadTest,
                         ::testing::Values(LegacyReadCase{"Version4Prefab", 4, true, false},
                                           LegacyReadCase{"Version3Prefab", 3, true, true},
                                           LegacyReadCase{"Version3SceneObject", 3, false, false}),
                         [](const ::testing::TestParamInfo<LegacyReadCase>& info)
                         { return info.param.name; });

struct StoredComponentPair
{
    PPtr<Velta::Component> component;

    static const char* TypeName() { return "ComponentPair"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(component, "component");
    }
};

// Current data whose type tree has no name: the guided read keeps the name the object has.
struct UnnamedGameObject
{
    std::vector<StoredComponentPair> components;
    std::uint32_t layer = 6;
    std::uint16_t tag = 0;
    bool active = true;

    static const char* TypeName() { return "GameObject"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(components, "m_Component");
        transfer.Transfer(layer, "m_Layer");
        transfer.Transfer(tag, "m_Tag");
        transfer.Transfer(active, "m_IsActive");
    }
};

TEST_F(GameObjectSerializationTest, GuidedReadWithoutANameKeepsTheCurrentName)
{
    UnnamedGameObject stored;
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0, nullptr, 0);
        build.Transfer(stored, "Base");
    }
    tree.MutableNode(tree.Root()).m_Version = 5;
    dynamic_array<std::uint8_t> bytes(kMemTest);
    {
        MemoryCacheWriter writer(bytes);
        StreamWriteTransfer write(0);
        write.GetCachedWriter().InitWrite(writer);
        write.Transfer(stored, "Base");
        ASSERT_TRUE(write.GetCachedWriter().CompleteWriting());
    }

    GameObject* loaded = MakeGameObject("Keeper", false);
    MemoryCacheReader reader(bytes);
    TypeTreeSafeReadTransfer read;
    read.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemBaseObject)
        .InitRead(reader, 0, bytes.size());
    ASSERT_NE(read.BeginNode("Base", "GameObject", nullptr, 0), 0);
    loaded->TransferSafeRead(read);
    read.EndNode();
    read.GetCachedReader().EndRead();

    EXPECT_STREQ(loaded->GetName(), "Keeper");
    EXPECT_EQ(loaded->GetLayer(), 6u);
    EXPECT_TRUE(loaded->IsActive());
}
} // namespace
