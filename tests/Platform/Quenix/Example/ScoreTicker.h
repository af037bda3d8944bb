#pragma once

// A script class written the way game code is written on Quenix: the header includes only its
// parent's header and QuenixFwd.h, and declares members with the names the design gives them.
#include "Platform/Quenix/Delegate.h"
#include "Platform/Quenix/Enumerator.h"
#include "Platform/Quenix/List.h"
#include "Platform/Quenix/QuenixFwd.h"

namespace Game
{
enum class TickerState : std::int32_t
{
    Idle = 0,
    Running = 1,
    Finished = 2,
};
QUENIX_ENUM(TickerState);

class ScoreTicker : public Quenix::Object
{
    QUENIX_CLASS(ScoreTicker, Quenix::Object);

public:
    static Quenix::Ref<ScoreTicker> Create(const Quenix::String& label, std::int32_t target);

    Quenix::String get_Text();
    TickerState get_State() const { return state; }
    void Add(std::int32_t points);
    Quenix::Enumerator CountUp(std::int32_t step);

    Quenix::Event<void(std::int32_t)> changed;

private:
    Quenix::String label;
    std::int32_t shown = 0;
    std::int32_t target = 0;
    TickerState state = TickerState::Idle;
    Quenix::List<std::int32_t> history;
    Quenix::Ref<ScoreTicker> rival; // followed by the collector: listed in the description
};
} // namespace Game
