#include "Runtime/Animation/AnimationManager.h"

#include "Runtime/Player/TimeManager.h"

namespace
{
AnimationManager* g_Manager = nullptr;

void EmptyList(AnimationListNode& head)
{
    while (head.IsLinked())
        head.next->Unlink();
}
} // namespace

AnimationManager::~AnimationManager()
{
    EmptyList(m_FrameList);
    EmptyList(m_FixedList);
}

void AnimationManager::Update()
{
    const TimeManager* timeManager = GetTimeManagerInstance();
    const double time = timeManager != nullptr ? timeManager->ActiveTime().m_CurTime : 0.0;
    AnimationListNode& list =
        timeManager != nullptr && timeManager->IsInFixedStep() ? m_FixedList : m_FrameList;
    // Components joining or leaving lists during an update do not disturb the walk: the nodes
    // to visit are moved to a local list first.
    AnimationListNode local;
    while (list.IsLinked())
    {
        AnimationListNode* node = list.previous;
        node->Unlink();
        node->InsertAfter(local);
    }
    while (local.IsLinked())
    {
        AnimationListNode* node = local.previous;
        node->Unlink();
        node->InsertAfter(list);
        node->owner->UpdateAnimation(time);
    }
}

AnimationManager* GetAnimationManager()
{
    return g_Manager;
}

void CreateAnimationManager()
{
    if (g_Manager == nullptr)
        g_Manager = new AnimationManager();
}

void DestroyAnimationManager()
{
    delete g_Manager;
    g_Manager = nullptr;
}
