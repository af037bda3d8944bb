#include "GameObjectTestFixture.h"

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Objects/AddComponent.h"

namespace
{
using Strings = std::vector<std::string>;

class AddComponentTest : public GameObjectTest
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        m_Thing = MakeGameObject("Thing");
        AddTransform(*m_Thing);
    }

    Velta::Component* Add(const TypeRecord& type)
    {
        m_Error = "";
        return AddComponentChecked(*m_Thing, &type, nullptr, &m_Error);
    }

    GameObject* m_Thing = nullptr;
    basic_string m_Error;
};

struct RefusalCase
{
    const char* name;
    std::vector<const TypeRecord*> existing;
    const TypeRecord* added;
    const char* message;
};

class AddComponentRefusalTest : public AddComponentTest,
                                public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(AddComponentRefusalTest, RefusesWithItsMessageAndChangesNothing)
{
    const RefusalCase& c = GetParam();
    for (const TypeRecord* type : c.existing)
        ASSERT_NE(Add(*type), nullptr) << m_Error.c_str();
    const Strings before = ComponentClassNames(*m_Thing);
    EXPECT_EQ(Add(*c.added), nullptr);
    EXPECT_STREQ(m_Error.c_str(), c.message);
    EXPECT_EQ(ComponentClassNames(*m_Thing), before);
    EXPECT_EQ(AddComponentChecked(*m_Thing, c.added, nullptr, nullptr), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, AddComponentRefusalTest,
    ::testing::Values(
        RefusalCase{"ColliderBesideRigidbody2D",
                    {&Rigidbody2DComponent::s_TypeRecord},
                    &BoxColliderComponent::s_TypeRecord,
                    "Can't add component 'BoxCollider' to Thing because it conflicts with the "
                    "existing 'Rigidbody2D' derived component!"},
        RefusalCase{"Rigidbody2DBesideCollider",
                    {&BoxColliderComponent::s_TypeRecord},
                    &Rigidbody2DComponent::s_TypeRecord,
                    "Can't add component 'Rigidbody2D' to Thing because it conflicts with the "
                    "existing 'BoxCollider' derived component!"},
        RefusalCase{"SecondMeshRenderer",
                    {&MeshRendererComponent::s_TypeRecord},
                    &MeshRendererComponent::s_TypeRecord,
                    "Can't add component 'MeshRenderer' to Thing because such a component is "
                    "already added to the game object!"},
        RefusalCase{"SecondEffector",
                    {&AreaEffector2DComponent::s_TypeRecord},
                    &PointEffector2DComponent::s_TypeRecord,
                    "Can't add component 'PointEffector2D' to Thing because it conflicts with the "
                    "existing 'AreaEffector2D' derived component!"},
        RefusalCase{"AbstractClass",
                    {},
                    &ColliderComponent::s_TypeRecord,
                    "Cannot add component of type 'Collider' because it is abstract. Add "
                    "component of type that is derived from 'Collider' instead."},
        RefusalCase{"NotAComponent",
                    {},
                    &GameObject::s_TypeRecord,
                    "Can't add component because 'GameObject' is not derived from Component."},
        RefusalCase{"MeshFilterBesideTextMesh",
                    {&TextMeshComponent::s_TypeRecord},
                    &MeshFilterComponent::s_TypeRecord,
                    "Can't add component 'MeshFilter' to Thing because it conflicts with the "
                    "existing 'TextMesh' derived component!"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST_F(AddComponentTest, AbstractRequirementListsItsConcreteClasses)
{
    EXPECT_EQ(Add(AudioLowPassFilterComponent::s_TypeRecord), nullptr);
    const std::string message = m_Error.c_str();
    EXPECT_EQ(message.rfind("Adding component failed. Add required component of type ", 0), 0u);
    EXPECT_NE(message.find("'AudioSource'"), std::string::npos);
    EXPECT_NE(message.find(" or "), std::string::npos);
    EXPECT_NE(message.find("'AudioListener'"), std::string::npos);
    EXPECT_NE(message.find(" to the game object 'Thing' first."), std::string::npos);
    EXPECT_EQ(message.find("AudioBehaviour"), std::string::npos);

    ASSERT_NE(Add(AudioSourceComponent::s_TypeRecord), nullptr);
    EXPECT_NE(Add(AudioLowPassFilterComponent::s_TypeRecord), nullptr);
}

TEST_F(AddComponentTest, RequiredClassesAreCreatedFirstAndTheRequestedOneReturned)
{
    GameObject* bare = MakeGameObject("Bare");
    basic_string error;
    Velta::Component* textMesh =
        AddComponentChecked(*bare, &TextMeshComponent::s_TypeRecord, nullptr, &error);
    ASSERT_NE(textMesh, nullptr) << error.c_str();
    EXPECT_TRUE(textMesh->Is<TextMeshComponent>());
    EXPECT_EQ(ComponentClassNames(*bare), (Strings{"Transform", "MeshRenderer", "TextMesh"}));
}

TEST_F(AddComponentTest, SomeClassesMayOccurMoreThanOnce)
{
    EXPECT_NE(Add(AudioSourceComponent::s_TypeRecord), nullptr);
    EXPECT_NE(Add(AudioSourceComponent::s_TypeRecord), nullptr);
    EXPECT_EQ(CountComponentsOfType(*m_Thing, AudioBehaviourComponent::s_TypeRecord), 2u);
    EXPECT_TRUE(IsAdditionAllowedByCount(*m_Thing, &AudioSourceComponent::s_TypeRecord));
    EXPECT_FALSE(IsAdditionAllowedByCount(*m_Thing, &Transform::s_TypeRecord));
    EXPECT_FALSE(IsAdditionAllowedByCount(*m_Thing, nullptr));
}

TEST_F(AddComponentTest, NewComponentsAreAnnouncedThenWokenAsAdded)
{
    TestProbe* listener = AddTo<TestProbe>(*m_Thing);
    listener->m_Label = "listener";
    TestEvents().clear();
    Velta::Component* probe =
        AddComponentInternal(*m_Thing, &TestProbe::s_TypeRecord, nullptr, nullptr, &m_Error);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(listener->m_Added, (std::vector<Velta::Component*>{probe}));
    EXPECT_EQ(TestEvents(), (Strings{"probe:awake8", "probe:awake4"}));
}

TEST_F(AddComponentTest, RefusesAddingToAnObjectBeingDestroyedOrAGeneratedPrefab)
{
    GameObject* prefab = MakeGameObject("Prefab", false);
    prefab->SetIsPersistent(true);
    prefab->SetHideFlags(8);
    basic_string error;
    EXPECT_EQ(AddComponentChecked(*prefab, &TestProbe::s_TypeRecord, nullptr, &error), nullptr);
    EXPECT_STREQ(error.c_str(), "Can't add component 'TestProbe' to Prefab because the game "
                                "object is a generated prefab and can only be modified through "
                                "an AssetPostprocessor.");

    m_Thing->WillDestroyComponents();
    EXPECT_EQ(Add(TestProbe::s_TypeRecord), nullptr);
    EXPECT_STREQ(m_Error.c_str(), "Can't add component to object that is being destroyed.");
}

TEST_F(AddComponentTest, TransformsAreAddedOnceAndReplacedByRectTransforms)
{
    EXPECT_EQ(Add(Transform::s_TypeRecord), nullptr);
    EXPECT_STREQ(m_Error.c_str(), "Can't add component 'Transform' to Thing because such a "
                                  "component is already added to the game object!");
    EXPECT_EQ(AddComponentInternal(*m_Thing, &Transform::s_TypeRecord, nullptr, nullptr, &m_Error),
              nullptr);
    EXPECT_STREQ(m_Error.c_str(), "Can't add a Transform component because one is already added.");

    GameObject* parent = MakeGameObject("Parent");
    AddTransform(*parent);
    static_cast<Transform*>(m_Thing->QueryTransform())
        ->SetParent(static_cast<Transform*>(parent->QueryTransform()), Transform::kLocalValuesStay);
    GameObject* child = MakeGameObject("Child");
    AddTransform(*child, m_Thing);
    AddTo<TestProbe>(*m_Thing);

    Velta::Component* rect = AddComponentInternal(*m_Thing, &TestRectTransform::s_TypeRecord,
                                                  nullptr, nullptr, &m_Error);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(ComponentClassNames(*m_Thing), (Strings{"RectTransform", "TestProbe"}));
    auto* rectTransform = static_cast<Transform*>(rect);
    EXPECT_EQ(rectTransform->GetParent(), parent->QueryTransform());
    ASSERT_EQ(rectTransform->GetChildCount(), 1u);
    EXPECT_EQ(rectTransform->GetChild(0), child->QueryTransform());
    EXPECT_EQ(rect->GetGameObject(), m_Thing);
}

TEST_F(AddComponentTest, ReplacingATransformOutOfPlaceKeepsTheOtherComponents)
{
    GameObject* unordered = MakeGameObject("Unordered");
    unordered->AppendComponentPairRaw(*Make<TestProbe>());
    unordered->AppendComponentPairRaw(*Make<Transform>());
    ASSERT_NE(AddComponentInternal(*unordered, &TestRectTransform::s_TypeRecord, nullptr, nullptr,
                                   &m_Error),
              nullptr);
    EXPECT_EQ(ComponentClassNames(*unordered), (Strings{"RectTransform", "TestProbe"}));
}

TEST_F(AddComponentTest, AddsByNameWithOrWithoutTheEngineNamespace)
{
    EXPECT_NE(AddComponentByName(*m_Thing, "VeltaEngine.Rigidbody", &m_Error), nullptr);
    EXPECT_NE(m_Thing->QueryComponent<RigidbodyComponent>(), nullptr);
    EXPECT_EQ(AddComponentByName(*m_Thing, "VeltaEngine.Nope", &m_Error), nullptr);
    EXPECT_STREQ(m_Error.c_str(), "Can't add component because class 'Nope' doesn't exist!");
    EXPECT_EQ(AddComponentByName(*m_Thing, "NamedObject", &m_Error), nullptr);
    EXPECT_STREQ(m_Error.c_str(),
                 "Can't add component because 'NamedObject' is not derived from Component.");
}

TEST_F(AddComponentTest, AddingByNamesLogsEachRefusalAndGoesOn)
{
    ScopedLogCapture capture;
    AddComponentsByNames(*m_Thing, "MeshRenderer", "Nope", "MeshRenderer", "TestProbe",
                         static_cast<const char*>(nullptr));
    EXPECT_EQ(ComponentClassNames(*m_Thing), (Strings{"Transform", "MeshRenderer", "TestProbe"}));
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 2u);
    EXPECT_TRUE(capture.Contains("Can't add component because class 'Nope' doesn't exist!"));
    EXPECT_TRUE(capture.Contains("such a component is already added"));
}

TEST_F(AddComponentTest, UncheckedAddSkipsTheRules)
{
    ASSERT_NE(Add(MeshRendererComponent::s_TypeRecord), nullptr);
    EXPECT_NE(AddComponentUnchecked(*m_Thing, MeshRendererComponent::s_TypeRecord), nullptr);
    EXPECT_EQ(CountComponentsOfType(*m_Thing, RendererComponent::s_TypeRecord), 2u);
    EXPECT_EQ(AddComponentUnchecked(*m_Thing, ColliderComponent::s_TypeRecord), nullptr);
    basic_string error;
    EXPECT_EQ(ProduceComponent(GameObject::s_TypeRecord, &error), nullptr)
        << "a class that is not a component is never attached";
    EXPECT_EQ(error.Find("Failure to create component of type 'GameObject' (0x00000001)"), 0u);
}

class CanRemoveComponentTest : public AddComponentTest
{
protected:
    bool CanRemove(const Velta::Component& component)
    {
        m_Error = "unchanged";
        return CanRemoveComponent(component, &m_Error);
    }
};

TEST_F(CanRemoveComponentTest, ARequiredComponentCannotBeRemoved)
{
    Velta::Component* body = Add(RigidbodyComponent::s_TypeRecord);
    Velta::Component* hinge = Add(HingeJointComponent::s_TypeRecord);
    ASSERT_NE(hinge, nullptr);
    EXPECT_FALSE(CanRemove(*body));
    EXPECT_STREQ(m_Error.c_str(), "Can't remove Rigidbody because HingeJoint depends on it");
    EXPECT_TRUE(CanRemove(*hinge));
    EXPECT_STREQ(m_Error.c_str(), "");

    // A second one of the exact class keeps the requirement met.
    m_Thing->AddComponentPair(*Make<RigidbodyComponent>());
    EXPECT_TRUE(CanRemove(*body));
}

TEST_F(CanRemoveComponentTest, TheDependencyTestComparesTheExactClass)
{
    Velta::Component* source = Add(AudioSourceComponent::s_TypeRecord);
    ASSERT_NE(Add(AudioLowPassFilterComponent::s_TypeRecord), nullptr);
    EXPECT_TRUE(CanRemove(*source));
}

TEST_F(CanRemoveComponentTest, TheTransformAndStrangersAreNotRemovable)
{
    EXPECT_FALSE(CanRemove(*m_Thing->QueryTransform()));
    EXPECT_STREQ(m_Error.c_str(),
                 "Can't destroy Transform component of 'Thing'. If you want to destroy the game "
                 "object, please call 'Destroy' on the game object instead. Destroying the "
                 "transform component is not allowed.");
    TestProbe* loose = Make<TestProbe>();
    EXPECT_FALSE(CanRemove(*loose));
    EXPECT_STREQ(m_Error.c_str(), "unchanged");
}
} // namespace
