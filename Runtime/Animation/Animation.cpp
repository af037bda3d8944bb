#include "Runtime/Animation/Animation.h"

#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Animation/AnimationBindingCache.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/AnimationStateNetworkProvider.h"
#include "Runtime/Animation/RendererVisibility.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/FieldRenameRegistry.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Serialization/CopySerialized.h"

#include <algorithm>
#include <cstring>
#include <limits>

TypeRecord Animation::s_TypeRecord;

namespace
{
constexpr std::int32_t kNoFirstFrame = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kNoLastFrame = std::numeric_limits<std::int32_t>::max();

double CurrentTime()
{
    const TimeManager* time = GetTimeManagerInstance();
    return time != nullptr ? time->ActiveTime().m_CurTime : 0.0;
}

// Descending byte order; of two names where one begins the other, the longer comes first.
bool NameBefore(const std::string& a, const std::string& b)
{
    const std::size_t common = std::min(a.size(), b.size());
    const int order = std::memcmp(a.data(), b.data(), common);
    if (order != 0)
        return order > 0;
    return a.size() > b.size();
}

void ReportNotFound(const std::string& name)
{
    ErrorString(FormatString("The animation state %s could not be played because it couldn't be "
                             "found!\nPlease attach an animation clip with the name '%s' or call "
                             "this function only for existing animations.",
                             name.c_str(), name.c_str()));
}

void ReportNotAttached(const AnimationState& state)
{
    ErrorString(FormatString("The animation state %s could not be played because it is not "
                             "attached to the animation component!\nYou have to provide an "
                             "animation state that is attached to the same animation component.",
                             state.GetName().c_str()));
}

constexpr int kFixedStepAnimationSlot = 39;
constexpr int kFrameAnimationSlot = 61;

void UpdateAnimationsWhilePlaying()
{
    if (!IsWorldPlayingThisFrame())
        return;
    if (AnimationManager* manager = GetAnimationManager())
        manager->Update();
}

void OnClipChanged(AnimationClip& clip, bool goingAway)
{
    AnimationStateLink& head = clip.GetStateList();
    // Bounded by the states that exist: each step moves to a distinct linked state.
    for (AnimationStateLink* link = head.next; link != &head;)
    {
        AnimationStateLink* next = link->next;
        if (goingAway)
            link->owner->ClipGoingAway();
        else
            link->owner->ClipChanged();
        link = next;
    }
}
} // namespace

Animation::Animation(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Visibility(std::make_unique<RendererVisibility>(&OnRendererEvent, this))
{
    m_ManagerNode.owner = this;
}

Animation::~Animation()
{
    DropRendererListeners();
    ClearBoundCurves();
    DeleteStates();
    m_ManagerNode.Unlink();
}

void Animation::InitializeClass()
{
    AnimationClip::SetClipChangeHook(&OnClipChanged);
    CreateAnimationManager();
    CreateAnimationStateNetworkProvider();
    AnimationBindingCache::Create();
    PlayerLoopSlotTable[kFixedStepAnimationSlot] = &UpdateAnimationsWhilePlaying;
    PlayerLoopSlotTable[kFrameAnimationSlot] = &UpdateAnimationsWhilePlaying;
    RegisterRenamedField("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
    RegisterRenamedField("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
}

void Animation::CleanupClass()
{
    AnimationClip::SetClipChangeHook(nullptr);
    PlayerLoopSlotTable[kFixedStepAnimationSlot] = nullptr;
    PlayerLoopSlotTable[kFrameAnimationSlot] = nullptr;
    DestroyAnimationManager();
    DestroyAnimationStateNetworkProvider();
    AnimationBindingCache::Destroy();
    CleanupAnimationBindingCache();
}

void Animation::ReleaseBeforeDestroy()
{
    DeleteStates();
    m_ManagerNode.Unlink();
    for (std::int32_t id : m_OwnedClips)
        DeleteObjectByInstanceId(id);
    m_OwnedClips.clear();
    Behaviour::ReleaseBeforeDestroy();
}

void Animation::ActivateAfterLoad(std::int32_t awakeMode)
{
    Behaviour::ActivateAfterLoad(awakeMode);
    DropRendererListeners();
    if (m_CullingType == 1 && !m_States.empty())
        RebuildCullingRenderers();
    GameObject* gameObject = GetGameObject();
    if ((awakeMode & (0x1 | 0x4 | 0x8)) != 0 && m_PlayAutomatically && gameObject != nullptr &&
        gameObject->IsActiveInHierarchy() && IsWorldPlaying())
        PlayDefault(kPlayModeAllLayers);
}

void Animation::Deactivate(std::int32_t kind)
{
    Stop();
    ClearBoundCurves();
    Behaviour::Deactivate(kind);
}

void Animation::ClearBoundCurves()
{
    m_BoundCurves.clear();
    m_Dirty |= 1;
}

void Animation::DeleteStates()
{
    for (AnimationState* state : m_States)
        delete state;
    m_States.clear();
    m_Queue.clear();
    m_ActiveCount = 0;
}

template <class TransferFunction>
void Animation::TransferFields(TransferFunction& transfer)
{
    transfer.SetClassVersion(kClassVersion);
    transfer.Transfer(m_Animation, "m_Animation");
    transfer.Transfer(m_Animations, "m_Animations");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically");
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
    transfer.Align();
    if constexpr (TransferFunction::IsSafeRead())
    {
        if (transfer.VersionAtMost(2))
        {
            bool onlyIfVisible = false;
            transfer.Transfer(onlyIfVisible, "m_AnimateOnlyIfVisible");
            m_CullingType = onlyIfVisible ? 1 : 0;
        }
        else
            transfer.Transfer(m_CullingType, "m_CullingType");
    }
    else
        transfer.Transfer(m_CullingType, "m_CullingType");
    if constexpr (TransferFunction::IsReading())
    {
        if (m_CullingType == 2 || m_CullingType == 3)
            m_CullingType = 1;
    }
}

DEFINE_FIELD_TRANSFERS(Animation, Behaviour, TransferFields)

bool Animation::CheckLegacyClip(AnimationClip* clip) const
{
    if (clip == nullptr)
        return false;
    if (clip->IsLegacy())
        return true;
    VELTA_LOG_ENTRY(FormatString("The AnimationClip '%s' used by the Animation component '%s' must "
                                 "be marked as Legacy.",
                                 clip->GetName(), GetName()),
                    kLogFlagWarning, clip->GetInstanceID());
    return false;
}

AnimationState* Animation::NewState(const char* name, AnimationClip* clip, bool isClone)
{
    AnimationState* state = new AnimationState();
    const std::int32_t wrapMode = clip->GetWrapMode() != 0 ? clip->GetWrapMode() : m_WrapMode;
    state->Init(name, clip, wrapMode, isClone, CurrentTime());
    return state;
}

void Animation::BuildAnimationStates()
{
    if (!m_States.empty() || m_Animations.empty())
        return;
    m_States.reserve(m_Animations.size());
    for (const PPtr<AnimationClip>& reference : m_Animations)
    {
        AnimationClip* clip = reference.Get();
        if (!CheckLegacyClip(clip))
            continue;
        m_States.push_back(NewState(clip->GetName(), clip, false));
    }
    if (m_CullingType == 1)
        RebuildCullingRenderers();
    m_Dirty |= 1;
    AddToManager();
}

std::size_t Animation::GetStateCount()
{
    BuildAnimationStates();
    return m_States.size();
}

AnimationState* Animation::GetStateAtIndex(std::size_t index)
{
    BuildAnimationStates();
    return index < m_States.size() ? m_States[index] : nullptr;
}

void Animation::SetClip(AnimationClip* clip)
{
    m_Animation = PPtr<AnimationClip>(clip);
}

AnimationState* Animation::GetState(const std::string& name)
{
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (state->GetName() == name)
            return state;
    return nullptr;
}

AnimationState* Animation::FindStateWithClip(const AnimationClip* clip)
{
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (state->GetClip() == clip)
            return state;
    return nullptr;
}

bool Animation::ContainsState(const AnimationState* state) const
{
    return std::find(m_States.begin(), m_States.end(), state) != m_States.end();
}

bool Animation::Play(const std::string& name, std::int32_t playMode)
{
    if (playMode == kPlayModeQueued)
        QueueCrossFadeByName(name, 0, 0, kPlayModeSameLayer);
    else
        CrossFadeByName(name, playMode, 0);
    return true;
}

bool Animation::PlayDefault(std::int32_t playMode)
{
    AnimationClip* clip = m_Animation.Get();
    if (clip == nullptr)
        return false;
    AnimationState* state = FindStateWithClip(clip);
    if (state == nullptr)
    {
        VELTA_LOG_ENTRY("Default clip could not be found in attached animations list.", 0,
                        GetInstanceID());
        return false;
    }
    PlayState(*state, playMode);
    return true;
}

void Animation::PlayState(AnimationState& state, std::int32_t playMode)
{
    if (playMode == kPlayModeQueued)
        QueueCrossFade(state, 0, kPlayModeSameLayer, 0);
    else
        CrossFade(state, playMode, true, 0);
}

void Animation::CrossFadeByName(const std::string& name, std::int32_t playMode, float fadeLength)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        ReportNotFound(name);
        return;
    }
    CrossFade(*state, playMode, true, fadeLength);
}

void Animation::QueueCrossFadeByName(const std::string& name, float fadeLength,
                                     std::int32_t queueMode, std::int32_t playMode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        ReportNotFound(name);
        return;
    }
    QueueCrossFade(*state, queueMode, playMode, fadeLength);
}

void Animation::CrossFade(AnimationState& target, std::int32_t playMode, bool clearQueued,
                          float fadeLength)
{
    const bool allLayers = playMode == kPlayModeAllLayers;
    bool found = false;
    for (AnimationState* state : m_States)
    {
        if (!allLayers && state->GetLayer() != target.GetLayer())
            continue;
        if (state == &target)
        {
            found = true;
            if (!state->IsEnabled())
                state->SetLastUpdateTime(CurrentTime());
            state->SetFlag(AnimationState::kEnabled, true);
            if (fadeLength > 0.001f)
                state->FadeTo(false, 1, fadeLength);
            else
            {
                state->SetWeight(1);
                state->SetFlag(AnimationState::kFading | AnimationState::kStopWhenFaded |
                                   AnimationState::kAutoFadeOutStarted,
                               false);
            }
            state->SetFadeLength(fadeLength);
        }
        else if (fadeLength > 0.001f)
            state->FadeTo(true, 0, fadeLength);
        else
        {
            state->Stop();
            state->SetWeight(0);
        }
    }
    if (clearQueued)
    {
        for (std::size_t i = 0; i < m_Queue.size();)
        {
            AnimationState* clone = m_Queue[i].state;
            if (allLayers || clone->GetLayer() == target.GetLayer())
            {
                clone->Stop();
                clone->SetFlag(AnimationState::kQueued | AnimationState::kDestroyOnUpdate, true);
                m_Queue.erase(m_Queue.begin() + std::ptrdiff_t(i));
            }
            else
                ++i;
        }
    }
    if (!found)
        ReportNotAttached(target);
}

AnimationState* Animation::QueueCrossFade(AnimationState& state, std::int32_t queueMode,
                                          std::int32_t playMode, float fadeLength)
{
    AnimationState* clone = CloneAnimationState(state);
    if (clone == nullptr)
    {
        ReportNotAttached(state);
        return nullptr;
    }
    clone->SetFlag(AnimationState::kQueued, true);
    if (queueMode != 0)
        CrossFade(*clone, playMode, true, fadeLength);
    else
        m_Queue.push_back({playMode, 0, fadeLength, clone});
    return clone;
}

AnimationState* Animation::CloneAnimationState(AnimationState& source)
{
    BuildAnimationStates();
    if (!ContainsState(&source))
        return nullptr;
    AnimationState* clone = new AnimationState();
    const std::string name = source.GetName() + " - Queued Clone";
    clone->Init(name.c_str(), source.GetClip(), source.GetWrapMode(), true, CurrentTime());
    clone->SetParentName(source.GetName());
    clone->SetLayer(source.GetLayer());
    clone->SetCurves(source.GetCurves(), false);
    clone->TakeDirtyBits();
    m_States.push_back(clone);
    m_Dirty |= 2;
    return clone;
}

void Animation::Stop()
{
    for (AnimationState* state : m_States)
        state->Stop();
    m_Queue.clear();
}

void Animation::RewindAll()
{
    for (AnimationState* state : m_States)
        state->SetTime(0);
}

void Animation::RewindName(const std::string& name)
{
    if (m_States.empty())
        return;
    if (AnimationState* state = GetState(name))
        state->SetTime(0);
}

void Animation::Sample()
{
    bool needed = false;
    for (AnimationState* state : m_States)
    {
        m_Dirty |= state->TakeDirtyBits();
        if (state->GetClip() != nullptr && state->IsEnabled() && state->GetWeight() > 0.0001f)
            needed = true;
    }
    if (needed)
        SampleInternal();
}

bool Animation::IsPlaying() const
{
    for (const AnimationState* state : m_States)
        if (state->IsEnabled())
            return true;
    return false;
}

bool Animation::IsPlayingName(const std::string& name)
{
    AnimationState* named = GetState(name);
    if (named != nullptr && named->IsEnabled())
        return true;
    for (const AnimationState* state : m_States)
        if (state->IsEnabled() && state->HasFlag(AnimationState::kIsClone) &&
            state->GetParentName() == name)
            return true;
    return false;
}

void Animation::SetWrapMode(std::int32_t mode)
{
    m_WrapMode = mode;
    for (AnimationState* state : m_States)
        state->SetWrapMode(mode);
}

void Animation::SetCullingType(std::int32_t type)
{
    if (type == 2 || type == 3)
        type = 1;
    if (m_CullingType == 0)
        RemoveFromManager();
    else if (m_CullingType == 1)
        DropRendererListeners();
    m_CullingType = type;
    if (type == 1 && !m_States.empty())
        RebuildCullingRenderers();
    if (type == 0 && !m_ManagerNode.IsLinked())
        AddToManager();
}

const std::vector<Renderer*>& Animation::GetCullingRenderers() const
{
    return m_Visibility->Renderers();
}

void Animation::DropRendererListeners()
{
    m_Visibility->Drop();
}

void Animation::RebuildCullingRenderers()
{
    GameObject* gameObject = GetGameObject();
    Transform* root = gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
    if (root == nullptr)
    {
        m_Visibility->Drop();
        return;
    }
    m_Visibility->Track(*root);
    RecomputeVisibility();
}

void Animation::OnRendererEvent(void* userData, Object* renderer, int event)
{
    auto& animation = *static_cast<Animation*>(userData);
    if (const std::optional<bool> visible = animation.m_Visibility->VisibilityAfter(renderer, event))
        animation.SetVisible(*visible);
}

void Animation::RecomputeVisibility()
{
    SetVisible(m_Visibility->AnyVisible());
}

void Animation::SetVisible(bool visible)
{
    m_Visible = visible;
    if (!IsWorldPlaying())
        return;
    const bool wasLinked = m_ManagerNode.IsLinked();
    AddToManager();
    if (!wasLinked && m_ManagerNode.IsLinked())
        UpdateAnimation(CurrentTime());
}

void Animation::AddToManager()
{
    m_ManagerNode.Unlink();
    AnimationManager* manager = GetAnimationManager();
    GameObject* gameObject = GetGameObject();
    if (manager == nullptr || gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    AnimationListNode* list = &manager->FrameList();
    if (IsWorldPlaying())
    {
        if (!GetEnabled() || !(m_Visible || m_CullingType == 0) || m_States.empty())
            return;
        if (m_AnimatePhysics)
            list = &manager->FixedList();
    }
    m_ManagerNode.InsertAfter(*list);
}

void Animation::RemoveFromManager()
{
    m_ManagerNode.Unlink();
}

void Animation::AddClip(AnimationClip* clip, const std::string& newName, std::int32_t firstFrame,
                        std::int32_t lastFrame, bool addLoopFrame)
{
    if (!CheckLegacyClip(clip))
        return;
    const bool subRange = firstFrame != kNoFirstFrame || lastFrame != kNoLastFrame || addLoopFrame;
    AnimationClip* used = clip;
    if (subRange || newName != clip->GetName())
    {
        used = static_cast<AnimationClip*>(
            ProduceObject(AnimationClip::s_TypeRecord, 0, AllocationLabel(), kCreateObjectDefault));
        CopySerialized(*clip, *used);
        used->SetName(newName.c_str());
        if (subRange)
        {
            used->ClearCurves();
            const float rate = clip->GetSampleRate();
            AnimationClip::CopyCurvesInRange(*clip, *used, addLoopFrame, float(firstFrame) / rate,
                                             float(lastFrame) / rate);
            used->ClipWasModified();
        }
        m_OwnedClips.push_back(used->GetInstanceID());
    }
    bool replaced = false;
    for (PPtr<AnimationClip>& entry : m_Animations)
    {
        AnimationClip* existing = entry.Get();
        if (existing != nullptr && newName == existing->GetName())
        {
            entry = PPtr<AnimationClip>(used);
            replaced = true;
            break;
        }
    }
    if (!replaced)
        m_Animations.push_back(PPtr<AnimationClip>(used));
    if (m_States.empty())
        return;
    m_Dirty |= 1;
    for (auto it = m_States.begin(); it != m_States.end(); ++it)
    {
        if ((*it)->GetName() == newName)
        {
            AnimationState* removed = *it;
            m_States.erase(it);
            m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(),
                                         [removed](const QueuedAnimation& queued) {
                                             return queued.state == removed;
                                         }),
                          m_Queue.end());
            delete removed;
            break;
        }
    }
    m_States.push_back(NewState(newName.c_str(), used, false));
    m_ActiveCount = 0;
}

void Animation::SortStates()
{
    std::stable_sort(m_States.begin(), m_States.end(),
                     [](const AnimationState* a, const AnimationState* b) {
                         if (a->GetLayer() != b->GetLayer())
                             return a->GetLayer() > b->GetLayer();
                         return NameBefore(a->GetName(), b->GetName());
                     });
    m_Dirty &= ~2u;
    m_ActiveCount = 0;
}

void Animation::ComputeRemainingTimes(std::int32_t layer, float& remainingAll,
                                      float& remainingLayer) const
{
    remainingAll = 0;
    remainingLayer = 0;
    for (const AnimationState* state : m_States)
    {
        if (!state->IsEnabled())
            continue;
        const std::int32_t mode = state->GetWrapMode();
        const float remaining = (mode == kWrapModeUnset || mode == kWrapModeClampStop)
                                    ? float(state->GetRange().second - state->GetTime())
                                    : std::numeric_limits<float>::infinity();
        remainingAll = std::max(remainingAll, remaining);
        if (state->GetLayer() == layer)
            remainingLayer = std::max(remainingLayer, remaining);
    }
}

bool Animation::ProcessQueue()
{
    bool sampleNeeded = false;
    float remainingAll = -1;
    float remainingLayer = -1;
    std::int32_t remainingLayerOf = 0;
    for (std::size_t i = 0; i < m_Queue.size();)
    {
        const QueuedAnimation entry = m_Queue[i];
        const std::int32_t layer = entry.state->GetLayer();
        const bool all = entry.playMode == kPlayModeAllLayers;
        if ((all && remainingAll < 0) ||
            (!all && (remainingLayer < 0 || remainingLayerOf != layer)))
        {
            ComputeRemainingTimes(layer, remainingAll, remainingLayer);
            remainingLayerOf = layer;
        }
        const float remaining = all ? remainingAll : remainingLayer;
        if (entry.fadeLength >= remaining)
        {
            CrossFade(*entry.state, entry.playMode, false, entry.fadeLength);
            m_Queue.erase(m_Queue.begin() + std::ptrdiff_t(i));
            sampleNeeded = true;
            remainingAll = remainingLayer = -1;
        }
        else
            ++i;
    }
    return sampleNeeded;
}

namespace
{
// A state that a finished fade-out stopped this update, and its wrapped time before the final
// sample.
struct StoppedState
{
    AnimationState* state;
    float wrappedTime;
};
} // namespace

void Animation::UpdateAnimation(double time)
{
    constexpr std::size_t kStackStates = 2000 / sizeof(StoppedState);
    StoppedState stackStopped[kStackStates];
    std::vector<StoppedState> heapStopped;
    StoppedState* stopped = stackStopped;
    std::size_t capacity = kStackStates;
    if (m_States.size() > kStackStates)
    {
        heapStopped.resize(m_States.size());
        stopped = heapStopped.data();
        capacity = heapStopped.size();
    }
    std::size_t stoppedCount = 0;
    bool sampleNeeded = false;
    for (std::size_t i = 0; i < m_States.size();)
    {
        AnimationState* state = m_States[i];
        // Event handlers may add states: the scratch list is bounded by its own size.
        if (state->IsEnabled() && state->UpdateState(*this, time) &&
            !state->HasFlag(AnimationState::kDestroyOnUpdate) && stoppedCount < capacity)
            stopped[stoppedCount++] = {state, 0};
        if (state->GetClip() != nullptr && state->IsEnabled() && state->GetWeight() > 0.0001f)
            sampleNeeded = true;
        m_Dirty |= state->TakeDirtyBits();
        if (state->HasFlag(AnimationState::kDestroyOnUpdate))
        {
            for (std::size_t s = 0; s < stoppedCount;)
            {
                if (stopped[s].state == state)
                    stopped[s] = stopped[--stoppedCount];
                else
                    ++s;
            }
            m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(),
                                         [state](const QueuedAnimation& queued) {
                                             return queued.state == state;
                                         }),
                          m_Queue.end());
            delete state;
            m_States.erase(m_States.begin() + std::ptrdiff_t(i));
            m_Dirty |= 2;
            m_ActiveCount = 0;
            continue;
        }
        ++i;
    }
    if (ProcessQueue())
        sampleNeeded = true;
    // A state that just ended is sampled once more at its final time with a negligible weight.
    for (std::size_t s = 0; s < stoppedCount; ++s)
    {
        AnimationState* state = stopped[s].state;
        stopped[s].wrappedTime = state->GetWrappedTime();
        state->SetSavedWeight(state->GetWeight());
        state->SetWeight(0.0001001f);
        state->SetWrappedTime(state->GetStoppedWrappedTime());
        state->SetFlag(AnimationState::kEnabled, true);
        sampleNeeded = true;
    }
    if (!sampleNeeded)
        return;
    SampleInternal();
    for (std::size_t s = 0; s < stoppedCount; ++s)
    {
        AnimationState* state = stopped[s].state;
        state->SetWeight(state->GetSavedWeight());
        state->SetWrappedTime(stopped[s].wrappedTime);
        state->SetFlag(AnimationState::kEnabled, false);
    }
}
