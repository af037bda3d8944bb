#pragma once

#include "Platform/Quenix/Object.h"
#include "ScriptApi/VeltaEngine/Experimental/Director/PlayableHandle.h"
#include "ScriptApi/VeltaEngine/Quaternion.h"
#include "ScriptApi/VeltaEngine/Vector3.h"

namespace VeltaEngine::Experimental::Director
{
// A graph node that moves and turns what it passes on.
class AnimationOffsetPlayable : public Quenix::Object
{
    QUENIX_CLASS(AnimationOffsetPlayable, Quenix::Object);

public:
    AnimationOffsetPlayable() = default;

    Vector3 get_position() { return GetPosition(handle); }
    void set_position(Vector3 value) { SetPosition(handle, value); }
    Quaternion get_rotation() { return GetRotation(handle); }
    void set_rotation(Quaternion value) { SetRotation(handle, value); }

    static Vector3 GetPosition(PlayableHandle& handle);
    static void SetPosition(PlayableHandle& handle, Vector3 value);
    static Quaternion GetRotation(PlayableHandle& handle);
    static void SetRotation(PlayableHandle& handle, Quaternion value);

    PlayableHandle handle;
};
} // namespace VeltaEngine::Experimental::Director
