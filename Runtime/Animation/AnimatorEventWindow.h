#pragma once

#include <vector>

struct AnimationEvent;
struct AnimationEventRange;

// The events of a clip that one evaluation of an animator passed: the clip's events (sorted by
// time) that lie in the window's time range, walked once per loop pass the window covers,
// in firing order. Forward, an event fires when previous time < its time <= time; backward,
// when time <= its time < previous time. A window of no time fires nothing, nor a forward
// window of negative speed.
void CollectWindowEvents(const std::vector<AnimationEvent>& events, float duration, bool loops,
                         const AnimationEventRange& window, std::vector<const AnimationEvent*>& fired);
