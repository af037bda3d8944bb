#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/ListImpl.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Thrown.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "ScriptApi/VeltaEngine/Events/VeltaEventBase.h"
#include "ScriptApi/VeltaEngine/GameObject.h"
#include "ScriptApi/VeltaEngine/Transform.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"

#include <string>
#include <vector>

namespace EventTests
{
// A plain script object that records what its listener methods receive.
class Recorder final : public Quenix::Object
{
    QUENIX_CLASS(Recorder, Quenix::Object);

public:
    Recorder() = default;
    void OnValue(std::int32_t value) { received.push_back(value); }
    void OnPlain() { received.push_back(-1); }
    void OnPair(std::int32_t value, Quenix::String label)
    {
        received.push_back(value);
        labels.push_back(Quenix::ToUtf8(label));
    }

    std::vector<std::int32_t> received;
    std::vector<std::string> labels;
};

const Quenix::ClassInfo& Recorder::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&Recorder::OnValue>("OnValue"),
        DescribeMethod<&Recorder::OnPlain>("OnPlain"),
        DescribeMethod<&Recorder::OnPair>("OnPair"),
    };
    static const ClassInfo info = DescribeClass<Recorder>("EventTests", "Recorder", methods);
    return info;
}
} // namespace EventTests

namespace
{
using namespace Quenix::Literals;
using namespace VeltaEngine::Events;
using EventTests::Recorder;
using Quenix::Ref;

template <class Call>
std::string RaisedClass(Call call)
{
    try
    {
        call();
    }
    catch (const Quenix::Thrown<System::Exception>& thrown)
    {
        return ScriptingClassName(ScriptingClassOfObject(thrown.Object()));
    }
    return "";
}

class ListenerEventTest : public ScriptingBridgeTest
{
protected:
    Ref<VeltaEngine::GameObject> MakeScriptGameObject(const char* name)
    {
        return Ref<VeltaEngine::GameObject>(
            static_cast<VeltaEngine::GameObject*>(GetOrCreateManagedWrapper(MakeGameObject(name))));
    }
    static Ref<SerializedListener> Listener(const Ref<VeltaEngine::Object>& target,
                                            const char* method, ListenerArgumentMode mode)
    {
        Ref<SerializedListener> listener = Quenix::New<SerializedListener>();
        listener->listenerTarget = target;
        listener->listenerMethod = Quenix::StringFromUtf8(method);
        listener->argumentMode = static_cast<std::int32_t>(mode);
        return listener;
    }
};

TEST_F(ListenerEventTest, RuntimeListenersRunInOrderAndRemovingACallbackRemovesEveryCopy)
{
    Ref<Recorder> recorder = Quenix::New<Recorder>();
    Ref<TypedEvent<std::int32_t>> event = Quenix::New<TypedEvent<std::int32_t>>();
    const TypedCallback<std::int32_t> callback =
        TypedCallback<std::int32_t>::Bind<&Recorder::OnValue>(recorder.Get());
    event->AddListener(callback);
    event->AddListener(callback);
    event->AddListener(TypedCallback<std::int32_t>::From([&](std::int32_t value)
                                                         { recorder->OnValue(value * 10); }));
    event->Invoke(3);
    EXPECT_EQ(recorder->received, (std::vector<std::int32_t>{3, 3, 30}));

    event->RemoveListener(callback);
    recorder->received.clear();
    event->Invoke(4);
    EXPECT_EQ(recorder->received, (std::vector<std::int32_t>{40}));
}

TEST_F(ListenerEventTest, AListenerAddedDuringAnInvocationRunsFromTheNextOne)
{
    Ref<Recorder> recorder = Quenix::New<Recorder>();
    Ref<PlainEvent> event = Quenix::New<PlainEvent>();
    PlainEvent* raw = event.Get();
    Recorder* target = recorder.Get();
    bool added = false;
    event->AddListener(PlainCallback::From(
        [raw, target, &added]
        {
            if (added)
                return;
            added = true;
            raw->AddListener(PlainCallback::Bind<&Recorder::OnPlain>(target));
        }));
    event->Invoke();
    EXPECT_TRUE(recorder->received.empty());
    event->Invoke();
    EXPECT_EQ(recorder->received, (std::vector<std::int32_t>{-1}));
}

TEST_F(ListenerEventTest, CallbacksOfDestroyedEngineObjectsAreSkipped)
{
    Ref<VeltaEngine::GameObject> gameObject = MakeScriptGameObject("Switch");
    Ref<TypedEvent<bool>> event = Quenix::New<TypedEvent<bool>>();
    event->AddListener(
        TypedCallback<bool>::Bind<&VeltaEngine::GameObject::SetActive>(gameObject.Get()));
    event->Invoke(false);
    EXPECT_FALSE(gameObject->get_activeSelf());

    DestroyObjectChecked(static_cast<GameObject*>(ManagedObjectNativePointer(gameObject.Get())),
                         false);
    EXPECT_EQ(RaisedClass([&] { event->Invoke(true); }), "")
        << "skipped, not called on a dead object";
}

TEST_F(ListenerEventTest, SerializedListenersBecomeCallsByModeBeforeTheRuntimeOnes)
{
    Ref<VeltaEngine::GameObject> layered = MakeScriptGameObject("Layered");
    Ref<VeltaEngine::GameObject> switched = MakeScriptGameObject("Switched");
    Ref<VeltaEngine::GameObject> untouched = MakeScriptGameObject("Untouched");
    Ref<TypedEvent<float>> event = Quenix::New<TypedEvent<float>>();

    // The cached int goes to set_layer whatever the event passes.
    Ref<SerializedListener> layer = Listener(layered, "set_layer", ListenerArgumentMode::IntValue);
    layer->argumentCache->intValue = 7;
    Ref<SerializedListener> off = Listener(switched, "SetActive", ListenerArgumentMode::BoolValue);
    Ref<SerializedListener> disabled =
        Listener(untouched, "SetActive", ListenerArgumentMode::BoolValue);
    disabled->callState = static_cast<std::int32_t>(ListenerCallState::CallOff);
    Ref<SerializedListener> unnamed = Listener(untouched, "", ListenerArgumentMode::BoolValue);
    Ref<SerializedListener> unknown =
        Listener(untouched, "NoSuchMethod", ListenerArgumentMode::NoArgument);
    for (const Ref<SerializedListener>& listener : {layer, off, disabled, unnamed, unknown})
        event->persistentGroup->listeners.Add(listener);

    // A runtime listener that sees the serialized ones already applied.
    std::vector<std::int32_t> layersSeen;
    VeltaEngine::GameObject* layeredObject = layered.Get();
    event->AddListener(TypedCallback<float>::From(
        [&layersSeen, layeredObject](float) { layersSeen.push_back(layeredObject->get_layer()); }));

    event->Invoke(2.5f);
    EXPECT_EQ(layered->get_layer(), 7);
    EXPECT_FALSE(switched->get_activeSelf());
    EXPECT_TRUE(untouched->get_activeSelf());
    EXPECT_EQ(layersSeen, (std::vector<std::int32_t>{7}));

    // After loading again the persistent calls are rebuilt from the listeners, not appended.
    layered->set_layer(0);
    event->OnAfterDeserialize();
    event->Invoke(1.0f);
    EXPECT_EQ(layered->get_layer(), 7);
    EXPECT_EQ(event->callList->persistentCalls.Count(), 2);
}

TEST_F(ListenerEventTest, AnObjectArgumentOfTheWrongClassArrivesAsNull)
{
    Ref<VeltaEngine::GameObject> parent = MakeScriptGameObject("Parent");
    Ref<VeltaEngine::GameObject> child = MakeScriptGameObject("Child");
    child->get_transform()->SetParent(parent->get_transform());

    Ref<SerializedListener> listener =
        Listener(child->get_transform(), "SetParent", ListenerArgumentMode::ObjectValue);
    listener->argumentCache->objectValue = parent; // a game object where a transform is expected
    listener->argumentCache->objectTypeName =
        "VeltaEngine.Transform, VeltaEngine, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"_qs;
    listener->argumentCache->OnAfterDeserialize();
    EXPECT_EQ(Quenix::ToUtf8(listener->argumentCache->objectTypeName),
              "VeltaEngine.Transform, VeltaEngine");

    Ref<PlainEvent> event = Quenix::New<PlainEvent>();
    event->persistentGroup->listeners.Add(listener);
    event->Invoke();
    EXPECT_EQ(child->get_transform()->get_parent().Get(), nullptr);

    // The right class passes through.
    listener->argumentCache->objectValue = parent->get_transform();
    event->OnAfterDeserialize();
    event->Invoke();
    EXPECT_EQ(child->get_transform()->get_parent().Get(), parent->get_transform().Get());
}

TEST_F(ListenerEventTest, ACallChecksItsArgumentsBeforeCalling)
{
    Ref<Recorder> recorder = Quenix::New<Recorder>();
    Ref<RuntimeListenerCall1<std::int32_t>> call = Quenix::New<RuntimeListenerCall1<std::int32_t>>(
        TypedCallback<std::int32_t>::Bind<&Recorder::OnValue>(recorder.Get()));
    EXPECT_EQ(RaisedClass([&] { call->Invoke(ArgumentArray::New(2)); }), "ArgumentException");
    ArgumentArray wrongType = ArgumentArray::New(1);
    wrongType[0] = Quenix::Box(1.5f);
    EXPECT_EQ(RaisedClass([&] { call->Invoke(wrongType); }), "ArgumentException");
    EXPECT_EQ(RaisedClass([&] { call->Invoke(ArgumentArray::New(1)); }), "NullReferenceException")
        << "a null element cannot be unboxed";
    EXPECT_TRUE(recorder->received.empty());

    EXPECT_EQ(RaisedClass([] { Quenix::New<RuntimeListenerCall>(nullptr, nullptr); }),
              "ArgumentNullException");
}
TEST_F(ListenerEventTest, AListenerOfATwoArgumentEventTakesTheEventsArgumentsInOrder)
{
    Ref<Recorder> recorder = Quenix::New<Recorder>();
    Ref<TypedEventN<std::int32_t, Quenix::String>> event =
        Quenix::New<TypedEventN<std::int32_t, Quenix::String>>();
    Ref<SerializedListener> listener = Quenix::New<SerializedListener>();
    // A serialized listener without a target is invalid and contributes no call.
    listener->listenerMethod = "OnPair"_qs;
    event->persistentGroup->listeners.Add(listener);

    Ref<ListenerCallBase> call =
        event->MakeCall(recorder.Get(), event->FindEventDefinedMethod("OnPair"_qs, recorder.Get()));
    event->AddCall(call);
    event->argumentArray[0] = Quenix::Box(5);
    event->argumentArray[1] = Quenix::Ref<Quenix::Object>("five"_qs.Get());
    event->Invoke(event->argumentArray);
    EXPECT_EQ(recorder->received, (std::vector<std::int32_t>{5}));
    EXPECT_EQ(recorder->labels, (std::vector<std::string>{"five"}));

    event->argumentArray[1] = Quenix::Box(2.0f);
    EXPECT_EQ(RaisedClass([&] { event->Invoke(event->argumentArray); }), "ArgumentException")
        << "the second argument is checked too";
    EXPECT_EQ(event->FindEventDefinedMethod("OnValue"_qs, recorder.Get()), nullptr)
        << "one parameter is not two";
}
} // namespace
