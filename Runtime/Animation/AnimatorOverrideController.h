#pragma once

#include "Runtime/Animation/KinetraAllocator.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Objects/PPtr.h"

#include <string>

// Runs the state machines of a base controller with some of its clips replaced by others.
class AnimatorOverrideController : public RuntimeAnimatorController
{
public:
    static TypeRecord s_TypeRecord;

    AnimatorOverrideController(MemLabelIdentifier label, ObjectCreationMode mode);
    static void InitializeClass();

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ReleaseBeforeDestroy() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    const kinetra::ControllerConstant* GetControllerConstant(bool makeReady = true) override;
    const AnimationSetBindings* GetAnimationSetBindings() override;
    std::vector<std::int32_t> GetAnimationClips() override;
    basic_string StringFromID(std::uint32_t id) const override;
    std::vector<std::int32_t> GetStateMachineBehaviours() const override;
    const StateMachineBehaviourVectorDescription& GetStateMachineBehaviourVectorDescription() const override;
    bool GetMultiThreadedStateMachine() const override;
    const std::vector<AnimationClipOverride>* GetOverrideClips() const override { return &m_Clips; }
    std::vector<std::int32_t> GetClipsToWatch() override;

    void BuildBindings();
    void ClearCaches();
    void SetController(std::int32_t controllerId);
    std::int32_t GetController() const { return m_Controller.GetInstanceID(); }
    std::int32_t GetClipByName(const std::string& name, bool effective);
    void SetClipByName(const std::string& name, std::int32_t clipId, bool clearCaches = true);
    std::vector<AnimationClipOverride>& GetClips() { return m_Clips; }

    // The first controller along the chain of bases that is not an override controller; null
    // when the chain ends at a controller that is gone.
    static RuntimeAnimatorController* BaseMostController(RuntimeAnimatorController* controller);

protected:
    ~AnimatorOverrideController() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    RuntimeAnimatorController* Base() const { return m_Controller.Get(); }
    void LinkBase();
    void UnlinkBase();
    const std::vector<std::int32_t>& OriginalClips();
    std::int32_t FindClipByName(const std::string& name);
    AnimationClipOverride* FindPair(std::int32_t original);

    PPtr<RuntimeAnimatorController> m_Controller;
    std::vector<AnimationClipOverride> m_Clips;
    AnimationSetBindings* m_Bindings = nullptr;
    kinetra::memory::KinetraAllocator m_BindingsAllocator;
    std::int32_t m_LinkedBase = 0;
    std::vector<std::int32_t> m_OriginalClips;
    std::vector<std::int32_t> m_EffectiveClips;
};
