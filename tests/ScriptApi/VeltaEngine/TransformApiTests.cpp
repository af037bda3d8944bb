#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Thrown.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Scripting/InternalCalls/TransformInternalCalls.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "ScriptApi/VeltaEngine/GameObject.h"
#include "ScriptApi/VeltaEngine/Transform.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"
#include "tests/Support/RaisedScriptException.h"

#include <cmath>
#include <cstring>
#include <string>
#include <utility>

namespace
{
using namespace Quenix::Literals;
using Quenix::Ref;
using VeltaEngine::Quaternion;
using VeltaEngine::Space;
using VeltaEngine::Vector3;
using ScriptTransform = VeltaEngine::Transform;

void ExpectNear(const Vector3& actual, const Vector3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

class TransformApiTest : public ScriptingBridgeTest
{
protected:
    Ref<ScriptTransform> MakeTransform(const char* name)
    {
        GameObject* gameObject = MakeGameObject(name);
        return Ref<ScriptTransform>(
            static_cast<ScriptTransform*>(GetOrCreateManagedWrapper(gameObject->QueryTransform())));
    }
    static Transform& NativeOf(const Ref<ScriptTransform>& transform)
    {
        return *static_cast<Transform*>(ManagedObjectNativePointer(transform.Get()));
    }
};

TEST_F(TransformApiTest, WorldValuesComposeThroughTheParentAndReparentingKeepsTheChosenPose)
{
    Ref<ScriptTransform> parent = MakeTransform("Parent");
    Ref<ScriptTransform> child = MakeTransform("Child");
    parent->set_position(Vector3(10.0f, 0.0f, 0.0f));
    parent->set_localScale(Vector3(2.0f, 2.0f, 2.0f));
    child->set_position(Vector3(12.0f, 0.0f, 0.0f));

    child->SetParent(parent);
    EXPECT_EQ(child->get_parent().Get(), parent.Get());
    ExpectNear(child->get_position(), Vector3(12.0f, 0.0f, 0.0f));
    ExpectNear(child->get_localPosition(), Vector3(1.0f, 0.0f, 0.0f));
    // Keeping the world pose halves the local scale under the scaled parent.
    ExpectNear(child->get_localScale(), Vector3(0.5f, 0.5f, 0.5f));
    ExpectNear(child->get_lossyScale(), Vector3(1.0f, 1.0f, 1.0f));
    ExpectNear(child->TransformPoint(1.0f, 0.0f, 0.0f), Vector3(13.0f, 0.0f, 0.0f));
    ExpectNear(child->InverseTransformPoint(Vector3(14.0f, 0.0f, 0.0f)), Vector3(2.0f, 0.0f, 0.0f));
    const VeltaEngine::Matrix4x4 toWorld = child->get_localToWorldMatrix();
    EXPECT_NEAR(toWorld.elements[12], 12.0f, 1e-5f);

    child->SetParent(nullptr, false);
    EXPECT_EQ(child->get_parent().Get(), nullptr);
    // The local values stay.
    ExpectNear(child->get_position(), Vector3(1.0f, 0.0f, 0.0f));

    // A destroyed transform as the new parent makes a root instead of raising.
    child->set_parent(parent);
    Ref<ScriptTransform> gone = MakeTransform("Gone");
    DestroyObjectChecked(NativeOf(gone).GetGameObject(), false);
    child->SetParent(gone, true);
    EXPECT_EQ(child->get_parent().Get(), nullptr);
}

TEST_F(TransformApiTest, ChildrenAreReachedByIndexPathAndAncestry)
{
    Ref<ScriptTransform> root = MakeTransform("Root");
    Ref<ScriptTransform> first = MakeTransform("First");
    Ref<ScriptTransform> second = MakeTransform("Second");
    first->SetParent(root);
    second->SetParent(root);
    NativeOf(second).GetGameObject()->SetActive(false);

    EXPECT_EQ(root->get_childCount(), 2);
    EXPECT_EQ(root->GetChild(1).Get(), second.Get());
    EXPECT_EQ(root->Find("Second"_qs).Get(), second.Get()) << "inactive children are found";
    EXPECT_EQ(root->Find("Missing"_qs).Get(), nullptr);
    second->SetAsFirstSibling();
    EXPECT_EQ(root->GetChild(0).Get(), second.Get());

    for (std::int32_t index : {-1, 2})
        EXPECT_EQ(RaisedBy([&] { root->GetChild(index); }),
                  (std::pair<std::string, std::string>{"VeltaException",
                                                       "Transform child out of bounds"}))
            << index;

    EXPECT_TRUE(first->IsChildOf(root));
    EXPECT_TRUE(root->IsChildOf(root));
    EXPECT_FALSE(root->IsChildOf(first));
    EXPECT_EQ(RaisedBy([&] { first->IsChildOf(nullptr); }).first, "NullReferenceException");

    root->DetachChildren();
    EXPECT_EQ(root->get_childCount(), 0);
    EXPECT_EQ(first->get_parent().Get(), nullptr);
}

TEST_F(TransformApiTest, TranslateAndLookAtUseTheTransformsOwnAxes)
{
    Ref<ScriptTransform> mover = MakeTransform("Mover");
    mover->set_rotation(Quaternion::FromEulerDegrees(0.0f, 90.0f, 0.0f));
    mover->Translate(Vector3(1.0f, 0.0f, 0.0f));
    ExpectNear(mover->get_position(), Vector3(0.0f, 0.0f, -1.0f));
    ExpectNear(mover->GetRightAxis(), Vector3(0.0f, 0.0f, -1.0f));
    mover->Translate(Vector3(1.0f, 0.0f, 0.0f), Space::World);
    ExpectNear(mover->get_position(), Vector3(1.0f, 0.0f, -1.0f));

    // Looking at its own position changes nothing; straight up uses the turn from +Z.
    const Quaternion before = mover->get_rotation();
    mover->LookAt(mover->get_position());
    EXPECT_TRUE(Quaternion::IsEqual(mover->get_rotation(), before));
    mover->LookAt(mover->get_position() + Vector3(0.0f, 5.0f, 0.0f));
    ExpectNear(mover->GetForwardAxis(), Vector3(0.0f, 1.0f, 0.0f));

    Ref<ScriptTransform> target = MakeTransform("Target");
    target->set_position(Vector3(1.0f, 0.0f, 5.0f));
    mover->LookAt(target);
    ExpectNear(mover->GetForwardAxis(), Vector3(0.0f, 0.0f, 1.0f));
    const Quaternion aimed = mover->get_rotation();
    DestroyObjectChecked(NativeOf(target).GetGameObject(), false);
    mover->LookAt(target);
    EXPECT_TRUE(Quaternion::IsEqual(mover->get_rotation(), aimed))
        << "a destroyed target does nothing";
}

TEST_F(TransformApiTest, TheChangedFlagAndADestroyedSelf)
{
    Ref<ScriptTransform> transform = MakeTransform("Flagged");
    transform->set_hasChanged(false);
    EXPECT_FALSE(transform->get_hasChanged());
    transform->set_localPosition(Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(transform->get_hasChanged());

    DestroyObjectChecked(NativeOf(transform).GetGameObject(), false);
    EXPECT_EQ(RaisedBy([&] { transform->get_position(); }),
              (std::pair<std::string, std::string>{"NullReferenceException", ""}));
}

TEST_F(TransformApiTest, LayoutValuesWithinTenUnitsInTheLastPlaceAreIgnored)
{
    GameObject* gameObject = CreateGameObjectWithComponents("Layout", "RectTransform",
                                                            static_cast<const char*>(nullptr));
    ASSERT_NE(gameObject, nullptr);
    ScriptingObject* wrapper = GetOrCreateManagedWrapper(gameObject->QueryTransform());
    ASSERT_NE(wrapper, nullptr);
    const Vector2f stored(3.0f, -2.0f);
    RectTransform_INTERNAL_set_anchoredPosition(wrapper, &stored);
    Vector2f read;
    RectTransform_INTERNAL_get_anchoredPosition(wrapper, &read);
    EXPECT_EQ(read.x, 3.0f);

    auto* rect = static_cast<UI::RectTransform*>(gameObject->QueryTransform());
    rect->SetHasChanged(false);
    const Vector2f nearby(std::nextafter(std::nextafter(3.0f, 4.0f), 4.0f), -2.0f);
    RectTransform_INTERNAL_set_anchoredPosition(wrapper, &nearby);
    RectTransform_INTERNAL_get_anchoredPosition(wrapper, &read);
    EXPECT_EQ(read.x, 3.0f);
    EXPECT_FALSE(rect->GetHasChanged());

    const Vector2f size(100.0f, 50.0f);
    RectTransform_INTERNAL_set_sizeDelta(wrapper, &size);
    Rectf area;
    RectTransform_INTERNAL_get_rect(wrapper, &area);
    EXPECT_EQ(area.width, 100.0f);
    EXPECT_EQ(area.height, 50.0f);

    // A plain transform is not a layout transform.
    ScriptingObject* plain = GetOrCreateManagedWrapper(MakeGameObject("Plain")->QueryTransform());
    EXPECT_EQ(RaisedBy([&] { RectTransform_INTERNAL_get_pivot(plain, &read); }).first,
              "NullReferenceException");
}
} // namespace

namespace
{
TEST_F(TransformApiTest, TheChildEnumeratorReadsTheCountAtEachStep)
{
    Ref<ScriptTransform> root = MakeTransform("Root");
    Ref<ScriptTransform> children[] = {MakeTransform("C0"), MakeTransform("C1"),
                                       MakeTransform("C2")};
    for (const Ref<ScriptTransform>& child : children)
        child->SetParent(root);

    Ref<ScriptTransform::ChildEnumerator> walk = root->GetEnumerator();
    EXPECT_EQ(RaisedBy([&] { walk->get_Current(); }).second, "Transform child out of bounds");
    for (const Ref<ScriptTransform>& child : children)
    {
        ASSERT_TRUE(walk->MoveNext());
        EXPECT_EQ(walk->get_Current().Get(), child.Get());
    }
    EXPECT_FALSE(walk->MoveNext());

    walk->Reset();
    ASSERT_TRUE(walk->MoveNext());
    EXPECT_EQ(walk->get_Current().Get(), children[0].Get());
    children[2]->SetParent(nullptr);
    ASSERT_TRUE(walk->MoveNext());
    EXPECT_FALSE(walk->MoveNext()) << "a child removed during the walk shortens it";
}
} // namespace
