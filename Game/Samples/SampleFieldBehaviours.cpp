// Sample behaviours with serialized fields of every kind the scene format carries, logging what
// they were loaded with.
#include "Game/Samples/SampleFieldBehaviours.h"

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/FormatArg.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/List.h"
#include "Platform/Quenix/String.h"
#include "ScriptApi/VeltaEngine/Debug.h"
#include "ScriptApi/VeltaEngine/GameObject.h"
#include "ScriptApi/VeltaEngine/QuenixBehaviour.h"
#include "ScriptApi/VeltaEngine/Vector3.h"

using namespace Quenix::Literals;

namespace Game
{
namespace
{
void Report(VeltaEngine::QuenixBehaviour& behaviour, const Quenix::String& className,
            const Quenix::String& what)
{
    VeltaEngine::Debug::Log(Quenix::String::Concat(className, " on '"_qs, behaviour.get_name(),
                                                   Quenix::String::Concat("': "_qs, what)));
}

Quenix::String NameOf(const Quenix::Ref<VeltaEngine::GameObject>& gameObject)
{
    return gameObject ? gameObject->get_name() : "none"_qs;
}
} // namespace

// A nested serializable class of FieldLogger.
class PitchSettings : public Quenix::Object
{
    QUENIX_CLASS(PitchSettings, Quenix::Object);

public:
    Quenix::String kind;
    float spin = 0.0f;
};

const Quenix::ClassInfo& PitchSettings::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {DescribeField(&PitchSettings::kind, "kind"),
                                       DescribeField(&PitchSettings::spin, "spin")};
    static const ClassInfo info =
        DescribeClass<PitchSettings>("Game", "PitchSettings", fields, Flags(kClassSerializable));
    return info;
}

// Logs its loaded fields at Start, then instantiates the prefab and destroys the copy later.
class FieldLogger : public VeltaEngine::QuenixBehaviour
{
    QUENIX_CLASS(FieldLogger, VeltaEngine::QuenixBehaviour);

public:
    void Start()
    {
        Log(Quenix::String::Format(
            "innings {0}, pitchSpeed {1}, team '{2}', homePlate ({3}, {4}, {5})"_qs, innings,
            pitchSpeed, team, homePlate.x, homePlate.y, homePlate.z));
        Quenix::String runs = ""_qs;
        for (std::int32_t i = 0; runsPerInning && i < runsPerInning.Length(); ++i)
            runs = Quenix::String::Concat(runs, i == 0 ? ""_qs : " "_qs,
                                          Quenix::String::Format("{0}"_qs, runsPerInning[i]));
        Quenix::String names = ""_qs;
        for (std::int32_t i = 0; lineup && i < lineup.Count(); ++i)
            names = Quenix::String::Concat(names, i == 0 ? ""_qs : ", "_qs, lineup[i]);
        Log(Quenix::String::Format("runsPerInning [{0}], lineup [{1}]"_qs, runs, names));
        if (pitch)
            Log(Quenix::String::Format(
                "pitch '{0}' with spin {1}, mound '{2}', ballPrefab '{3}'"_qs, pitch->kind,
                pitch->spin, NameOf(mound), NameOf(ballPrefab)));
        if (!ballPrefab)
            return;
        Quenix::Ref<VeltaEngine::Object> copy =
            VeltaEngine::Object::Instantiate(Quenix::Ref<VeltaEngine::Object>(ballPrefab.Get()));
        Log(Quenix::String::Concat("instantiated '"_qs, copy ? copy->get_name() : "nothing"_qs,
                                   "'"_qs));
        if (copy)
            VeltaEngine::Object::Destroy(copy, 1.0f);
    }

private:
    void Log(const Quenix::String& what) { Report(*this, "FieldLogger"_qs, what); }

public:
    std::int32_t innings = 0;
    float pitchSpeed = 0.0f;
    Quenix::String team;
    VeltaEngine::Vector3 homePlate;
    Quenix::Array<std::int32_t> runsPerInning;
    Quenix::List<Quenix::String> lineup;
    Quenix::Ref<PitchSettings> pitch;
    Quenix::Ref<VeltaEngine::GameObject> mound;
    Quenix::Ref<VeltaEngine::GameObject> ballPrefab;
};

const Quenix::ClassInfo& FieldLogger::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&FieldLogger::innings, "innings"),
        DescribeField(&FieldLogger::pitchSpeed, "pitchSpeed"),
        DescribeField(&FieldLogger::team, "team"),
        DescribeField(&FieldLogger::homePlate, "homePlate"),
        DescribeField(&FieldLogger::runsPerInning, "runsPerInning"),
        DescribeField(&FieldLogger::lineup, "lineup"),
        DescribeField(&FieldLogger::pitch, "pitch"),
        DescribeField(&FieldLogger::mound, "mound"),
        DescribeField(&FieldLogger::ballPrefab, "ballPrefab"),
    };
    static const MethodInfo methods[] = {DescribeMethod<&FieldLogger::Start>("Start")};
    static const ClassInfo info =
        DescribeClass<FieldLogger>("Game", "FieldLogger", fields, methods);
    return info;
}

// On the prefab: its copy logs the fields it kept, and its going.
class PrefabLogger : public VeltaEngine::QuenixBehaviour
{
    QUENIX_CLASS(PrefabLogger, VeltaEngine::QuenixBehaviour);

public:
    void Start()
    {
        Log(Quenix::String::Format("Start with label '{0}' and number {1}"_qs, label, number));
    }
    void OnDisable() { Log("OnDisable"_qs); }
    void OnDestroy() { Log("OnDestroy"_qs); }

private:
    void Log(const Quenix::String& what) { Report(*this, "PrefabLogger"_qs, what); }

public:
    Quenix::String label;
    std::int32_t number = 0;
};

const Quenix::ClassInfo& PrefabLogger::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {DescribeField(&PrefabLogger::label, "label"),
                                       DescribeField(&PrefabLogger::number, "number")};
    static const MethodInfo methods[] = {
        DescribeMethod<&PrefabLogger::Start>("Start"),
        DescribeMethod<&PrefabLogger::OnDisable>("OnDisable"),
        DescribeMethod<&PrefabLogger::OnDestroy>("OnDestroy"),
    };
    static const ClassInfo info =
        DescribeClass<PrefabLogger>("Game", "PrefabLogger", fields, methods);
    return info;
}
} // namespace Game

void RegisterSampleFieldBehaviours(Quenix::Image& image)
{
    image.AddClass(Game::PitchSettings::StaticClass());
    image.AddClass(Game::FieldLogger::StaticClass());
    image.AddClass(Game::PrefabLogger::StaticClass());
}
