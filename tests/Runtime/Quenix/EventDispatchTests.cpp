// The UI package's event dispatch: handlers of an event kind found on a game object (active and
// enabled behaviours implementing the kind's interface), called in component order with their
// exceptions logged, up the parent chain; and the change-aware property setters.
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "ScriptApi/UI/EventDispatch.h"
#include "ScriptApi/UI/PropertySetter.h"
#include "ScriptApi/VeltaEngine/GameObject.h"
#include "ScriptApi/VeltaEngine/QuenixBehaviour.h"
#include "tests/Runtime/Quenix/BehaviourTestFixture.h"
#include "tests/Support/RaisedScriptException.h"

#include <gtest/gtest.h>

#include <string>

namespace Game
{
// The interface of one event kind.
class IPokeHandler
{
public:
    virtual void OnPoke(const std::string& how) = 0;

protected:
    ~IPokeHandler() = default;
};

// Notes each poke with its game object's name; a "throw" poke raises.
class PokeTarget : public VeltaEngine::QuenixBehaviour, public IPokeHandler
{
    QUENIX_CLASS(PokeTarget, VeltaEngine::QuenixBehaviour);

public:
    void OnPoke(const std::string& how) override
    {
        ReceivedByScripts().push_back(Quenix::ToUtf8(get_gameObject()->get_name()) + ":" + how);
        if (how == "throw")
            Quenix::Throw<System::InvalidOperationException>(Quenix::StringFromUtf8("poked too hard"));
    }
};

const Quenix::ClassInfo& PokeTarget::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<PokeTarget>("", "PokeTarget");
    return info;
}
} // namespace Game

void RegisterEventDispatchTestScripts(Quenix::Image& image)
{
    image.AddClass(Game::PokeTarget::StaticClass());
}

namespace
{
using VeltaEngine::EventSystems::EventDispatch;
using Poke = EventDispatch::EventFunction<Game::IPokeHandler>;

class EventDispatchTest : public BehaviourTest
{
protected:
    static Quenix::Ref<VeltaEngine::GameObject> Script(GameObject* gameObject)
    {
        return Quenix::Ref<VeltaEngine::GameObject>(
            static_cast<VeltaEngine::GameObject*>(GetOrCreateManagedWrapper(gameObject)));
    }
    static Poke Saying(const char* how)
    {
        return [how](Game::IPokeHandler& handler, const Quenix::Ref<Quenix::Object>&) { handler.OnPoke(how); };
    }
};

TEST_F(EventDispatchTest, HandlersRunInComponentOrderAndTheirExceptionsAreLogged)
{
    GameObject* target = MakeGameObject("Target");
    AddBehaviour(*target, "PokeTarget");
    AddBehaviour(*target, "PokeTarget");
    EXPECT_TRUE(EventDispatch::Execute<Game::IPokeHandler>(Script(target), nullptr, Saying("throw")));
    EXPECT_EQ(Received(), (std::vector<std::string>{"Target:throw", "Target:throw"}));
    EXPECT_EQ(EntriesContaining("poked too hard").size(), 2u) << "each raise logged, and the next handler ran";

    // A disabled behaviour is no handler; an object without handlers answers false.
    Received().clear();
    GameObject* quiet = MakeGameObject("Quiet");
    AddBehaviour(*quiet, "PokeTarget")->SetEnabled(false);
    EXPECT_FALSE(EventDispatch::Execute<Game::IPokeHandler>(Script(quiet), nullptr, Saying("soft")));
    EXPECT_FALSE(EventDispatch::CanHandle<Game::IPokeHandler>(Script(quiet)));
    EXPECT_TRUE(Received().empty());

    // An inactive object calls nothing.
    GameObject* asleep = MakeGameObject("Asleep", false);
    AddBehaviour(*asleep, "PokeTarget");
    EXPECT_FALSE(EventDispatch::Execute<Game::IPokeHandler>(Script(asleep), nullptr, Saying("soft")));
    EXPECT_TRUE(Received().empty());

    // A null function raises at the first handler, and the raise is logged like a handler's.
    EXPECT_TRUE(EventDispatch::Execute<Game::IPokeHandler>(Script(target), nullptr, Poke()));
    EXPECT_EQ(EntriesContaining("NullReferenceException").size(), 2u);
}

TEST_F(EventDispatchTest, DispatchGoesUpTheParentChain)
{
    GameObject* parent = MakeGameObject("Parent");
    GameObject* child = MakeGameObject("Child");
    AddBehaviour(*parent, "PokeTarget");
    static_cast<Transform*>(child->QueryTransform())
        ->SetParent(static_cast<Transform*>(parent->QueryTransform()), Transform::kWorldPositionStays);
    EXPECT_EQ(EventDispatch::ExecuteUpwards<Game::IPokeHandler>(Script(child), nullptr, Saying("up")).Get(),
              Script(parent).Get());
    EXPECT_EQ(Received(), (std::vector<std::string>{"Parent:up"}));
    EXPECT_EQ(EventDispatch::FindHandlerUpwards<Game::IPokeHandler>(Script(child)).Get(), Script(parent).Get());
    EXPECT_EQ(EventDispatch::FindHandlerUpwards<Game::IPokeHandler>(nullptr).Get(), nullptr);

    GameObject* lonely = MakeGameObject("Lonely");
    EXPECT_EQ(EventDispatch::ExecuteUpwards<Game::IPokeHandler>(Script(lonely), nullptr, Saying("up")).Get(), nullptr);
    EXPECT_EQ(RaisedBy([&] { EventDispatch::CollectHandlers<Game::IPokeHandler>(Script(lonely), nullptr); }).first,
              "ArgumentException");
    EXPECT_EQ(RaisedBy([&] { EventDispatch::CheckEventData<VeltaEngine::GameObject>(Script(lonely)->get_transform()); })
                  .first,
              "ArgumentException");
    EXPECT_EQ(EventDispatch::CheckEventData<VeltaEngine::GameObject>(Script(lonely)).Get(), Script(lonely).Get());
}

TEST_F(EventDispatchTest, PropertySettersStoreOnlyChanges)
{
    using VeltaEngine::UI::PropertySetter;
    float value = 2.0f;
    EXPECT_FALSE(PropertySetter::SetValue(value, 2.0f));
    EXPECT_TRUE(PropertySetter::SetValue(value, 3.0f));
    EXPECT_EQ(value, 3.0f);

    Quenix::Ref<Quenix::Object> current;
    EXPECT_FALSE(PropertySetter::SetReference(current, Quenix::Ref<Quenix::Object>()));
    const Quenix::Ref<Quenix::Object> other = Quenix::New<System::Exception>();
    EXPECT_TRUE(PropertySetter::SetReference(current, other));
    EXPECT_EQ(current.Get(), other.Get());
    EXPECT_FALSE(PropertySetter::SetReference(current, other));
    EXPECT_TRUE(PropertySetter::SetReference(current, Quenix::Ref<Quenix::Object>()));
}
} // namespace

