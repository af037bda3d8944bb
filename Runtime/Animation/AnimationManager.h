#pragma once

#include "Runtime/Animation/Animation.h"

// The legacy components to update: one list for the frame sequence, one for the fixed steps.
class AnimationManager
{
public:
    AnimationManager() = default;
    ~AnimationManager();
    AnimationManager(const AnimationManager&) = delete;
    AnimationManager& operator=(const AnimationManager&) = delete;

    AnimationListNode& FrameList() { return m_FrameList; }
    AnimationListNode& FixedList() { return m_FixedList; }

    // Updates the components of the fixed list during a fixed step, else of the frame list,
    // in the order in which they joined.
    void Update();

private:
    AnimationListNode m_FrameList;
    AnimationListNode m_FixedList;
};

// Made by the Animation class start-up, freed by its shut-down; null in between.
AnimationManager* GetAnimationManager();
void CreateAnimationManager();
void DestroyAnimationManager();
