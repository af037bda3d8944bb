#pragma once

#include "ScriptApi/VeltaEngine/Behaviour.h"

namespace VeltaEngine
{
// The script-side handle of the ears of the scene: the engine's listener mixes what it hears
// from where its game object stands.
class AudioListener : public Behaviour
{
    QUENIX_CLASS(AudioListener, Behaviour);

public:
    AudioListener() = default;
};
} // namespace VeltaEngine
