// Script classes that the behaviour tests bind to. Each appends what it receives to
// BehaviourTest::Received().
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/EnumeratorPromise.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/String.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"
#include "ScriptApi/VeltaEngine/Coroutine.h"
#include "ScriptApi/VeltaEngine/GameObject.h"
#include "ScriptApi/VeltaEngine/QuenixBehaviour.h"
#include "ScriptApi/VeltaEngine/ScriptableObject.h"
#include "ScriptApi/VeltaEngine/YieldInstruction.h"
#include "tests/Runtime/Quenix/BehaviourTestFixture.h"

namespace
{
void Note(const char* what)
{
    ReceivedByScripts().push_back(what);
}
} // namespace

using namespace Quenix::Literals;

namespace Game
{
// Notes every lifecycle message it receives.
class LifecycleProbe : public VeltaEngine::QuenixBehaviour
{
    QUENIX_CLASS(LifecycleProbe, VeltaEngine::QuenixBehaviour);

public:
    void Awake() { Note("Awake"); }
    void OnEnable() { Note("OnEnable"); }
    void Start() { Note("Start"); }
    void FixedUpdate() { Note("FixedUpdate"); }
    void Update() { Note("Update"); }
    void LateUpdate() { Note("LateUpdate"); }
    void OnDisable() { Note("OnDisable"); }
    void OnDestroy() { Note("OnDestroy"); }
};

const Quenix::ClassInfo& LifecycleProbe::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&LifecycleProbe::Awake>("Awake"),
        DescribeMethod<&LifecycleProbe::OnEnable>("OnEnable"),
        DescribeMethod<&LifecycleProbe::Start>("Start"),
        DescribeMethod<&LifecycleProbe::FixedUpdate>("FixedUpdate"),
        DescribeMethod<&LifecycleProbe::Update>("Update"),
        DescribeMethod<&LifecycleProbe::LateUpdate>("LateUpdate"),
        DescribeMethod<&LifecycleProbe::OnDisable>("OnDisable"),
        DescribeMethod<&LifecycleProbe::OnDestroy>("OnDestroy"),
    };
    static const ClassInfo info = DescribeClass<LifecycleProbe>("", "LifecycleProbe", methods);
    return info;
}

// Disables itself in Awake.
class SelfDisablingProbe : public LifecycleProbe
{
    QUENIX_CLASS(SelfDisablingProbe, LifecycleProbe);

public:
    void Awake()
    {
        Note("Awake");
        set_enabled(false);
    }
};

const Quenix::ClassInfo& SelfDisablingProbe::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {DescribeMethod<&SelfDisablingProbe::Awake>("Awake")};
    static const ClassInfo info = DescribeClass<SelfDisablingProbe>("", "SelfDisablingProbe", methods);
    return info;
}

// Throws from Awake.
class ThrowingAwakeProbe : public LifecycleProbe
{
    QUENIX_CLASS(ThrowingAwakeProbe, LifecycleProbe);

public:
    void Awake()
    {
        Note("Awake");
        Quenix::Throw<System::InvalidOperationException>("Awake failed"_qs);
    }
};

const Quenix::ClassInfo& ThrowingAwakeProbe::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {DescribeMethod<&ThrowingAwakeProbe::Awake>("Awake")};
    static const ClassInfo info = DescribeClass<ThrowingAwakeProbe>("", "ThrowingAwakeProbe", methods);
    return info;
}

// Only Start: joins no update manager.
class StartOnlyProbe : public VeltaEngine::QuenixBehaviour
{
    QUENIX_CLASS(StartOnlyProbe, VeltaEngine::QuenixBehaviour);

public:
    void Start() { Note("Start"); }
};

const Quenix::ClassInfo& StartOnlyProbe::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {DescribeMethod<&StartOnlyProbe::Start>("Start")};
    static const ClassInfo info = DescribeClass<StartOnlyProbe>("", "StartOnlyProbe", methods);
    return info;
}

// A Start coroutine through every kind of wait, noting each resumption beside Update and
// LateUpdate.
class CoroutineProbe : public VeltaEngine::QuenixBehaviour
{
    QUENIX_CLASS(CoroutineProbe, VeltaEngine::QuenixBehaviour);

public:
    void Update() { Note("Update"); }
    void LateUpdate() { Note("LateUpdate"); }
    Quenix::Enumerator Start()
    {
        Note("co:start");
        co_yield nullptr;
        Note("co:null");
        co_yield Quenix::New<VeltaEngine::WaitForSeconds>(0.1f);
        Note("co:seconds");
        co_yield Quenix::New<VeltaEngine::WaitForEndOfFrame>();
        Note("co:endOfFrame");
        co_yield Quenix::New<VeltaEngine::WaitForFixedUpdate>();
        Note("co:fixed");
        co_yield Inner();
        Note("co:nested");
    }
    Quenix::Enumerator Inner()
    {
        Note("inner:start");
        co_yield nullptr;
        Note("inner:end");
    }
    Quenix::Enumerator Forever()
    {
        for (;;)
        {
            Note("forever");
            co_yield nullptr;
        }
    }
    Quenix::Enumerator NeverYields()
    {
        Note("never-yields");
        co_return;
    }
    Quenix::Enumerator ThrowsLater()
    {
        Note("throws:before");
        co_yield nullptr;
        Quenix::Throw<System::InvalidOperationException>("step failed"_qs);
    }
    Quenix::Enumerator NaNWait()
    {
        co_yield Quenix::New<VeltaEngine::WaitForSeconds>(__builtin_nanf(""));
        Note("nan:resumed");
    }
    Quenix::Enumerator StopsItself()
    {
        Note("stops:before");
        StopAllCoroutines();
        co_yield nullptr;
        Note("stops:after");
    }
    void Plain() { Note("plain"); }
};

const Quenix::ClassInfo& CoroutineProbe::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&CoroutineProbe::Update>("Update"),
        DescribeMethod<&CoroutineProbe::LateUpdate>("LateUpdate"),
        DescribeMethod<&CoroutineProbe::Start>("Start"),
        DescribeMethod<&CoroutineProbe::Inner>("Inner"),
        DescribeMethod<&CoroutineProbe::Forever>("Forever"),
        DescribeMethod<&CoroutineProbe::NeverYields>("NeverYields"),
        DescribeMethod<&CoroutineProbe::ThrowsLater>("ThrowsLater"),
        DescribeMethod<&CoroutineProbe::NaNWait>("NaNWait"),
        DescribeMethod<&CoroutineProbe::StopsItself>("StopsItself"),
        DescribeMethod<&CoroutineProbe::Plain>("Plain"),
    };
    static const ClassInfo info = DescribeClass<CoroutineProbe>("", "CoroutineProbe", methods);
    return info;
}

// Invoke and messages by name.
class InvokeProbe : public VeltaEngine::QuenixBehaviour
{
    QUENIX_CLASS(InvokeProbe, VeltaEngine::QuenixBehaviour);

public:
    void Update() { Note("Update"); }
    void Fire() { Note("Fire"); }
    void Other() { Note("Other"); }
    void TakesFloat(float value) { Note(value == 3.0f ? "float:3" : "float:other"); }
    void TakesString(const Quenix::String&) { Note("string"); }
    void TakesTwo(std::int32_t, std::int32_t) { Note("two"); }
};

const Quenix::ClassInfo& InvokeProbe::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&InvokeProbe::Update>("Update"),
        DescribeMethod<&InvokeProbe::Fire>("Fire"),
        DescribeMethod<&InvokeProbe::Other>("Other"),
        DescribeMethod<&InvokeProbe::TakesFloat>("TakesFloat"),
        DescribeMethod<&InvokeProbe::TakesString>("TakesString"),
        DescribeMethod<&InvokeProbe::TakesTwo>("TakesTwo"),
    };
    static const ClassInfo info = DescribeClass<InvokeProbe>("", "InvokeProbe", methods);
    return info;
}

// An asset script whose Start is a coroutine and whose Update is plain.
class CoroutineStartAsset : public VeltaEngine::ScriptableObject
{
    QUENIX_CLASS(CoroutineStartAsset, VeltaEngine::ScriptableObject);

public:
    void Update() { Note("Update"); }
    Quenix::Enumerator Start()
    {
        Note("Start");
        co_yield nullptr;
    }
};

const Quenix::ClassInfo& CoroutineStartAsset::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&CoroutineStartAsset::Update>("Update"),
        DescribeMethod<&CoroutineStartAsset::Start>("Start"),
    };
    static const ClassInfo info = DescribeClass<CoroutineStartAsset>("", "CoroutineStartAsset", methods);
    return info;
}

// An asset script with a plain Start and an Update that wrongly takes a parameter.
class PlainStartAsset : public VeltaEngine::ScriptableObject
{
    QUENIX_CLASS(PlainStartAsset, VeltaEngine::ScriptableObject);

public:
    void Start() { Note("Start"); }
    void Update(std::int32_t) { Note("Update"); }
    Quenix::Enumerator LateUpdate() { co_return; }
};

const Quenix::ClassInfo& PlainStartAsset::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&PlainStartAsset::Start>("Start"),
        DescribeMethod<&PlainStartAsset::Update>("Update"),
        DescribeMethod<&PlainStartAsset::LateUpdate>("LateUpdate"),
    };
    static const ClassInfo info = DescribeClass<PlainStartAsset>("", "PlainStartAsset", methods);
    return info;
}

// Neither a behaviour nor an asset script.
class PlainObject : public Quenix::Object
{
    QUENIX_CLASS(PlainObject, Quenix::Object);
};

const Quenix::ClassInfo& PlainObject::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<PlainObject>("", "PlainObject");
    return info;
}
// Invokes Fire from its first Update, through the script API.
class InvokingProbe : public InvokeProbe
{
    QUENIX_CLASS(InvokingProbe, InvokeProbe);

public:
    void Update()
    {
        Note("Update");
        if (!invoked)
            Invoke("Fire"_qs, 0.0f);
        invoked = true;
    }
    bool invoked = false;
};

const Quenix::ClassInfo& InvokingProbe::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {DescribeMethod<&InvokingProbe::Update>("Update")};
    static const ClassInfo info = DescribeClass<InvokingProbe>("", "InvokingProbe", methods);
    return info;
}
// Destroys its own game object at once from Start, Update or a coroutine step.
class SelfDestroyingProbe : public VeltaEngine::QuenixBehaviour
{
    QUENIX_CLASS(SelfDestroyingProbe, VeltaEngine::QuenixBehaviour);

public:
    void Update()
    {
        Note("Update");
        DestroyImmediate(get_gameObject());
    }
    Quenix::Enumerator DestroyInStep()
    {
        Note("step");
        DestroyImmediate(get_gameObject());
        co_yield nullptr;
        Note("step:after");
    }
};

const Quenix::ClassInfo& SelfDestroyingProbe::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&SelfDestroyingProbe::Update>("Update"),
        DescribeMethod<&SelfDestroyingProbe::DestroyInStep>("DestroyInStep"),
    };
    static const ClassInfo info = DescribeClass<SelfDestroyingProbe>("", "SelfDestroyingProbe", methods);
    return info;
}

// Receivers of the test engine messages of EngineMessageTests.cpp.
class MessageProbe : public VeltaEngine::QuenixBehaviour
{
    QUENIX_CLASS(MessageProbe, VeltaEngine::QuenixBehaviour);

public:
    void OnTestNeedsEnabled() { Note("needs-enabled"); }
    void OnTestAnyState() { Note("any-state"); }
    void OnTestWithInt(std::int32_t value) { Note(value == 7 ? "int:7" : "int:other"); }
    void OnTestNoParameter(std::int32_t) { Note("no-parameter"); }
    Quenix::Enumerator OnTestCoroutine()
    {
        Note("coroutine:first");
        co_yield nullptr;
        Note("coroutine:second");
    }
};

const Quenix::ClassInfo& MessageProbe::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&MessageProbe::OnTestNeedsEnabled>("OnTestNeedsEnabled"),
        DescribeMethod<&MessageProbe::OnTestAnyState>("OnTestAnyState"),
        DescribeMethod<&MessageProbe::OnTestWithInt>("OnTestWithInt"),
        DescribeMethod<&MessageProbe::OnTestNoParameter>("OnTestNoParameter"),
        DescribeMethod<&MessageProbe::OnTestCoroutine>("OnTestCoroutine"),
    };
    static const ClassInfo info = DescribeClass<MessageProbe>("", "MessageProbe", methods);
    return info;
}
// Throws from every Update.
class ThrowingUpdateProbe : public VeltaEngine::QuenixBehaviour
{
    QUENIX_CLASS(ThrowingUpdateProbe, VeltaEngine::QuenixBehaviour);

public:
    void Update()
    {
        Note("ThrowingUpdate");
        Quenix::Throw<System::InvalidOperationException>("Update failed"_qs);
    }
};

const Quenix::ClassInfo& ThrowingUpdateProbe::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {DescribeMethod<&ThrowingUpdateProbe::Update>("Update")};
    static const ClassInfo info = DescribeClass<ThrowingUpdateProbe>("", "ThrowingUpdateProbe", methods);
    return info;
}
} // namespace Game

void RegisterDownloadTestScripts(Quenix::Image& image); // DownloadCoroutineTests.cpp
void RegisterCollisionTestScripts(Quenix::Image& image); // CollisionMessageTests.cpp
void RegisterPointerTestScripts(Quenix::Image& image);   // PointerMessageTests.cpp
void RegisterAudioFilterTestScripts(Quenix::Image& image); // AudioScriptCallbackTests.cpp
void RegisterMatchSceneTestScripts(Quenix::Image& image);  // MatchSceneTests.cpp
void RegisterEventDispatchTestScripts(Quenix::Image& image); // EventDispatchTests.cpp
void RegisterLayoutGroupTestScripts(Quenix::Image& image);   // LayoutGroupBaseTests.cpp
void RegisterImageFilterTestScripts(Quenix::Image& image);   // ImageFilterRegistrationTests.cpp

void RegisterBehaviourTestScripts()
{
    Quenix::Image& image = Quenix::RegisterImage("BehaviourTests.dll");
    if (image.FindClass("", "PlainObject") != nullptr)
        return;
    image.AddClass(Game::CoroutineStartAsset::StaticClass());
    image.AddClass(Game::LifecycleProbe::StaticClass());
    image.AddClass(Game::SelfDisablingProbe::StaticClass());
    image.AddClass(Game::ThrowingAwakeProbe::StaticClass());
    image.AddClass(Game::StartOnlyProbe::StaticClass());
    image.AddClass(Game::CoroutineProbe::StaticClass());
    image.AddClass(Game::InvokeProbe::StaticClass());
    image.AddClass(Game::InvokingProbe::StaticClass());
    image.AddClass(Game::MessageProbe::StaticClass());
    image.AddClass(Game::SelfDestroyingProbe::StaticClass());
    image.AddClass(Game::PlainStartAsset::StaticClass());
    image.AddClass(Game::PlainObject::StaticClass());
    image.AddClass(Game::ThrowingUpdateProbe::StaticClass());
    RegisterDownloadTestScripts(image);
    RegisterCollisionTestScripts(image);
    RegisterPointerTestScripts(image);
    RegisterAudioFilterTestScripts(image);
    RegisterMatchSceneTestScripts(image);
    RegisterEventDispatchTestScripts(image);
    RegisterLayoutGroupTestScripts(image);
    RegisterImageFilterTestScripts(image);
}
