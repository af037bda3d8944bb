#include "Runtime/Animation/AnimatorOverrideController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationMessages.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorMessages.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <algorithm>

TypeRecord AnimatorOverrideController::s_TypeRecord;

template <>
struct SerializeTraits<AnimationClipOverride>
{
    static constexpr bool kIsBasicData = false;
    static constexpr bool kMightContainReferences = true;
    static const char* TypeName() { return "AnimationClipOverride"; }
    template <class TransferFunction>
    static void Transfer(AnimationClipOverride& data, TransferFunction& transfer)
    {
        PPtr<AnimationClip> original(data.m_OriginalClip);
        PPtr<AnimationClip> replacement(data.m_OverrideClip);
        transfer.Transfer(original, "m_OriginalClip");
        transfer.Transfer(replacement, "m_OverrideClip");
        data.m_OriginalClip = original.GetInstanceID();
        data.m_OverrideClip = replacement.GetInstanceID();
    }
};

namespace
{
void HandleBaseOrClipChanged(Object* receiver, std::int32_t, MessageData&)
{
    auto& controller = *static_cast<AnimatorOverrideController*>(receiver);
    controller.ClearCaches();
    NotifyControllerUsers(controller, kOnDidModifyAnimatorController);
}

bool IsLive(std::int32_t id)
{
    return PPtr<Object>(id).Get() != nullptr;
}
} // namespace

AnimatorOverrideController::AnimatorOverrideController(MemLabelIdentifier label, ObjectCreationMode mode)
    : RuntimeAnimatorController(label, mode), m_BindingsAllocator(label)
{
}

AnimatorOverrideController::~AnimatorOverrideController()
{
    ClearCaches();
}

void AnimatorOverrideController::InitializeClass()
{
    MessageHandlerRegistry& registry = GetMessageHandlerRegistry();
    registry.RegisterHandler(s_TypeRecord, kOnDidModifyAnimatorController, &HandleBaseOrClipChanged, nullptr);
    registry.RegisterHandler(s_TypeRecord, kOnDidModifyMotion, &HandleBaseOrClipChanged, nullptr);
    registry.RegisterHandler(s_TypeRecord, kOnDidDeleteMotion, &HandleBaseOrClipChanged, nullptr);
}

void AnimatorOverrideController::LinkBase()
{
    if (RuntimeAnimatorController* base = Base())
    {
        base->GetControllerUsers().AddUser(*this);
        m_LinkedBase = base->GetInstanceID();
    }
}

void AnimatorOverrideController::UnlinkBase()
{
    if (m_LinkedBase == 0)
        return;
    if (RuntimeAnimatorController* base = PPtr<RuntimeAnimatorController>(m_LinkedBase).Get())
        base->GetControllerUsers().RemoveUser(*this);
    m_LinkedBase = 0;
}

void AnimatorOverrideController::ReleaseBeforeDestroy()
{
    UnlinkBase();
    RuntimeAnimatorController::ReleaseBeforeDestroy();
}

void AnimatorOverrideController::ActivateAfterLoad(std::int32_t awakeMode)
{
    RuntimeAnimatorController::ActivateAfterLoad(awakeMode);
    UnlinkBase();
    LinkBase();
    NotifyControllerUsers(*this, kOnDidModifyAnimatorController);
    if (m_Bindings == nullptr)
        BuildBindings();
}

const kinetra::ControllerConstant* AnimatorOverrideController::GetControllerConstant(bool makeReady)
{
    RuntimeAnimatorController* base = Base();
    return base != nullptr ? base->GetControllerConstant(makeReady) : nullptr;
}

const AnimationSetBindings* AnimatorOverrideController::GetAnimationSetBindings()
{
    if (m_Bindings == nullptr)
        BuildBindings();
    return m_Bindings;
}

basic_string AnimatorOverrideController::StringFromID(std::uint32_t id) const
{
    RuntimeAnimatorController* base = Base();
    return base != nullptr ? base->StringFromID(id) : basic_string();
}

std::vector<std::int32_t> AnimatorOverrideController::GetStateMachineBehaviours() const
{
    RuntimeAnimatorController* base = Base();
    return base != nullptr ? base->GetStateMachineBehaviours() : std::vector<std::int32_t>();
}

const StateMachineBehaviourVectorDescription&
AnimatorOverrideController::GetStateMachineBehaviourVectorDescription() const
{
    static const StateMachineBehaviourVectorDescription kEmpty;
    RuntimeAnimatorController* base = Base();
    return base != nullptr ? base->GetStateMachineBehaviourVectorDescription() : kEmpty;
}

bool AnimatorOverrideController::GetMultiThreadedStateMachine() const
{
    RuntimeAnimatorController* base = Base();
    return base != nullptr && base->GetMultiThreadedStateMachine();
}

AnimationClipOverride* AnimatorOverrideController::FindPair(std::int32_t original)
{
    auto found = std::find_if(m_Clips.begin(), m_Clips.end(),
                              [original](const AnimationClipOverride& pair) { return pair.m_OriginalClip == original; });
    return found != m_Clips.end() ? &*found : nullptr;
}

std::vector<std::int32_t> AnimatorOverrideController::GetAnimationClips()
{
    RuntimeAnimatorController* base = Base();
    if (!m_EffectiveClips.empty() || base == nullptr)
        return m_EffectiveClips;
    for (std::int32_t id : base->GetAnimationClips())
    {
        const AnimationClipOverride* pair = FindPair(id);
        if (pair == nullptr)
            m_EffectiveClips.push_back(id);
        else
            m_EffectiveClips.push_back(IsLive(pair->m_OverrideClip) ? pair->m_OverrideClip : pair->m_OriginalClip);
    }
    return m_EffectiveClips;
}

const std::vector<std::int32_t>& AnimatorOverrideController::OriginalClips()
{
    RuntimeAnimatorController* base = Base();
    if (m_OriginalClips.empty() && base != nullptr)
    {
        m_OriginalClips = base->GetAnimationClips();
        std::sort(m_OriginalClips.begin(), m_OriginalClips.end());
        m_OriginalClips.erase(std::unique(m_OriginalClips.begin(), m_OriginalClips.end()), m_OriginalClips.end());
    }
    return m_OriginalClips;
}

std::vector<std::int32_t> AnimatorOverrideController::GetClipsToWatch()
{
    std::vector<std::int32_t> watched;
    for (std::int32_t original : OriginalClips())
    {
        const AnimationClipOverride* pair = FindPair(original);
        watched.push_back(pair != nullptr ? pair->m_OverrideClip : 0);
    }
    return watched;
}

void AnimatorOverrideController::ClearCaches()
{
    m_OriginalClips.clear();
    m_OriginalClips.shrink_to_fit();
    m_EffectiveClips.clear();
    m_EffectiveClips.shrink_to_fit();
    if (m_Bindings != nullptr)
    {
        AnimationSetBindings::Destroy(m_Bindings, m_BindingsAllocator);
        m_Bindings = nullptr;
    }
}

void AnimatorOverrideController::BuildBindings()
{
    ClearCaches();
    RuntimeAnimatorController* base = Base();
    if (base != nullptr && base->GetControllerConstant(true) != nullptr)
    {
        RelinkClipUsers();
        const std::vector<std::int32_t> clips = GetAnimationClips();
        m_Bindings = AnimationSetBindings::Create(clips.data(), clips.size(), m_BindingsAllocator);
        return;
    }
    m_Clips.clear();
    m_Clips.shrink_to_fit();
}

void AnimatorOverrideController::SetController(std::int32_t controllerId)
{
    Object* given = PPtr<Object>(controllerId).Get();
    if (given != nullptr && given->IsDerivedFrom(s_TypeRecord))
    {
        ErrorStringObject(FormatString("Cannot nest AnimatorOverrideController '%s' with '%s'.",
                                       static_cast<NamedObject*>(given)->GetName(), GetName()),
                          GetInstanceID());
        return;
    }
    if (controllerId == m_Controller.GetInstanceID())
        return;
    UnlinkBase();
    m_Controller.SetInstanceID(controllerId);
    LinkBase();
    ClearCaches();
    NotifyControllerUsers(*this, kOnDidModifyAnimatorController);
}

RuntimeAnimatorController* AnimatorOverrideController::BaseMostController(RuntimeAnimatorController* controller)
{
    // Each step follows a stored reference; a loop of override controllers ends the walk.
    for (int step = 0; controller != nullptr && step < 64; ++step)
    {
        if (!controller->IsDerivedFrom(s_TypeRecord))
            return controller;
        controller = static_cast<AnimatorOverrideController*>(controller)->Base();
    }
    return nullptr;
}

std::int32_t AnimatorOverrideController::FindClipByName(const std::string& name)
{
    RuntimeAnimatorController* base = Base();
    if (base == nullptr || name.empty())
        return 0;
    for (std::int32_t id : base->GetAnimationClips())
    {
        const AnimationClip* clip = PPtr<AnimationClip>(id).Get();
        if (clip != nullptr && name == clip->GetName())
            return id;
    }
    return 0;
}

std::int32_t AnimatorOverrideController::GetClipByName(const std::string& name, bool effective)
{
    const std::int32_t original = FindClipByName(name);
    if (original == 0)
        return 0;
    const AnimationClipOverride* pair = FindPair(original);
    if (pair == nullptr)
        return original;
    if (!effective)
        return pair->m_OverrideClip;
    return IsLive(pair->m_OverrideClip) ? pair->m_OverrideClip : pair->m_OriginalClip;
}

void AnimatorOverrideController::SetClipByName(const std::string& name, std::int32_t clipId, bool clearCaches)
{
    const std::int32_t original = FindClipByName(name);
    if (!IsLive(original))
        return;
    if (AnimationClipOverride* pair = FindPair(original))
        pair->m_OverrideClip = clipId;
    else
        m_Clips.push_back({original, clipId});
    if (clearCaches)
        ClearCaches();
    NotifyControllerUsers(*this, kOnDidModifyOverrideClip);
}

template <class TransferFunction>
void AnimatorOverrideController::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.Transfer(m_Clips, "m_Clips");
}

DEFINE_FIELD_TRANSFERS(AnimatorOverrideController, RuntimeAnimatorController, TransferFields)
