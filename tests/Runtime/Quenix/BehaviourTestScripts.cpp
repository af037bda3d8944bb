// Script classes that the behaviour tests bind to. Each appends what it receives to
// BehaviourTest::Received().
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/EnumeratorPromise.h"
#include "Platform/Quenix/Image.h"
#include "ScriptApi/VeltaEngine/ScriptableObject.h"
#include "tests/Runtime/Quenix/BehaviourTestFixture.h"

namespace
{
void Note(const char* what)
{
    struct Access : BehaviourTest
    {
        static std::vector<std::string>& List() { return Received(); }
    };
    Access::List().push_back(what);
}
} // namespace

namespace Game
{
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
} // namespace Game

void RegisterBehaviourTestScripts()
{
    Quenix::Image& image = Quenix::RegisterImage("BehaviourTests.dll");
    if (image.FindClass("", "PlainObject") != nullptr)
        return;
    image.AddClass(Game::CoroutineStartAsset::StaticClass());
    image.AddClass(Game::PlainStartAsset::StaticClass());
    image.AddClass(Game::PlainObject::StaticClass());
}
