#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "TransformTestFixture.h"

#include "Runtime/Animation/IAnimation.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Meshes/MeshClassRegistration.h"
#include "Runtime/Meshes/Renderers/RendererClassRegistration.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Objects/Transform/RectTransformClassRegistration.h"
#include "Runtime/Objects/Transform/RectTransformPropertyBinding.h"
#include "Runtime/Objects/Transform/TransformClassRegistration.h"
#include "Runtime/Objects/Transform/TransformMessages.h"
#include "Runtime/Objects/TransformHierarchyHooks.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Image.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"
#include "tests/Runtime/Objects/RegisteredClassesStartup.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <cstring>
#include <string>
#include <vector>

using UI::Rectf;
using UI::RectTransform;

namespace
{
// Records the rect messages its game object receives as "<name>:<message>".
class RectProbe : public Velta::Component
{
public:
    static TypeRecord s_TypeRecord;
    RectProbe(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

    static std::vector<std::string> s_Events;

    static void InitializeClass()
    {
        MessageHandlerRegistry& registry = GetMessageHandlerRegistry();
        registry.RegisterHandler(
            s_TypeRecord, kOnRectTransformDimensionsChange,
            [](Object* receiver, std::int32_t, MessageData&)
            { s_Events.push_back(std::string(receiver->GetName()) + ":dimensions"); },
            nullptr);
        registry.RegisterHandler(
            s_TypeRecord, kOnRectTransformRemoved,
            [](Object* receiver, std::int32_t, MessageData&)
            { s_Events.push_back(std::string(receiver->GetName()) + ":removed"); },
            nullptr);
    }

protected:
    ~RectProbe() override = default;
};

TypeRecord RectProbe::s_TypeRecord;
std::vector<std::string> RectProbe::s_Events;

// Remembers the bindings the rect transform class registers.
class RecordingAnimation : public IAnimation
{
public:
    void RegisterBinding(const TypeRecord& classType, int bindingKind,
                         IAnimationBinding* binding) override
    {
        registeredClass = &classType;
        kind = bindingKind;
        this->binding = binding;
    }
    const TypeRecord* registeredClass = nullptr;
    int kind = -1;
    IAnimationBinding* binding = nullptr;
};

template <class T>
void RegisterTestClass(const TypeRecord& base, const char* name, std::int32_t id,
                       ClassHookFunction initialize = nullptr)
{
    ClassRegistrationDescriptor descriptor =
        DescribeClass(T::s_TypeRecord, &base, &ProduceInstanceOf<T>, name, id);
    descriptor.initializeClass = initialize;
    GetTypeRegistry()->Register(descriptor);
}

template <class T>
T* Produce()
{
    auto* object =
        static_cast<T*>(ProduceObject(T::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    object->ResetToDefaults();
    return object;
}

class RectTransformTest : public ::testing::Test
{
protected:
    void SetUp() override { StartObjectModel(nullptr); }

    void StartObjectModel(IAnimation* animation)
    {
        SetIAnimationInterface(animation);
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterAllEngineClasses();
        // The engine's class list may already hold the transform classes.
        if (FindTypeByName("Transform") == nullptr)
            RegisterTransformClasses();
        if (FindTypeByName("RectTransform") == nullptr)
            RegisterRectTransformClasses();
        RegisterTestClass<RectProbe>(Velta::Component::s_TypeRecord, "RectProbe", 92101,
                                     &RectProbe::InitializeClass);
        if (FindTypeByName("Sprite") == nullptr)
            RegisterMeshClasses();
        if (FindTypeByName("SpriteRenderer") == nullptr)
            RegisterRendererClasses();
        StartRegisteredClasses();
        RectProbe::s_Events.clear();
    }

    void TearDown() override
    {
        GetMessageHandlerRegistry().Clear();
        std::vector<Object*> objects;
        CollectObjectsOfTypeRecord(Object::s_TypeRecord, objects, false);
        for (Object* object : objects)
            DeleteObjectAndFree(object);
        GetTypeRegistry()->CleanupAllClasses();
        CleanupObjectModel();
        SetIAnimationInterface(nullptr);
    }

    GameObject* MakeGameObject(const char* name)
    {
        auto* gameObject = Produce<GameObject>();
        gameObject->SetName(name);
        return gameObject;
    }

    // A game object with a transform of class T (a RectTransform unless asked otherwise) under
    // parent, probed, activated as when added.
    template <class T = RectTransform>
    T* MakeNode(const char* name, Transform* parent = nullptr)
    {
        GameObject* gameObject = MakeGameObject(name);
        T* transform = Produce<T>();
        gameObject->AddComponentPair(*transform);
        gameObject->AddComponentPair(*Produce<RectProbe>());
        transform->EnsureHierarchy();
        if (parent != nullptr)
            transform->SetParent(parent, Transform::kLocalValuesStay);
        gameObject->ActivateAfterLoad(kAwakeAddedOrCloned);
        gameObject->Activate();
        RectProbe::s_Events.clear();
        return transform;
    }
};

void ExpectRect(const Rectf& actual, const Rectf& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.width, expected.width);
    EXPECT_FLOAT_EQ(actual.height, expected.height);
}

float UlpsAway(float value, std::int32_t ulps)
{
    std::int32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    bits += ulps;
    float result;
    std::memcpy(&result, &bits, sizeof(result));
    return result;
}

TEST_F(RectTransformTest, DefaultsUnderAPlainTransformLayOutAroundTheOrigin)
{
    Transform* plain = MakeNode<Transform>("Plain");
    RectTransform* rect = MakeNode("Rect", plain);
    rect->SetLocalPosition(Vector3f(0, 0, 7));
    ExpectRect(rect->GetRect(), {-50, -50, 100, 100});
    ExpectNear(rect->LocalPosition(), Vector3f(0, 0, 7));
    EXPECT_EQ(rect->GetAnchoredPosition(), Vector2f(0, 0));
}

struct LayoutCase
{
    const char* name;
    Vector2f anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot;
    Rectf rect;
    Vector2f localPosition;
};

class RectTransformLayoutTest : public RectTransformTest,
                                public ::testing::WithParamInterface<LayoutCase>
{
};

TEST_P(RectTransformLayoutTest, RectAndPositionFollowTheParentRect)
{
    const LayoutCase& c = GetParam();
    RectTransform* parent = MakeNode("Parent");
    ExpectRect(parent->GetRect(), {-50, -50, 100, 100});
    RectTransform* child = MakeNode("Child", parent);
    child->SetAnchorMin(c.anchorMin);
    child->SetAnchorMax(c.anchorMax);
    child->SetPivot(c.pivot);
    child->SetSizeDelta(c.sizeDelta);
    child->SetAnchoredPosition(c.anchoredPosition);
    ExpectRect(child->GetRect(), c.rect);
    EXPECT_FLOAT_EQ(child->LocalPosition().x, c.localPosition.x);
    EXPECT_FLOAT_EQ(child->LocalPosition().y, c.localPosition.y);
}

INSTANTIATE_TEST_SUITE_P(Cases, RectTransformLayoutTest,
                         ::testing::Values(LayoutCase{"Stretched",
                                                      {0, 0},
                                                      {1, 1},
                                                      {0, 0},
                                                      {0, 0},
                                                      {0.5f, 0.5f},
                                                      {-50, -50, 100, 100},
                                                      {0, 0}},
                                           LayoutCase{"StretchedAndShrunk",
                                                      {0, 0},
                                                      {1, 1},
                                                      {5, 0},
                                                      {-20, -40},
                                                      {0.5f, 0.5f},
                                                      {-40, -30, 80, 60},
                                                      {5, 0}},
                                           LayoutCase{"LowerLeftCorner",
                                                      {0, 0},
                                                      {0, 0},
                                                      {10, 10},
                                                      {20, 20},
                                                      {0, 0},
                                                      {0, 0, 20, 20},
                                                      {-40, -40}},
                                           LayoutCase{"UpperRightPivot",
                                                      {1, 1},
                                                      {1, 1},
                                                      {0, 0},
                                                      {30, 10},
                                                      {1, 1},
                                                      {-30, -10, 30, 10},
                                                      {50, 50}}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info)
                         { return info.param.name; });

TEST_F(RectTransformTest, MovingTheTransformMovesTheAnchoredPosition)
{
    RectTransform* parent = MakeNode("Parent");
    RectTransform* rect = MakeNode("Rect", parent);
    rect->SetAnchoredPosition(Vector2f(1, 2));
    rect->SetLocalPosition(Vector3f(11, 22, 0));
    EXPECT_FLOAT_EQ(rect->GetAnchoredPosition().x, 11);
    EXPECT_FLOAT_EQ(rect->GetAnchoredPosition().y, 22);
    // The layout's own move carries 0x100 and is not turned back.
    rect->OnTransformChanged(Transform::kPositionChanged | Transform::kPlainLoadFlag);
    EXPECT_FLOAT_EQ(rect->GetAnchoredPosition().x, 11);
}

TEST_F(RectTransformTest, ApproximateEqualityCountsUnitsInTheLastPlace)
{
    struct Case
    {
        float a, b;
        bool equal;
    };
    const Case cases[] = {
        {1.0f, UlpsAway(1.0f, 10), true},   {1.0f, UlpsAway(1.0f, 11), false},
        {-3.0f, UlpsAway(-3.0f, 10), true}, {0.0f, -0.0f, true},
        {1e-45f, -1e-45f, false},           {100.0f, 100.5f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UI::ApproximatelyEqualUlps(Vector2f(c.a, 0), Vector2f(c.b, 0)), c.equal)
            << c.a << " vs " << c.b;
}

TEST_F(RectTransformTest, NearlyEqualSizeDeltaChangesNothing)
{
    RectTransform* rect = MakeNode("Rect");
    rect->GetRect();
    rect->SetSizeDelta(Vector2f(UlpsAway(100.0f, 10), 100.0f));
    EXPECT_EQ(rect->GetSizeDelta().x, 100.0f);
    EXPECT_TRUE(RectProbe::s_Events.empty());
    rect->SetSizeDelta(Vector2f(UlpsAway(100.0f, 11), 100.0f));
    EXPECT_NE(rect->GetSizeDelta().x, 100.0f);
    EXPECT_EQ(RectProbe::s_Events, (std::vector<std::string>{"Rect:dimensions"}));
}

TEST_F(RectTransformTest, SizeChangesReachRectChildrenAndMovesDoNot)
{
    RectTransform* parent = MakeNode("Parent");
    RectTransform* child = MakeNode("Child", parent);
    child->SetAnchorMin(Vector2f(0, 0));
    child->SetAnchorMax(Vector2f(1, 1));
    child->SetSizeDelta(Vector2f(0, 0));
    RectProbe::s_Events.clear();

    parent->SetSizeDelta(Vector2f(200, 50));
    EXPECT_EQ(RectProbe::s_Events,
              (std::vector<std::string>{"Child:dimensions", "Parent:dimensions"}));
    ExpectRect(child->GetRect(), {-100, -25, 200, 50});

    RectProbe::s_Events.clear();
    parent->SetAnchoredPosition(Vector2f(5, 5));
    EXPECT_TRUE(RectProbe::s_Events.empty());
    ExpectRect(child->GetRect(), {-100, -25, 200, 50});
}

TEST_F(RectTransformTest, GivenRectIsTakenWithoutMovingTheNode)
{
    RectTransform* rect = MakeNode("Rect");
    rect->SetLocalPosition(Vector3f(1, 2, 3));
    const Rectf given{-10, -10, 20, 20};
    rect->UpdateRect(true, &given);
    ExpectRect(rect->GetRect(), given);
    ExpectNear(rect->LocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(RectProbe::s_Events, (std::vector<std::string>{"Rect:dimensions"}));
    RectProbe::s_Events.clear();
    rect->UpdateRect(true, &given);
    EXPECT_TRUE(RectProbe::s_Events.empty());
}

TEST_F(RectTransformTest, ReparentingKeepingWorldPositionKeepsWorldPositionAndSize)
{
    RectTransform* from = MakeNode("From");
    from->SetSizeDelta(Vector2f(300, 300));
    from->SetLocalScale(Vector3f(2, 2, 1));
    RectTransform* to = MakeNode("To");
    to->SetSizeDelta(Vector2f(40, 80));
    to->SetLocalPosition(Vector3f(30, -20, 0));
    RectTransform* rect = MakeNode("Rect", from);
    rect->SetAnchorMin(Vector2f(0, 0));
    rect->SetAnchorMax(Vector2f(0.5f, 1));
    rect->SetAnchoredPosition(Vector2f(7, 9));
    const Vector3f world = rect->WorldPosition();
    const Rectf before = rect->GetRect();

    ASSERT_TRUE(rect->SetParent(to, Transform::kWorldPositionStays));
    ExpectNear(rect->WorldPosition(), world, 1e-3f);
    const Rectf after = rect->GetRect();
    EXPECT_NEAR(after.width, before.width, 1e-3f);
    EXPECT_NEAR(after.height, before.height, 1e-3f);
}

TEST_F(RectTransformTest, SpriteRendererSizesTheRectFromItsSprite)
{
    GameObject* gameObject = MakeGameObject("Sprite");
    auto* renderer = Produce<SpriteRenderer>();
    auto* sprite = Produce<Sprite>();
    sprite->Initialize(nullptr, Rectf{0, 0, 64, 32}, Vector2f(0.25f, 0.5f), 0, 0,
                       Vector4f(0, 0, 0, 0), false, 100, -1, nullptr);
    renderer->SetSprite(sprite->GetInstanceID());
    auto* rect = Produce<RectTransform>();
    gameObject->AddComponentPair(*rect);
    gameObject->AddComponentPair(*renderer);
    rect->ResetAfterAdd();
    EXPECT_FLOAT_EQ(rect->GetSizeDelta().x, 0.64f);
    EXPECT_FLOAT_EQ(rect->GetSizeDelta().y, 0.32f);
    EXPECT_FLOAT_EQ(rect->GetPivot().x, 0.25f);
    EXPECT_FLOAT_EQ(rect->GetPivot().y, 0.5f);

    renderer->SetSprite(0);
    rect->ResetAfterAdd();
    EXPECT_EQ(rect->GetSizeDelta(), Vector2f(1, 1));
}

TEST_F(RectTransformTest, WithoutSpriteRendererResetAfterAddKeepsTheLayout)
{
    RectTransform* rect = MakeNode("Rect");
    rect->SetSizeDelta(Vector2f(12, 34));
    rect->ResetAfterAdd();
    EXPECT_EQ(rect->GetSizeDelta(), Vector2f(12, 34));
}

TEST_F(RectTransformTest, LayoutDefaultsKeepTheAnchoredPosition)
{
    RectTransform* rect = MakeNode("Rect");
    rect->SetAnchorMin(Vector2f(0, 0));
    rect->SetSizeDelta(Vector2f(1, 2));
    rect->SetPivot(Vector2f(0, 1));
    rect->SetAnchoredPosition(Vector2f(4, 5));
    rect->InitializeLayoutDefaults();
    EXPECT_EQ(rect->GetAnchorMin(), Vector2f(0.5f, 0.5f));
    EXPECT_EQ(rect->GetSizeDelta(), Vector2f(100, 100));
    EXPECT_EQ(rect->GetPivot(), Vector2f(0.5f, 0.5f));
    EXPECT_EQ(rect->GetAnchoredPosition(), Vector2f(4, 5));
    EXPECT_TRUE(rect->IsRectDirty());
}

TEST_F(RectTransformTest, ReplacingATransformKeepsItsPlaceAndLocalXYAsAnchoredPosition)
{
    Transform* parent = MakeNode<Transform>("Parent");
    Transform* plain = MakeNode<Transform>("Plain", parent);
    Transform* child = MakeNode<Transform>("Child", plain);
    plain->SetLocalPosition(Vector3f(6, 8, 1));
    GameObject* gameObject = plain->GetGameObject();

    basic_string error;
    Velta::Component* added =
        AddComponentInternal(*gameObject, &RectTransform::s_TypeRecord, nullptr, nullptr, &error);
    ASSERT_NE(added, nullptr) << error.c_str();
    auto* rect = dynamic_cast<RectTransform*>(added);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(gameObject->QueryTransform(), rect);
    EXPECT_EQ(rect->GetParent(), parent);
    ASSERT_EQ(rect->GetChildCount(), 1u);
    EXPECT_EQ(rect->GetChild(0), child);
    EXPECT_EQ(rect->GetAnchoredPosition(), Vector2f(6, 8));
    EXPECT_EQ(rect->GetSizeDelta(), Vector2f(100, 100));
    ExpectRect(rect->GetRect(), {-50, -50, 100, 100});
    ExpectNear(rect->LocalPosition(), Vector3f(6, 8, 1));
}

TEST_F(RectTransformTest, ActivationNotifiesOnlyInPlainAndAnimationModes)
{
    struct Case
    {
        std::int32_t mode;
        bool notifies;
    };
    const Case cases[] = {{kAwakeCreatedOrReset, true},
                          {RectTransform::kAwakeAnimated, true},
                          {kAwakeLoadedFromFile, false},
                          {kAwakeAddedOrCloned, false},
                          {kAwakeActivated, false}};
    RectTransform* rect = MakeNode("Rect");
    float size = 10;
    for (const Case& c : cases)
    {
        // A changed size with the rect marked dirty, as after a read from a file.
        size += 1;
        rect->SetSizeDelta(Vector2f(size, size));
        rect->InitializeLayoutDefaults();
        RectProbe::s_Events.clear();
        rect->ActivateAfterLoad(c.mode);
        EXPECT_EQ(!RectProbe::s_Events.empty(), c.notifies) << c.mode;
        EXPECT_FALSE(rect->IsRectDirty());
    }
}

TEST_F(RectTransformTest, RemovalIsAnnouncedToTheWholeSubtree)
{
    RectTransform* parent = MakeNode("Parent");
    MakeNode("Child", parent);
    parent->Deactivate(1);
    EXPECT_EQ(RectProbe::s_Events, (std::vector<std::string>{"Parent:removed", "Child:removed"}));
    RectProbe::s_Events.clear();
    parent->Deactivate(2);
    EXPECT_TRUE(RectProbe::s_Events.empty());
}

TEST_F(RectTransformTest, BinaryRoundTripKeepsTheLayoutAndDirtiesTheRect)
{
    RectTransform* rect = MakeNode("Rect");
    rect->SetAnchorMin(Vector2f(0.1f, 0.2f));
    rect->SetAnchorMax(Vector2f(0.3f, 0.4f));
    rect->SetAnchoredPosition(Vector2f(5, 6));
    rect->SetSizeDelta(Vector2f(7, 8));
    rect->SetPivot(Vector2f(0.9f, 1));
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*rect, kTransferSkipObjectReferences);
    // Ten transform floats, ten layout floats (no references).
    EXPECT_EQ(bytes.size(), 40u + 40u);

    auto* loaded = Produce<RectTransform>();
    loaded->GetRect();
    EXPECT_EQ(ReadObjectBytes(*loaded, bytes, kTransferSkipObjectReferences), bytes.size());
    EXPECT_EQ(loaded->GetAnchorMin(), Vector2f(0.1f, 0.2f));
    EXPECT_EQ(loaded->GetAnchorMax(), Vector2f(0.3f, 0.4f));
    EXPECT_EQ(loaded->GetAnchoredPosition(), Vector2f(5, 6));
    EXPECT_EQ(loaded->GetSizeDelta(), Vector2f(7, 8));
    EXPECT_EQ(loaded->GetPivot(), Vector2f(0.9f, 1));
    EXPECT_TRUE(loaded->IsRectDirty());
}

TEST_F(RectTransformTest, TypeTreeAppendsTheFiveLayoutVectors)
{
    RectTransform* rect = MakeNode("Rect");
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, kTransferSkipObjectReferences, nullptr, 0);
        build.BeginNode("Base", rect->GetClassName(), rect, 0);
        rect->TransferBuildTypeTree(build);
        build.EndNode();
    }
    std::vector<std::string> names;
    for (TypeTreeIterator field = tree.Root().FirstChild(); !field.IsNull(); field = field.Next())
    {
        names.push_back(field.Name());
        if (names.size() > 3)
        {
            EXPECT_STREQ(field.Type(), "Vector2f");
            EXPECT_NE(field.Node().m_MetaFlag & 0x200000u, 0u);
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"m_LocalRotation", "m_LocalPosition", "m_LocalScale",
                                               "m_AnchorMin", "m_AnchorMax", "m_AnchoredPosition",
                                               "m_SizeDelta", "m_Pivot"}));
}

// The layout as older data stored it: the anchored position under its former name.
struct FormerRectLayout
{
    Vector2f position{12, 34};
    static const char* TypeName() { return "RectTransform"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(position, "m_Position", 0x200000);
    }
};

TEST_F(RectTransformTest, FormerPositionFieldLoadsAsAnchoredPosition)
{
    FormerRectLayout stored;
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0, nullptr, 0);
        build.Transfer(stored, "Base");
    }
    dynamic_array<std::uint8_t> bytes(kMemTest);
    {
        MemoryCacheWriter writer(bytes);
        StreamWriteTransfer write(0);
        write.GetCachedWriter().InitWrite(writer);
        write.Transfer(stored, "Base");
        ASSERT_TRUE(write.GetCachedWriter().CompleteWriting());
    }
    auto* loaded = Produce<RectTransform>();
    MemoryCacheReader reader(bytes);
    TypeTreeSafeReadTransfer read;
    read.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemBaseObject)
        .InitRead(reader, 0, bytes.size());
    ASSERT_NE(read.BeginNode("Base", "RectTransform", nullptr, 0), 0);
    loaded->TransferSafeRead(read);
    read.EndNode();
    read.GetCachedReader().EndRead();
    EXPECT_EQ(loaded->GetAnchoredPosition(), Vector2f(12, 34));
    EXPECT_EQ(loaded->GetSizeDelta(), Vector2f(100, 100));
    EXPECT_TRUE(loaded->IsRectDirty());
}

TEST_F(RectTransformTest, AnimationModuleReceivesTheLocalZBinding)
{
    TearDown();
    RecordingAnimation animation;
    StartObjectModel(&animation);
    ASSERT_NE(animation.binding, nullptr);
    EXPECT_EQ(animation.registeredClass, &RectTransform::s_TypeRecord);
    EXPECT_EQ(animation.kind, 28);
    const IAnimationBinding& binding = *animation.binding;

    GenericBinding generic;
    EXPECT_FALSE(binding.GenerateBinding("m_LocalPosition.x", false, generic));
    EXPECT_FALSE(binding.GenerateBinding("m_LocalPosition.z", true, generic));
    ASSERT_TRUE(binding.GenerateBinding("m_LocalPosition.z", false, generic));
    // CRC-32 of "m_LocalPosition.z".
    EXPECT_EQ(generic.attribute, 0x79354C53u);
    EXPECT_EQ(binding.BindingValueType(generic), &kAnimationFloatValueType);
    EXPECT_EQ(binding.BindingValueType(GenericBinding{generic.attribute + 1}), nullptr);
    EXPECT_EQ(binding.AttributeName(), "m_LocalPosition.z");
    EXPECT_EQ(binding.AttributeNameForPath("m_LocalPosition.z"), "m_LocalPosition.z");
    EXPECT_EQ(binding.AttributeNameForPath("m_Pivot"), "");

    RectTransform* rect = MakeNode("Rect");
    rect->SetLocalPosition(Vector3f(0, 0, 2));
    EXPECT_FLOAT_EQ(binding.GetFloatValue(rect), 2);
    binding.SetFloatValue(rect, 5);
    EXPECT_FLOAT_EQ(rect->LocalPosition().z, 5);
    Transform* plain = MakeNode<Transform>("Plain");
    plain->SetLocalPosition(Vector3f(0, 0, 3));
    EXPECT_FLOAT_EQ(binding.GetFloatValue(plain), 0);
    binding.SetFloatValue(plain, 9);
    EXPECT_FLOAT_EQ(plain->LocalPosition().z, 3);
    EXPECT_FLOAT_EQ(binding.GetFloatValue(nullptr), 0);
}
// A script class registered as VeltaEngine.RectTransform in "VeltaEngine.dll", whose static
// SendReapplyDrivenProperties counts its calls.
class ReapplyTarget : public Quenix::Object
{
    QUENIX_CLASS(ReapplyTarget, Quenix::Object);

public:
    static void SendReapplyDrivenProperties(Quenix::Ref<Quenix::Object>) { ++s_Calls; }
    static inline int s_Calls = 0;
};

const Quenix::ClassInfo& ReapplyTarget::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&ReapplyTarget::SendReapplyDrivenProperties>("SendReapplyDrivenProperties"),
    };
    static const ClassInfo info = DescribeClass<ReapplyTarget>("VeltaEngine", "RectTransform", methods);
    return info;
}

struct ReapplyRuntime
{
    static void Install()
    {
        Quenix::RegisterImage("VeltaEngine.dll").AddClass(ReapplyTarget::StaticClass());
        ScriptingRuntimeInitialize(0, nullptr);
        ReapplyTarget::s_Calls = 0;
    }
    static void Remove() { ScriptingRuntimeShutdown(); }
};

TEST_F(RectTransformTest, DrivenPropertiesAreReappliedOnlyWithAScriptingManager)
{
    ReapplyRuntime::Install();
    RectTransform* rect = MakeNode("Rect");
    rect->Deactivate(2);
    rect->ActivateAfterLoad(kAwakeCreatedOrReset);
    EXPECT_EQ(ReapplyTarget::s_Calls, 0);

    auto* scripting = static_cast<GameManager*>(
        ProduceObject(DelayedCallManager::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(scripting, nullptr);
    SetManagerInSlot(5, scripting);
    rect->Deactivate(2);
    rect->ActivateAfterLoad(kAwakeCreatedOrReset);
    EXPECT_EQ(ReapplyTarget::s_Calls, 2);
    SetManagerInSlot(5, nullptr);
    ReapplyRuntime::Remove();
}
TEST_F(RectTransformTest, TransformClassLookupsFollowTheRegistry)
{
    EXPECT_EQ(TransformTypeRecord(), &Transform::s_TypeRecord);
    EXPECT_EQ(RectTransformTypeRecord(), &RectTransform::s_TypeRecord);
    TearDown();
    InitializeObjectModel();
    EXPECT_EQ(TransformTypeRecord(), nullptr);
    EXPECT_EQ(RectTransformTypeRecord(), nullptr);
    RegisterTransformClasses();
    EXPECT_EQ(TransformTypeRecord(), nullptr) << "not numbered yet";
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    EXPECT_EQ(TransformTypeRecord(), &Transform::s_TypeRecord);
    EXPECT_EQ(RectTransformTypeRecord(), nullptr);
    CleanupObjectModel();
    StartObjectModel(nullptr);
    EXPECT_EQ(RectTransformTypeRecord(), &RectTransform::s_TypeRecord);
}
} // namespace
