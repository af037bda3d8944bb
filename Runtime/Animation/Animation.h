#pragma once

#include "Runtime/Animation/BoundCurve.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/PPtr.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AnimationClip;
class AnimationState;
class Animation;
class Renderer;
class RendererVisibility;
class Transform;

// The links of a component in one of the animation manager's lists.
struct AnimationListNode
{
    AnimationListNode* previous = this;
    AnimationListNode* next = this;
    Animation* owner = nullptr;

    bool IsLinked() const { return next != this; }
    void Unlink()
    {
        previous->next = next;
        next->previous = previous;
        previous = next = this;
    }
    void InsertAfter(AnimationListNode& position)
    {
        previous = &position;
        next = position.next;
        position.next->previous = this;
        position.next = this;
    }
};

enum PlayMode : std::int32_t
{
    kPlayModeSameLayer = 0,
    kPlayModeQueued = 1,
    kPlayModeAllLayers = 4,
};

// The legacy animation component: plays, cross-fades and queues the states of its clips and
// writes their blended values into its hierarchy once per frame, through the manager.
class Animation : public Behaviour
{
public:
    static TypeRecord s_TypeRecord;
    static constexpr int kClassVersion = 3;
    static constexpr int kMaxActiveStates = 32;

    Animation(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    void ReleaseBeforeDestroy() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;
    void Deactivate(std::int32_t kind) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    bool Play(const std::string& name, std::int32_t playMode);
    bool PlayDefault(std::int32_t playMode);
    void PlayState(AnimationState& state, std::int32_t playMode);
    void CrossFadeByName(const std::string& name, std::int32_t playMode, float fadeLength);
    void QueueCrossFadeByName(const std::string& name, float fadeLength, std::int32_t queueMode,
                              std::int32_t playMode);
    void CrossFade(AnimationState& state, std::int32_t playMode, bool clearQueued, float fadeLength);
    AnimationState* QueueCrossFade(AnimationState& state, std::int32_t queueMode,
                                   std::int32_t playMode, float fadeLength);
    void Stop();
    void RewindAll();
    void RewindName(const std::string& name);
    void Sample();
    bool IsPlaying() const;
    bool IsPlayingName(const std::string& name);
    AnimationState* GetState(const std::string& name);
    AnimationState* FindStateWithClip(const AnimationClip* clip);
    void SetWrapMode(std::int32_t mode);
    std::int32_t GetWrapMode() const { return m_WrapMode; }
    void SetCullingType(std::int32_t type);
    std::int32_t GetCullingType() const { return m_CullingType; }
    void SetVisible(bool visible);
    bool IsVisible() const { return m_Visible; }
    // The renderers of the hierarchy whose visibility the component follows (culling type 1).
    const std::vector<Renderer*>& GetCullingRenderers() const;
    void AddClip(AnimationClip* clip, const std::string& newName, std::int32_t firstFrame,
                 std::int32_t lastFrame, bool addLoopFrame);
    void BuildAnimationStates();
    AnimationState* CloneAnimationState(AnimationState& state);
    void UpdateAnimation(double time);

    void SetPlayAutomatically(bool play) { m_PlayAutomatically = play; }
    bool GetPlayAutomatically() const { return m_PlayAutomatically; }
    void SetAnimatePhysics(bool physics) { m_AnimatePhysics = physics; }
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    PPtr<AnimationClip> GetClip() const { return m_Animation; }
    void SetClip(AnimationClip* clip);
    std::vector<PPtr<AnimationClip>>& GetClips() { return m_Animations; }
    std::size_t GetStateCount();
    AnimationState* GetStateAtIndex(std::size_t index);
    const std::vector<BoundCurve>& GetBoundCurves() const { return m_BoundCurves; }
    AnimationListNode& GetManagerNode() { return m_ManagerNode; }
    std::uint32_t GetDirty() const { return m_Dirty; }

    // Blending (in the binding source).
    void SampleInternal();
    void RebuildBoundCurves();

protected:
    ~Animation() override;

private:
    struct QueuedAnimation
    {
        std::int32_t playMode = 0;
        std::int32_t reserved = 0;
        float fadeLength = 0;
        AnimationState* state = nullptr;
    };

    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    bool CheckLegacyClip(AnimationClip* clip) const;
    AnimationState* NewState(const char* name, AnimationClip* clip, bool isClone);
    void DeleteStates();
    void SortStates();
    bool ProcessQueue();
    void ComputeRemainingTimes(std::int32_t layer, float& remainingAll, float& remainingLayer) const;
    bool ContainsState(const AnimationState* state) const;
    void ClearBoundCurves();
    bool UpdateActiveStates();
    void BlendFast();
    void BlendSlow();
    void ApplyAdditiveStates();
    void CollectAffectedRoots(Transform& root);
    void RebuildCullingRenderers();
    void DropRendererListeners();
    void RecomputeVisibility();
    static void OnRendererEvent(void* userData, Object* renderer, int event);

    std::int32_t m_WrapMode = 0;
    bool m_PlayAutomatically = true;
    bool m_AnimatePhysics = false;
    bool m_Visible = false;
    std::int32_t m_CullingType = 0;
    std::unique_ptr<RendererVisibility> m_Visibility;
    std::vector<Transform*> m_AffectedRoots;
    std::vector<Transform*> m_AnimatedTransforms;
    std::int32_t m_ChannelMask = 0;
    std::vector<BoundCurve> m_BoundCurves;
    std::vector<AnimationState*> m_States;
    AnimationState* m_ActiveStates[kMaxActiveStates] = {};
    std::int32_t m_ActiveCount = 0;
    std::uint32_t m_Dirty = 0;
    AnimationListNode m_ManagerNode;
    PPtr<AnimationClip> m_Animation;
    std::vector<PPtr<AnimationClip>> m_Animations;
    std::vector<std::int32_t> m_OwnedClips;
    std::vector<QueuedAnimation> m_Queue;
};
