#include "Runtime/Animation/AnimationStateMachineMixerPlayable.h"

#include "Runtime/Animation/AnimationClipPlayable.h"
#include "Runtime/Animation/AnimationPosePlayable.h"

AnimationPosePlayable* AnimationStateMachineMixerPlayable::GetPosePlayable() const
{
    return dynamic_cast<AnimationPosePlayable*>(GetInput(m_PosePort));
}

void AnimationStateMachineMixerPlayable::Reconnect(Playable* source, int port)
{
    if (source == nullptr || port >= GetInputCount())
        return;
    ConnectPlayables(source, this, 0, port);
    source->SetFlag(kFlagConnectionsChanged, false);
    SetFlag(kFlagConnectionsChanged, false);
}

void AnimationStateMachineMixerPlayable::CompleteTransition()
{
    if (GetInputCount() < 3)
        return;
    if (m_PosePort == 2)
    {
        Playable* current = GetInput(0);
        Playable* next = GetInput(1);
        DisconnectPlayableInput(this, 0);
        DisconnectPlayableInput(this, 1);
        Reconnect(next, 0);
        Reconnect(current, 1);
        // The former current state's leaves let go of their clips.
        if (current != nullptr)
            for (int i = 0; i + 1 < current->GetInputCount(); ++i)
            {
                current->SetInputWeight(i, 0.0f);
                if (auto* clip = dynamic_cast<AnimationClipPlayable*>(current->GetInput(i)))
                    clip->SetClip(nullptr);
            }
    }
    else
    {
        Playable* pose = GetInput(0);
        Playable* next = GetInput(1);
        Playable* interrupted = GetInput(2);
        for (int port = 0; port < 3; ++port)
            DisconnectPlayableInput(this, port);
        Reconnect(next, 0);
        Reconnect(interrupted, 1);
        Reconnect(pose, 2);
        m_PosePort = 2;
        if (auto* held = dynamic_cast<AnimationPosePlayable*>(pose))
            held->SetHeldFootIK(false);
    }
    SetInputWeight(1, 0.0f);
    SetInputWeight(2, 0.0f);
}

void AnimationStateMachineMixerPlayable::InterruptTransition(bool heldFootIK)
{
    if (GetInputCount() < 3)
        return;
    Playable* pose = GetInput(m_PosePort);
    if (auto* held = dynamic_cast<AnimationPosePlayable*>(pose))
        held->SetHeldFootIK(heldFootIK);
    Playable* current = GetInput(0);
    DisconnectPlayableInput(this, 0);
    DisconnectPlayableInput(this, m_PosePort);
    Reconnect(pose, 0);
    Reconnect(current, 2);
    m_PosePort = 0;
    SetInputWeight(2, 0.0f);
}

void AnimationStateMachineMixerPlayable::UpdateArrangement(bool interruptRequested, bool heldFootIK)
{
    if (interruptRequested && m_PosePort == 2)
        InterruptTransition(heldFootIK);
    else if (!interruptRequested && m_PosePort == 0)
        CompleteTransition();
}
