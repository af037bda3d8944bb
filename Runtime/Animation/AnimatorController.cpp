#include "Runtime/Animation/AnimatorController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationMessages.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorMessages.h"
#include "Runtime/Animation/Kinetra/ControllerConstantTransfer.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <algorithm>

TypeRecord AnimatorController::s_TypeRecord;

namespace
{
constexpr TransferMetaFlags kMetaHideInEditor = 1;

// A sequence of pairs stored as a "map": read in stored order, never sorted.
template <class T>
struct StoredPairSequence
{
    using value_type = T;
    std::vector<T>& items;
    std::size_t size() const { return items.size(); }
    bool empty() const { return items.empty(); }
    T* data() const { return items.data(); }
    T* begin() const { return items.data(); }
    T* end() const { return items.data() + items.size(); }
    T& operator[](std::size_t index) const { return items[index]; }
};

template <class T>
void ResizeSerializedArray(StoredPairSequence<T>& sequence, std::size_t count)
{
    sequence.items.resize(count);
}

void HandleMotionChanged(Object* receiver, std::int32_t, MessageData&)
{
    static_cast<AnimatorController*>(receiver)->NotifyUsersOfChange();
}
} // namespace

template <class T>
struct SerializeTraits<StoredPairSequence<T>> : SerializeArrayTraits<StoredPairSequence<T>>
{
    static const char* TypeName() { return "map"; }
};

template <>
struct SerializeTraits<StateKey>
{
    static constexpr bool kIsBasicData = false;
    static constexpr bool kMightContainReferences = false;
    static const char* TypeName() { return "StateKey"; }
    template <class TransferFunction>
    static void Transfer(StateKey& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_StateID, "m_StateID");
        transfer.Transfer(data.m_LayerIndex, "m_LayerIndex");
    }
};

template <>
struct SerializeTraits<StateRange>
{
    static constexpr bool kIsBasicData = false;
    static constexpr bool kMightContainReferences = false;
    static const char* TypeName() { return "StateRange"; }
    template <class TransferFunction>
    static void Transfer(StateRange& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_StartIndex, "m_StartIndex");
        transfer.Transfer(data.m_Count, "m_Count");
    }
};

template <>
struct SerializeTraits<StateMachineBehaviourVectorDescription>
{
    static constexpr bool kIsBasicData = false;
    static constexpr bool kMightContainReferences = false;
    static const char* TypeName() { return "StateMachineBehaviourVectorDescription"; }
    template <class TransferFunction>
    static void Transfer(StateMachineBehaviourVectorDescription& data, TransferFunction& transfer)
    {
        StoredPairSequence<std::pair<StateKey, StateRange>> ranges{data.m_StateMachineBehaviourRanges};
        transfer.Transfer(ranges, "m_StateMachineBehaviourRanges");
        transfer.Transfer(data.m_StateMachineBehaviourIndices, "m_StateMachineBehaviourIndices");
    }
};

AnimatorController::AnimatorController(MemLabelIdentifier label, ObjectCreationMode mode)
    : RuntimeAnimatorController(label, mode), m_Allocator(label, kBlockSize)
{
}

AnimatorController::~AnimatorController() = default;

void AnimatorController::InitializeClass()
{
    MessageHandlerRegistry& registry = GetMessageHandlerRegistry();
    registry.RegisterHandler(s_TypeRecord, kOnDidModifyMotion, &HandleMotionChanged, nullptr);
    registry.RegisterHandler(s_TypeRecord, kOnDidDeleteMotion, &HandleMotionChanged, nullptr);
}

void AnimatorController::ReleaseBeforeDestroy()
{
    Clear();
    RuntimeAnimatorController::ReleaseBeforeDestroy();
}

void AnimatorController::ActivateAfterLoad(std::int32_t awakeMode)
{
    RuntimeAnimatorController::ActivateAfterLoad(awakeMode);
    BuildClipBindings();
}

kinetra::ControllerConstant& AnimatorController::GetOrCreateControllerConstant()
{
    if (m_Controller == nullptr)
        m_Controller = kinetra::NewBlobPart<kinetra::ControllerConstant>(m_Allocator);
    return *m_Controller;
}

const kinetra::ControllerConstant* AnimatorController::GetControllerConstant(bool)
{
    return m_Controller;
}

std::vector<std::int32_t> AnimatorController::GetAnimationClips()
{
    std::vector<std::int32_t> ids;
    ids.reserve(m_AnimationClips.size());
    for (const PPtr<AnimationClip>& clip : m_AnimationClips)
        ids.push_back(clip.GetInstanceID());
    return ids;
}

std::vector<std::int32_t> AnimatorController::GetStateMachineBehaviours() const
{
    std::vector<std::int32_t> ids;
    ids.reserve(m_StateMachineBehaviours.size());
    for (const PPtr<QuenixBehaviour>& behaviour : m_StateMachineBehaviours)
        ids.push_back(behaviour.GetInstanceID());
    return ids;
}

basic_string AnimatorController::StringFromID(std::uint32_t id) const
{
    auto found = m_TOS.find(id);
    return found != m_TOS.end() ? found->second : basic_string();
}

void AnimatorController::BuildClipBindings()
{
    if (m_ClipBindings != nullptr || m_Controller == nullptr)
        return;
    RelinkClipUsers();
    const std::vector<std::int32_t> clips = GetAnimationClips();
    m_ClipBindings = AnimationSetBindings::Create(clips.data(), clips.size(), m_Allocator);
}

void AnimatorController::Clear()
{
    m_ClipBindings = nullptr;
    m_Controller = nullptr;
    m_TOS.clear();
    m_Allocator.Reset();
    m_AnimationClips.clear();
    m_AnimationClips.shrink_to_fit();
    m_StateMachineBehaviours.clear();
    m_StateMachineBehaviours.shrink_to_fit();
    m_StateMachineBehaviourVectorDescription = {};
    m_MultiThreadedStateMachine = true;
}

void AnimatorController::NotifyUsersOfChange()
{
    NotifyControllerUsers(*this, kOnDidModifyAnimatorController);
}

template <class TransferFunction>
void AnimatorController::TransferConstant(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsTypeTreeBuild())
    {
        kinetra::ControllerConstant standIn;
        transfer.Transfer(standIn, "m_Controller");
    }
    else
    {
        void* previous = transfer.GetUserData();
        transfer.SetUserData(static_cast<kinetra::memory::Allocator*>(&m_Allocator));
        if (m_Controller == nullptr)
        {
            // The stored size sizes the first block, never past the bytes left to read.
            std::uint64_t reserved = m_ControllerSize;
            if constexpr (TransferFunction::IsReading())
            {
                const auto& reader = transfer.GetCachedReader();
                const std::uint64_t left =
                    reader.GetEndPosition() > reader.GetPosition() ? reader.GetEndPosition() - reader.GetPosition() : 0;
                reserved = std::min<std::uint64_t>(reserved, left);
            }
            if (reserved > 0)
                m_Allocator.ReserveBlock(static_cast<std::size_t>(reserved));
            GetOrCreateControllerConstant();
        }
        if (m_Controller != nullptr)
            transfer.Transfer(*m_Controller, "m_Controller");
        transfer.SetUserData(previous);
    }
}

// Stored as a map; on reading, the first text stored for a hash wins.
template <class TransferFunction>
void AnimatorController::TransferNameTable(TransferFunction& transfer)
{
    std::vector<std::pair<std::uint32_t, basic_string>> entries;
    if constexpr (!TransferFunction::IsReading())
        entries.assign(m_TOS.begin(), m_TOS.end());
    StoredPairSequence<std::pair<std::uint32_t, basic_string>> sequence{entries};
    transfer.Transfer(sequence, "m_TOS");
    if constexpr (TransferFunction::IsReading())
    {
        if constexpr (TransferFunction::IsSafeRead())
            if (!transfer.DidReadLastProperty())
                return;
        m_TOS.clear();
        for (auto& entry : entries)
            m_TOS.emplace(entry.first, std::move(entry.second));
    }
}

template <class TransferFunction>
void AnimatorController::TransferFields(TransferFunction& transfer)
{
    transfer.SetClassVersion(kClassVersion);
    if constexpr (TransferFunction::IsReferenceRemap())
    {
        transfer.Transfer(m_AnimationClips, "m_AnimationClips");
        transfer.Transfer(m_StateMachineBehaviours, "m_StateMachineBehaviours");
    }
    else
    {
        transfer.Align();
        transfer.Transfer(m_ControllerSize, "m_ControllerSize");
        TransferConstant(transfer);
        TransferNameTable(transfer);
        transfer.Transfer(m_AnimationClips, "m_AnimationClips");
        transfer.Transfer(m_StateMachineBehaviourVectorDescription, "m_StateMachineBehaviourVectorDescription");
        transfer.Transfer(m_StateMachineBehaviours, "m_StateMachineBehaviours");
        transfer.Transfer(m_MultiThreadedStateMachine, "m_MultiThreadedStateMachine", kMetaHideInEditor);
        transfer.Align();
    }
}

DEFINE_FIELD_TRANSFERS(AnimatorController, RuntimeAnimatorController, TransferFields)
