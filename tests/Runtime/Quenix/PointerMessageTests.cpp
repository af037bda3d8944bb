// Pointer messages reach the scene objects under the mouse through the cameras' ray casts into
// the physics worlds, with entered, over, exited, pressed, dragged, released and clicked.
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics3D/PhysicsClassRegistration.h"
#include "Runtime/Physics3D/PhysicsManager.h"
#include "Runtime/Physics3D/PrimitiveColliders.h"
#include "Runtime/Player/InputManager.h"
#include "ScriptApi/VeltaEngine/QuenixBehaviour.h"
#include "ScriptApi/VeltaEngine/SendMouseEvents.h"
#include "tests/Runtime/Camera/CameraTestFixture.h"
#include "tests/Runtime/Quenix/BehaviourTestFixture.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace Game
{
// Notes each pointer message with its game object's name.
class PointerNotes : public VeltaEngine::QuenixBehaviour
{
    QUENIX_CLASS(PointerNotes, VeltaEngine::QuenixBehaviour);

public:
    void Note(const char* message) { ReceivedByScripts().push_back(Quenix::ToUtf8(get_gameObject()->get_name()) + ":" + message); }
    void OnMouseEnter() { Note("enter"); }
    void OnMouseOver() { Note("over"); }
    void OnMouseExit() { Note("exit"); }
    void OnMouseDown() { Note("down"); }
    void OnMouseDrag() { Note("drag"); }
    void OnMouseUp() { Note("up"); }
    void OnMouseUpAsButton() { Note("click"); }
};

const Quenix::ClassInfo& PointerNotes::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&PointerNotes::OnMouseEnter>("OnMouseEnter"),
        DescribeMethod<&PointerNotes::OnMouseOver>("OnMouseOver"),
        DescribeMethod<&PointerNotes::OnMouseExit>("OnMouseExit"),
        DescribeMethod<&PointerNotes::OnMouseDown>("OnMouseDown"),
        DescribeMethod<&PointerNotes::OnMouseDrag>("OnMouseDrag"),
        DescribeMethod<&PointerNotes::OnMouseUp>("OnMouseUp"),
        DescribeMethod<&PointerNotes::OnMouseUpAsButton>("OnMouseUpAsButton"),
    };
    static const ClassInfo info = DescribeClass<PointerNotes>("", "PointerNotes", methods);
    return info;
}
} // namespace Game

void RegisterPointerTestScripts(Quenix::Image& image)
{
    image.AddClass(Game::PointerNotes::StaticClass());
}

namespace
{
using ::testing::ElementsAre;
using VeltaEngine::SendMouseEvents;
constexpr std::int32_t kMouseButton0 = 323;

// A camera at the origin looking along +z over a 1000 x 500 screen, a 3D world, and the mouse.
class PointerMessageTest : public BehaviourTest
{
protected:
    void RegisterMoreClasses() override
    {
        RegisterPhysicsClasses();
        RegisterCameraClass();
        RegisterInputManagerClass();
    }
    void SetUp() override
    {
        BehaviourTest::SetUp();
        m_PreviousScreen = GetScreenManagerPointer();
        SetScreenManager(&m_Screen);
        SetRenderManager(&m_Render);
        m_Physics = static_cast<PhysicsManager*>(
            ProduceObject(PhysicsManager::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
        SetManagerInSlot(kPhysicsManagerSlot, m_Physics);
        m_Physics->ActivateAfterLoad(0);
        m_Input = static_cast<InputManager*>(
            ProduceObject(InputManager::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInSlot(kInputManagerSlot, m_Input);
        m_Camera = &Make("Camera", Vector3f(0, 0, 0), "Camera");
        Received().clear();
    }
    void TearDown() override
    {
        for (GameObject* gameObject : m_Objects)
            DestroyGameObjectHierarchy(*gameObject);
        SetManagerInSlot(kInputManagerSlot, nullptr);
        DeleteObjectAndFree(m_Input);
        SetManagerInSlot(kPhysicsManagerSlot, nullptr);
        DeleteObjectAndFree(m_Physics);
        SetRenderManager(nullptr);
        SetScreenManager(m_PreviousScreen);
        RenderManager::SetCurrentCamera(nullptr, nullptr);
        BehaviourTest::TearDown();
    }

    GameObject& Make(const char* name, const Vector3f& position, const char* component)
    {
        GameObject* gameObject = CreateGameObjectWithHideFlags(name, false, 0, "Transform", component, nullptr);
        static_cast<Transform*>(gameObject->QueryTransform())->SetWorldPosition(position);
        gameObject->Activate();
        m_Objects.push_back(gameObject);
        return *gameObject;
    }
    // A box that a script notes the pointer messages of, at x on the plane z = 5.
    GameObject& Target(const char* name, float x)
    {
        GameObject& target = Make(name, Vector3f(x, 0, 5), "BoxCollider");
        AddBehaviour(target, "PointerNotes");
        return target;
    }
    // One frame: the pointer at the pixel, button 0 as given, then the dispatch.
    void Frame(float x, bool held)
    {
        m_Input->ClearFrameInput();
        m_Input->SetMousePosition(Vector2f(x, 250));
        if (held != m_Held)
            m_Input->SetKeyState(kMouseButton0, held);
        m_Held = held;
        SendMouseEvents::DoSendMouseEvents(1);
    }
    // The screen column over a point at x on the plane z = 5.
    float Column(float x) const
    {
        const Camera& camera = *m_Camera->QueryComponent<Camera>();
        return camera.WorldToScreenPoint(Vector3f(x, 0, 5)).x;
    }

    FixedScreen m_Screen;
    ScreenManager* m_PreviousScreen = nullptr;
    ListOnlyRenderManager m_Render;
    PhysicsManager* m_Physics = nullptr;
    InputManager* m_Input = nullptr;
    GameObject* m_Camera = nullptr;
    bool m_Held = false;
    std::vector<GameObject*> m_Objects;
};

// Hover, press on A, drag onto B and release there: A hears pressed, dragged and released but
// no click; B hears enter and over while the pointer is on it.
TEST_F(PointerMessageTest, PressDragAndReleaseElsewhereGivesNoClick)
{
    Target("A", 0);
    Target("B", 2);
    Frame(Column(0), false);
    Frame(Column(0), true);
    Frame(Column(2), true);
    Frame(Column(2), false);
    EXPECT_THAT(Received(), ElementsAre("A:enter", "A:over", "A:down", "A:over", "A:drag", "A:exit", "B:enter",
                                        "B:over", "A:up", "B:over"));
}

// Press and release on one object: pressed, then clicked before released.
TEST_F(PointerMessageTest, PressAndReleaseOnOneObjectClicks)
{
    Target("A", 0);
    Frame(Column(0), true);
    Frame(Column(0), false);
    EXPECT_THAT(Received(), ElementsAre("A:down", "A:enter", "A:over", "A:click", "A:up", "A:over"));
}

// A later camera that sees nothing under the pointer clears what an earlier one found only when
// it clears its colour; a consumed pointer and an event mask of 0 find nothing.
TEST_F(PointerMessageTest, LaterCamerasConsumedPointerAndEventMask)
{
    Target("A", 0);
    GameObject& away = Make("Away", Vector3f(0, 0, 0), "Camera");
    static_cast<Transform*>(away.QueryTransform())->SetWorldRotation(Quaternionf(0, 1, 0, 0));
    Camera& second = *away.QueryComponent<Camera>();
    second.SetDepth(1);
    const struct
    {
        const char* what;
        std::uint32_t clearFlags;
        std::vector<std::string> heard;
    } cases[] = {
        {"skybox", 1, {}},
        {"depth only", 3, {"A:enter", "A:over"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        second.SetClearFlags(c.clearFlags);
        Frame(Column(0), false);
        EXPECT_EQ(Received(), c.heard);
        second.SetClearFlags(1);
        Frame(Column(0), false);
        Received().clear();
    }
    DestroyObjectChecked(&second, false);
    Frame(Column(0), false);
    SendMouseEvents::SetMouseMoved();
    Frame(Column(0), false);
    m_Camera->QueryComponent<Camera>()->SetEventMask(0);
    Frame(Column(0), false);
    EXPECT_THAT(Received(), ElementsAre("A:enter", "A:over", "A:exit"));
}
} // namespace
