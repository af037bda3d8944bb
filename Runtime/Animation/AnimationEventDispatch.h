#pragma once

struct AnimationEvent;
class AnimationState;
class Behaviour;

// Calls the event's function on every script component of the behaviour's game object that
// has a method of that name; false when the game object is not active in the hierarchy.
bool FireEvent(AnimationEvent& event, Behaviour& behaviour, AnimationState* state,
               const void* animatorStateInfo, const void* animatorClipInfo);
