// Sample behaviours of the bundled content. Each logs what the engine hands it, so that a
// headless run shows the behaviour lifecycle, coroutines, delayed calls and messages at work.
#include "Game/Samples/SampleBehaviours.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/EnumeratorPromise.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/String.h"
#include "ScriptApi/VeltaEngine/Debug.h"
#include "ScriptApi/VeltaEngine/QuenixBehaviour.h"
#include "ScriptApi/VeltaEngine/YieldInstruction.h"

using namespace Quenix::Literals;

namespace Game
{
namespace
{
void Report(VeltaEngine::QuenixBehaviour& behaviour, const Quenix::String& className, const Quenix::String& what)
{
    VeltaEngine::Debug::Log(Quenix::String::Concat(className, " on '"_qs, behaviour.get_name(),
                                                   Quenix::String::Concat("': "_qs, what)));
}
} // namespace

// The lifecycle messages; the per-frame ones are logged on their first call.
class LifecycleLogger : public VeltaEngine::QuenixBehaviour
{
    QUENIX_CLASS(LifecycleLogger, VeltaEngine::QuenixBehaviour);

public:
    void Awake() { Log("Awake"_qs); }
    void OnEnable() { Log("OnEnable"_qs); }
    void Start() { Log("Start"_qs); }
    void FixedUpdate() { LogFirst(fixedUpdates, "FixedUpdate"_qs); }
    void Update() { LogFirst(updates, "Update"_qs); }
    void LateUpdate() { LogFirst(lateUpdates, "LateUpdate"_qs); }
    void OnDisable() { Log("OnDisable"_qs); }
    void OnDestroy() { Log("OnDestroy"_qs); }

private:
    void Log(const Quenix::String& what) { Report(*this, "LifecycleLogger"_qs, what); }
    void LogFirst(std::int32_t& count, const Quenix::String& what)
    {
        if (count++ == 0)
            Log(what);
    }

    std::int32_t fixedUpdates = 0;
    std::int32_t updates = 0;
    std::int32_t lateUpdates = 0;
};

const Quenix::ClassInfo& LifecycleLogger::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&LifecycleLogger::Awake>("Awake"),
        DescribeMethod<&LifecycleLogger::OnEnable>("OnEnable"),
        DescribeMethod<&LifecycleLogger::Start>("Start"),
        DescribeMethod<&LifecycleLogger::FixedUpdate>("FixedUpdate"),
        DescribeMethod<&LifecycleLogger::Update>("Update"),
        DescribeMethod<&LifecycleLogger::LateUpdate>("LateUpdate"),
        DescribeMethod<&LifecycleLogger::OnDisable>("OnDisable"),
        DescribeMethod<&LifecycleLogger::OnDestroy>("OnDestroy"),
    };
    static const ClassInfo info = DescribeClass<LifecycleLogger>("Game", "LifecycleLogger", methods);
    return info;
}

// A Start coroutine through WaitForSeconds and WaitForEndOfFrame, an Invoke and a SendMessage
// to its own game object.
class CoroutineLogger : public VeltaEngine::QuenixBehaviour
{
    QUENIX_CLASS(CoroutineLogger, VeltaEngine::QuenixBehaviour);

public:
    Quenix::Enumerator Start()
    {
        Log("Start, waiting 0.5 s"_qs);
        Invoke("Fire"_qs, 0.25f);
        co_yield Quenix::New<VeltaEngine::WaitForSeconds>(0.5f);
        Log("resumed after WaitForSeconds"_qs);
        co_yield Quenix::New<VeltaEngine::WaitForEndOfFrame>();
        Log("resumed at the end of the frame"_qs);
        SendMessage("OnSampleMessage"_qs, "hello"_qs.Get());
    }
    void Fire() { Log("Invoke fired"_qs); }

private:
    void Log(const Quenix::String& what) { Report(*this, "CoroutineLogger"_qs, what); }
};

const Quenix::ClassInfo& CoroutineLogger::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&CoroutineLogger::Start>("Start"),
        DescribeMethod<&CoroutineLogger::Fire>("Fire"),
    };
    static const ClassInfo info = DescribeClass<CoroutineLogger>("Game", "CoroutineLogger", methods);
    return info;
}

// Receives the message that CoroutineLogger sends.
class MessageLogger : public VeltaEngine::QuenixBehaviour
{
    QUENIX_CLASS(MessageLogger, VeltaEngine::QuenixBehaviour);

public:
    void OnSampleMessage(const Quenix::String& text)
    {
        Report(*this, "MessageLogger"_qs, Quenix::String::Concat("SendMessage reached OnSampleMessage with '"_qs, text,
                                                                 "'"_qs));
    }
};

const Quenix::ClassInfo& MessageLogger::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {DescribeMethod<&MessageLogger::OnSampleMessage>("OnSampleMessage")};
    static const ClassInfo info = DescribeClass<MessageLogger>("Game", "MessageLogger", methods);
    return info;
}
} // namespace Game

void RegisterSampleBehaviours(Quenix::Image& image)
{
    image.AddClass(Game::LifecycleLogger::StaticClass());
    image.AddClass(Game::CoroutineLogger::StaticClass());
    image.AddClass(Game::MessageLogger::StaticClass());
}
