#pragma once

#include "Runtime/Animation/AnimationMixerPlayable.h"

class AnimationPosePlayable;

// The mixer of one state machine: the current state's mixer, the next state's mixer and a pose
// playable that holds the blend while a transition is interrupted. Normally the pose playable
// sits at port 2; while interrupted it sits at port 0, the current state's mixer at port 2.
class AnimationStateMachineMixerPlayable : public AnimationMixerPlayable
{
public:
    // The state mixer of a side (0 the current state, 1 the next one).
    Playable* GetStateMixer(int side) const { return GetInput(side ^ 1); }
    AnimationPosePlayable* GetPosePlayable() const;
    int GetPosePort() const { return m_PosePort; }

    void CompleteTransition();
    void InterruptTransition(bool heldFootIK);
    void UpdateArrangement(bool interruptRequested, bool heldFootIK);

private:
    // Connects source at port with no rebind requested on either end.
    void Reconnect(Playable* source, int port);

    int m_PosePort = 2;
};
