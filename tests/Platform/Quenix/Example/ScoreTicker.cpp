#include "ScoreTicker.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/EnumeratorPromise.h"
#include "Platform/Quenix/FormatArg.h"
#include "Platform/Quenix/ListImpl.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"

namespace Game
{
using Quenix::Ref;
using Quenix::String;
using namespace Quenix::Literals;

Ref<ScoreTicker> ScoreTicker::Create(const String& label, std::int32_t target)
{
    if (target < 0)
        Quenix::Throw<System::ArgumentOutOfRangeException>("target"_qs, "The target cannot be negative."_qs);
    Ref<ScoreTicker> ticker = Quenix::New<ScoreTicker>();
    ticker->label = label;
    ticker->target = target;
    ticker->history = Quenix::List<std::int32_t>::New();
    return ticker;
}

String ScoreTicker::get_Text()
{
    return String::Format("{0}: {1,4} / {2} ({3})"_qs, label, shown, target, state);
}

void ScoreTicker::Add(std::int32_t points)
{
    target += points;
    history.Add(points);
}

Quenix::Enumerator ScoreTicker::CountUp(std::int32_t step)
{
    state = TickerState::Running;
    while (shown < target)
    {
        shown = shown + step < target ? shown + step : target;
        changed.Raise(shown);
        co_yield nullptr; // next frame
    }
    state = TickerState::Finished;
}

const Quenix::ClassInfo& QuenixDescribeEnum(TickerState)
{
    static const Quenix::EnumValueInfo values[] = {{"Idle", 0}, {"Running", 1}, {"Finished", 2}};
    static const Quenix::ClassInfo info = Quenix::DescribeEnum<TickerState>("", "TickerState", values);
    return info;
}

const Quenix::ClassInfo& ScoreTicker::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&ScoreTicker::changed, "changed", kFieldPublic),
        DescribeField(&ScoreTicker::label, "label", kFieldPrivate | kSerializeField),
        DescribeField(&ScoreTicker::shown, "shown", kFieldPrivate),
        DescribeField(&ScoreTicker::target, "target", kFieldPrivate | kSerializeField),
        DescribeField(&ScoreTicker::state, "state", kFieldPrivate),
        DescribeField(&ScoreTicker::history, "history", kFieldPrivate),
        DescribeField(&ScoreTicker::rival, "rival", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&ScoreTicker::Create>("Create"),
        DescribeMethod<&ScoreTicker::get_Text>("get_Text"),
        DescribeMethod<&ScoreTicker::get_State>("get_State"),
        DescribeMethod<&ScoreTicker::Add>("Add"),
        DescribeMethod<&ScoreTicker::CountUp>("CountUp"),
    };
    static const ClassInfo info = DescribeClass<ScoreTicker>("", "ScoreTicker", fields, methods);
    return info;
}
} // namespace Game
