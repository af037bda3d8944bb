#pragma once

namespace Quenix
{
class Image;
}

// Adds the behaviour, coroutine and yield-instruction classes to the engine's image.
void RegisterBehaviourScriptClasses(Quenix::Image& image);
