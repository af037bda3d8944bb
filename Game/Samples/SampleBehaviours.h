#pragma once

namespace Quenix
{
class Image;
}

// The sample content's behaviours that log what they receive: Game.LifecycleLogger (the
// lifecycle messages), Game.CoroutineLogger (WaitForSeconds, end-of-frame and Invoke
// resumptions) and Game.MessageLogger (a SendMessage receiver).
void RegisterSampleBehaviours(Quenix::Image& image);
