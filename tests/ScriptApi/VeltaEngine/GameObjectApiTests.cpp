#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/List.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Thrown.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Scripting/InternalCalls/GameObjectInternalCalls.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "ScriptApi/VeltaEngine/Behaviour.h"
#include "ScriptApi/VeltaEngine/GameObject.h"
#include "ScriptApi/VeltaEngine/ScriptableObject.h"
#include "ScriptApi/VeltaEngine/Transform.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"
#include "tests/Support/RaisedScriptException.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Quenix::Literals;
using Quenix::Ref;
using ScriptGameObject = VeltaEngine::GameObject;
using ScriptTransform = VeltaEngine::Transform;

// A small hierarchy, all created active: Root > A (switched off) > Grandchild, Root > B.
class GameObjectApiTest : public ScriptingBridgeTest
{
protected:
    void SetUp() override
    {
        ScriptingBridgeTest::SetUp();
        m_Root = MakeGameObject("Root");
        m_A = MakeGameObject("A");
        m_Grandchild = MakeGameObject("Grandchild");
        m_B = MakeGameObject("B");
        TransformOf(m_A).SetParent(&TransformOf(m_Root), Transform::kWorldPositionStays);
        TransformOf(m_Grandchild).SetParent(&TransformOf(m_A), Transform::kWorldPositionStays);
        TransformOf(m_B).SetParent(&TransformOf(m_Root), Transform::kWorldPositionStays);
        m_A->SetActive(false);
    }

    void TearDown() override
    {
        if (m_Tags != nullptr)
            DeleteObjectAndFree(m_Tags);
        ScriptingBridgeTest::TearDown();
    }

    static Transform& TransformOf(GameObject* gameObject)
    {
        return *static_cast<Transform*>(gameObject->QueryTransform());
    }
    static Ref<ScriptGameObject> Wrap(GameObject* gameObject)
    {
        return Ref<ScriptGameObject>(
            static_cast<ScriptGameObject*>(GetOrCreateManagedWrapper(gameObject)));
    }
    static Ref<ScriptTransform> WrapTransform(GameObject* gameObject)
    {
        return Ref<ScriptTransform>(
            static_cast<ScriptTransform*>(GetOrCreateManagedWrapper(&TransformOf(gameObject))));
    }
    // The names of the game objects behind the components of a result array.
    template <class T>
    static std::vector<std::string> NamesOf(const Quenix::Array<Ref<T>>& components)
    {
        std::vector<std::string> names;
        for (const Ref<T>& component : components)
        {
            Object* native = ManagedObjectNativePointer(component.Get());
            names.push_back(native != nullptr && native->Is<Velta::Component>()
                                ? static_cast<Velta::Component*>(native)->GetGameObject()->GetName()
                                : "(none)");
        }
        return names;
    }
    void InstallTagManager()
    {
        m_Tags = static_cast<TagManager*>(
            ProduceObject(TagManager::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInSlot(kTagManagerSlot, m_Tags);
    }
    std::vector<std::string> ErrorTexts() const
    {
        std::vector<std::string> texts;
        for (const LoggedEntry& entry : Logged())
            if ((entry.modeFlags & kLogFlagError) != 0)
                texts.push_back(entry.text.substr(0, entry.text.find('\n')) + " #" +
                                std::to_string(entry.instanceId));
        return texts;
    }

    GameObject* m_Root = nullptr;
    GameObject* m_A = nullptr;
    GameObject* m_Grandchild = nullptr;
    GameObject* m_B = nullptr;
    TagManager* m_Tags = nullptr;
};

using Names = std::vector<std::string>;

// Children are entered by their own active flag; parents are skipped when not active in the
// hierarchy, and the walk goes on above them.
TEST_F(GameObjectApiTest, PluralSearchesFollowTheActivityRulesOfTheirDirection)
{
    Ref<ScriptGameObject> root = Wrap(m_Root);
    Ref<ScriptGameObject> grandchild = Wrap(m_Grandchild);
    EXPECT_EQ(NamesOf(root->GetComponentsInChildren<ScriptTransform>()), (Names{"Root", "B"}));
    EXPECT_EQ(NamesOf(root->GetComponentsInChildren<ScriptTransform>(true)),
              (Names{"Root", "A", "Grandchild", "B"}));
    EXPECT_EQ(NamesOf(grandchild->GetComponentsInParent<ScriptTransform>()), (Names{"Root"}));
    EXPECT_EQ(NamesOf(grandchild->GetComponentsInParent<ScriptTransform>(true)),
              (Names{"Grandchild", "A", "Root"}));
    EXPECT_EQ(NamesOf(grandchild->GetComponents<ScriptTransform>()), (Names{"Grandchild"}));

    // A switched-off object still searches itself, and a child that is active itself under it.
    Ref<ScriptGameObject> a = Wrap(m_A);
    EXPECT_EQ(NamesOf(a->GetComponentsInChildren<ScriptTransform>()), (Names{"A", "Grandchild"}));
    m_Grandchild->SetActive(false);
    EXPECT_EQ(NamesOf(a->GetComponentsInChildren<ScriptTransform>()), (Names{"A"}));

    Ref<ScriptTransform> parentTransform = grandchild->GetComponentInParent<ScriptTransform>();
    EXPECT_EQ(parentTransform.Get(), WrapTransform(m_Root).Get());
    EXPECT_EQ(root->GetComponentInChildren<ScriptTransform>().Get(), WrapTransform(m_Root).Get());
}

TEST_F(GameObjectApiTest, NonGenericPluralFormsReturnComponentArrays)
{
    Ref<ScriptGameObject> root = Wrap(m_Root);
    Quenix::Object* transformType = VeltaEngine::TypeObjectOf<ScriptTransform>();
    VeltaEngine::ComponentArray found = root->GetComponentsInChildren(transformType, true);
    EXPECT_EQ(ScriptingClassOfObject(found.Get()),
              ScriptingClassArrayOf(&VeltaEngine::Component::StaticClass()));
    EXPECT_EQ(found.Length(), 4);
    Ref<ScriptTransform> viaComponent = WrapTransform(m_B);
    EXPECT_EQ(NamesOf(viaComponent->GetComponentsInParent(transformType)), (Names{"B", "Root"}));
}

TEST_F(GameObjectApiTest, AResultListKeepsALongEnoughArrayAndClearsWhatFollowsTheMatches)
{
    auto results = Quenix::List<Ref<ScriptTransform>>::New(6);
    for (int i = 0; i < 5; ++i)
        results.Add(WrapTransform(m_B));
    Quenix::ArrayObject* itemsBefore = results.Get()->_items.Get();
    const std::int32_t versionBefore = results.Get()->_version;

    Wrap(m_Root)->GetComponentsInChildrenIntoList<ScriptTransform>(true, results);
    EXPECT_EQ(results.Get()->_items.Get(), itemsBefore);
    EXPECT_EQ(results.Count(), 4);
    EXPECT_EQ(results.Get()->_version, versionBefore + 1);
    for (std::int32_t i = 4; i < 6; ++i)
        EXPECT_EQ(results.Get()->_items[i].Get(), nullptr) << i;

    // Too short: replaced by an array of exactly the match count.
    auto shortList = Quenix::List<Ref<ScriptTransform>>::New(1);
    WrapTransform(m_Root)->GetComponentsIntoList<ScriptTransform>(shortList);
    EXPECT_EQ(shortList.Count(), 1);
    EXPECT_EQ(shortList.Capacity(), 1);
}

TEST_F(GameObjectApiTest, TheFastPathAnswersThroughTheCallersSlot)
{
    Ref<ScriptGameObject> root = Wrap(m_Root);
    EXPECT_EQ(root->GetComponent<ScriptTransform>().Get(), root->get_transform().Get());
    EXPECT_EQ(root->GetComponent<VeltaEngine::Component>().Get(), root->get_transform().Get());
    EXPECT_EQ(WrapTransform(m_B)->GetComponent<ScriptTransform>().Get(), WrapTransform(m_B).Get());
    // A script class that no component has: null, nothing raised.
    EXPECT_EQ(root->GetComponent<ScriptGameObject>().Get(), nullptr);

    Quenix::Object* slot[2] = {reinterpret_cast<Quenix::Object*>(root.Get()), nullptr};
    EXPECT_EQ(RaisedBy([&] { root->GetComponentFastPath(nullptr, &slot[1]); }),
              (std::pair<std::string, std::string>{"ArgumentException", "Type cannot be null."}));
    EXPECT_EQ(slot[0], reinterpret_cast<Quenix::Object*>(root.Get()))
        << "a null type leaves the slot alone";

    Ref<ScriptTransform> transform = WrapTransform(m_B);
    DestroyObjectChecked(m_B, false);
    m_B = nullptr;
    EXPECT_EQ(RaisedBy(
                  [&] {
                      transform->GetComponentFastPath(VeltaEngine::TypeObjectOf<ScriptTransform>(),
                                                      &slot[1]);
                  })
                  .first,
              "NullReferenceException");
    EXPECT_EQ(slot[0], nullptr) << "a destroyed self writes null before raising";
    EXPECT_EQ(
        RaisedBy([&] { transform->GetComponent(VeltaEngine::TypeObjectOf<ScriptTransform>()); }),
        (std::pair<std::string, std::string>{"NullReferenceException", ""}));
}

TEST_F(GameObjectApiTest, ComponentsByNameComeFromTheNativeTypeTable)
{
    Ref<ScriptGameObject> root = Wrap(m_Root);
    EXPECT_EQ(root->GetComponent("Transform"_qs).Get(), root->get_transform().Get());
    EXPECT_EQ(root->GetComponent("Component"_qs).Get(), root->get_transform().Get());
    EXPECT_EQ(root->GetComponent("NoSuchThing"_qs).Get(), nullptr);
    EXPECT_EQ(root->GetComponent(""_qs).Get(), nullptr);
    EXPECT_EQ(WrapTransform(m_Root)->GetComponent("Transform"_qs).Get(),
              root->get_transform().Get());
}

TEST_F(GameObjectApiTest, LayersOutsideTheRangeAreRefusedWithoutAnInstanceId)
{
    Ref<ScriptGameObject> root = Wrap(m_Root);
    root->set_layer(5);
    EXPECT_EQ(root->get_layer(), 5);
    for (std::int32_t refused : {32, -1})
    {
        Logged().clear();
        root->set_layer(refused);
        EXPECT_EQ(root->get_layer(), 5) << refused;
        EXPECT_EQ(
            ErrorTexts(),
            (Names{"A game object can only be in one layer. The layer needs to be in the range "
                   "[0...31] #0"}))
            << refused;
    }
}

TEST_F(GameObjectApiTest, TagsAreCheckedByNameBeforeTheSelf)
{
    InstallTagManager();
    Ref<ScriptGameObject> root = Wrap(m_Root);
    const std::string rootId = std::to_string(m_Root->GetInstanceID());
    EXPECT_EQ(Quenix::ToUtf8(root->get_tag()), "Untagged");
    root->set_tag("Player"_qs);
    EXPECT_EQ(Quenix::ToUtf8(root->get_tag()), "Player");
    EXPECT_TRUE(root->get_transform()->CompareTag("Player"_qs));
    EXPECT_FALSE(root->get_transform()->CompareTag("Untagged"_qs));

    Logged().clear();
    root->set_tag(Quenix::String());
    root->set_tag("Nope"_qs);
    EXPECT_EQ(Quenix::ToUtf8(root->get_tag()), "Player");
    EXPECT_EQ(ErrorTexts(),
              (Names{"Tag: tag name is null. #" + rootId, "Tag: Nope is not defined. #" + rootId}));

    Ref<ScriptTransform> transform = root->get_transform();
    EXPECT_EQ(
        RaisedBy([&] { transform->CompareTag(Quenix::String()); }),
        (std::pair<std::string, std::string>{"NullReferenceException", "Tag: tag name is null."}));
    EXPECT_EQ(RaisedBy([&] { transform->CompareTag("Nope"_qs); }),
              (std::pair<std::string, std::string>{"VeltaException", "Tag: Nope is not defined."}));

    // A destroyed self: the name checks still log, and nothing is raised.
    DestroyObjectChecked(m_Root, false);
    m_Root = nullptr;
    Logged().clear();
    root->set_tag(Quenix::String());
    EXPECT_EQ(ErrorTexts(), (Names{"Tag: tag name is null. #0"}));
    EXPECT_EQ(RaisedBy([&] { root->set_tag("Player"_qs); }).first, "NullReferenceException");
}

TEST_F(GameObjectApiTest, ActivityAndCreationFromScriptCode)
{
    Ref<ScriptGameObject> a = Wrap(m_A);
    Ref<ScriptGameObject> grandchild = Wrap(m_Grandchild);
    EXPECT_FALSE(a->get_activeSelf());
    EXPECT_TRUE(grandchild->get_activeSelf());
    EXPECT_FALSE(grandchild->get_activeInHierarchy());
    a->SetActive(true);
    EXPECT_TRUE(grandchild->get_activeInHierarchy());

    Ref<ScriptGameObject> made = Quenix::New<ScriptGameObject>("Made"_qs);
    GameObject* native = static_cast<GameObject*>(ManagedObjectNativePointer(made.Get()));
    ASSERT_NE(native, nullptr);
    EXPECT_STREQ(native->GetName(), "Made");
    EXPECT_EQ(GetOrCreateManagedWrapper(native), made.Get());
    EXPECT_NE(made->get_transform().Get(), nullptr);
    EXPECT_EQ(ScriptGameObject::Find("Made"_qs).Get(), made.Get());
    EXPECT_EQ(ScriptGameObject::Find("Nobody"_qs).Get(), nullptr);

    Ref<ScriptGameObject> unnamed = Quenix::New<ScriptGameObject>(Quenix::String());
    EXPECT_STREQ(ManagedObjectNativePointer(unnamed.Get())->GetName(), "New Game Object");

    // A null component list: the object exists and is named, then the null reference is raised.
    EXPECT_EQ(
        RaisedBy(
            []
            { Quenix::New<ScriptGameObject>("Listless"_qs, Quenix::Array<Ref<Quenix::Object>>()); })
            .first,
        "NullReferenceException");
    Ref<ScriptGameObject> listless = ScriptGameObject::Find("Listless"_qs);
    ASSERT_NE(listless.Get(), nullptr);
    EXPECT_EQ(listless->get_name(), "Listless"_qs);
}

TEST_F(GameObjectApiTest, RefusedComponentsComeBackNullWithoutRaising)
{
    Ref<ScriptGameObject> root = Wrap(m_Root);
    EXPECT_EQ(root->AddComponent<ScriptTransform>().Get(), nullptr)
        << "a second transform is refused";
    EXPECT_EQ(root->AddComponent(nullptr).Get(), nullptr);
    EXPECT_EQ(root->GetComponents<ScriptTransform>().Length(), 1);
}

TEST_F(GameObjectApiTest, ComponentMembersGoThroughTheGameObjectFirst)
{
    Ref<ScriptTransform> transform = WrapTransform(m_Root);
    EXPECT_EQ(transform->get_gameObject().Get(), Wrap(m_Root).Get());
    EXPECT_EQ(transform->get_transform().Get(), transform.Get());
    DestroyObjectChecked(m_Root, false);
    m_Root = nullptr;
    EXPECT_EQ(RaisedBy([&] { transform->GetComponents<ScriptTransform>(); }),
              (std::pair<std::string, std::string>{"NullReferenceException", ""}));
    EXPECT_EQ(RaisedBy([&] { transform->get_transform(); }).first, "NullReferenceException");
}
} // namespace

namespace
{
TEST_F(ScriptingBridgeTest, PlacingAScriptDataObjectIsRefusedBeforeAnyEngineCall)
{
    Ref<VeltaEngine::ScriptableObject> data = Quenix::New<VeltaEngine::ScriptableObject>();
    const auto raised = RaisedBy(
        [&]
        {
            VeltaEngine::Object::Instantiate(data, VeltaEngine::Vector3(),
                                             VeltaEngine::Quaternion::Identity());
        });
    EXPECT_EQ(raised.first, "ArgumentException");
    EXPECT_EQ(raised.second,
              "Cannot place a ScriptableObject in the scene with a position and rotation.");
}
} // namespace

namespace
{
TEST_F(GameObjectApiTest, GenericObjectQueriesConvertToTheirTypeArgument)
{
    Quenix::Array<Ref<ScriptTransform>> transforms =
        VeltaEngine::Object::FindObjectsOfType<ScriptTransform>();
    Names found = NamesOf(transforms);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (Names{"B", "Root"})) << "the switched-off subtree is not in play";
    EXPECT_NE(VeltaEngine::Object::FindFirstObjectOfType<ScriptGameObject>().Get(), nullptr);
    EXPECT_EQ(VeltaEngine::Object::FindFirstObjectOfType<VeltaEngine::Behaviour>().Get(), nullptr);
    // A class without engine objects gives no array at all.
    EXPECT_EQ(
        RaisedBy([]
                 { VeltaEngine::Object::FindFirstObjectOfType<VeltaEngine::ScriptableObject>(); })
            .first,
        "NullReferenceException");

    auto mixed = Quenix::Array<Ref<VeltaEngine::Object>>::New(2);
    mixed[0] = Ref<VeltaEngine::Object>(Wrap(m_Root).Get());
    EXPECT_EQ(VeltaEngine::Object::ConvertObjects<ScriptGameObject>(mixed)[1].Get(), nullptr);
    mixed[1] = Ref<VeltaEngine::Object>(WrapTransform(m_Root).Get());
    EXPECT_EQ(RaisedBy([&] { VeltaEngine::Object::ConvertObjects<ScriptGameObject>(mixed); }).first,
              "InvalidCastException");
    EXPECT_TRUE(VeltaEngine::Object::ConvertObjects<ScriptGameObject>(nullptr).IsNull());
}
} // namespace
