#pragma once

#include "Runtime/Animation/ChainedAllocator.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Objects/PPtr.h"

#include <map>

class QuenixBehaviour;

// The controller asset: the compiled controller constant, the names it hashes, the clips it
// plays and the state machine behaviours of its states.
class AnimatorController : public RuntimeAnimatorController
{
public:
    static TypeRecord s_TypeRecord;
    static constexpr int kClassVersion = 5;
    static constexpr std::size_t kBlockSize = 4096;

    AnimatorController(MemLabelIdentifier label, ObjectCreationMode mode);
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
    // Built on first use when the constant came from a builder rather than a load.
    const AnimationSetBindings* GetAnimationSetBindings() override
    {
        BuildClipBindings();
        return m_ClipBindings;
    }
    std::vector<std::int32_t> GetAnimationClips() override;
    basic_string StringFromID(std::uint32_t id) const override;
    std::vector<std::int32_t> GetStateMachineBehaviours() const override;
    const StateMachineBehaviourVectorDescription& GetStateMachineBehaviourVectorDescription() const override
    {
        return m_StateMachineBehaviourVectorDescription;
    }
    bool GetMultiThreadedStateMachine() const override { return m_MultiThreadedStateMachine; }
    std::vector<std::int32_t> GetClipsToWatch() override { return GetAnimationClips(); }

    // After load: links the clips and builds their bindings, once, when a constant was read.
    void BuildClipBindings();
    void Clear();
    void NotifyUsersOfChange();

    // For builders of controllers in memory (the writer's tools and tests).
    kinetra::ControllerConstant& GetOrCreateControllerConstant();
    kinetra::memory::ChainedAllocator& GetAllocator() { return m_Allocator; }
    std::vector<PPtr<AnimationClip>>& GetAnimationClipList() { return m_AnimationClips; }
    std::map<std::uint32_t, basic_string>& GetTOS() { return m_TOS; }
    std::vector<PPtr<QuenixBehaviour>>& GetStateMachineBehaviourList() { return m_StateMachineBehaviours; }
    StateMachineBehaviourVectorDescription& GetBehaviourDescription() { return m_StateMachineBehaviourVectorDescription; }
    std::uint32_t GetControllerSize() const { return m_ControllerSize; }
    void SetMultiThreadedStateMachine(bool multiThreaded) { m_MultiThreadedStateMachine = multiThreaded; }

protected:
    ~AnimatorController() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    template <class TransferFunction>
    void TransferConstant(TransferFunction& transfer);
    template <class TransferFunction>
    void TransferNameTable(TransferFunction& transfer);

    std::vector<PPtr<AnimationClip>> m_AnimationClips;
    kinetra::memory::ChainedAllocator m_Allocator;
    kinetra::ControllerConstant* m_Controller = nullptr;
    std::uint32_t m_ControllerSize = 0;
    AnimationSetBindings* m_ClipBindings = nullptr;
    std::map<std::uint32_t, basic_string> m_TOS;
    bool m_MultiThreadedStateMachine = true;
    StateMachineBehaviourVectorDescription m_StateMachineBehaviourVectorDescription;
    std::vector<PPtr<QuenixBehaviour>> m_StateMachineBehaviours;
};
