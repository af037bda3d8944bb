#include "Runtime/Animation/Animator.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/AnimationEventDispatch.h"
#include "Runtime/Animation/AnimationMessages.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimationPlayableOutput.h"
#include "Runtime/Animation/AnimatorBinding.h"
#include "Runtime/Animation/AnimatorControllerDescription.h"
#include "Runtime/Animation/AnimatorEventWindow.h"
#include "Runtime/Animation/AnimatorHumanoid.h"
#include "Runtime/Animation/AnimatorMessages.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/IAnimation.h"
#include "Runtime/Animation/Kinetra/EvaluationBuffer.h"
#include "Runtime/Animation/Kinetra/MotionFrame.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/RendererVisibility.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Animation/SingleClipController.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/EvaluationFrame.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Meshes/Renderers/Renderer.h"
#include "Runtime/Objects/BuiltinModuleMessages.h"
#include "Runtime/Objects/ComponentMessages.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/RootMotionData.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <algorithm>
#include <functional>

TypeRecord Animator::s_TypeRecord;

namespace
{
Animator::BehaviourCall g_BehaviourCall = nullptr;

constexpr std::uint32_t kAllStateMessages = kStateEnterMessage | kStateUpdateMessage | kStateExitMessage;

void HandleControllerChanged(Object* receiver, std::int32_t, MessageData&)
{
    static_cast<Animator*>(receiver)->OnControllerChanged();
}

void HandleOverrideClipChanged(Object* receiver, std::int32_t, MessageData&)
{
    static_cast<Animator*>(receiver)->OnOverrideClipChanged();
}

void HandleComponentAdded(Object* receiver, std::int32_t, MessageData& data)
{
    static_cast<Animator*>(receiver)->OnComponentAdded(data.GetData<Object*>());
}

} // namespace

Animator::Animator(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Visibility(std::make_unique<RendererVisibility>(&OnRendererEvent, this))
{
}

Animator::~Animator() = default;

void Animator::SetBehaviourCall(BehaviourCall call)
{
    g_BehaviourCall = call;
}

void Animator::InitializeClass()
{
    MessageHandlerRegistry& registry = GetMessageHandlerRegistry();
    registry.RegisterHandler(s_TypeRecord, kOnDidModifyAnimatorController, &HandleControllerChanged, nullptr);
    registry.RegisterHandler(s_TypeRecord, kOnDidModifyOverrideClip, &HandleOverrideClipChanged, nullptr);
    registry.RegisterHandler(s_TypeRecord, kOnDidAddComponent, &HandleComponentAdded, &Velta::Component::s_TypeRecord);
}

void Animator::CleanupClass()
{
    g_BehaviourCall = nullptr;
}

template <class TransferFunction>
void Animator::TransferFields(TransferFunction& transfer)
{
    transfer.SetClassVersion(kClassVersion);
    transfer.Transfer(m_Avatar, "m_Avatar");
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.Transfer(m_CullingMode, "m_CullingMode");
    if constexpr (TransferFunction::IsSafeRead())
    {
        if (transfer.VersionAtMost(2))
        {
            bool animatePhysics = false;
            transfer.Transfer(animatePhysics, "m_AnimatePhysics");
            m_UpdateMode = animatePhysics ? kAnimatorUpdateAnimatePhysics : 0;
        }
        else
            transfer.Transfer(m_UpdateMode, "m_UpdateMode");
    }
    else
        transfer.Transfer(m_UpdateMode, "m_UpdateMode");
    transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion");
    transfer.Transfer(m_LinearVelocityBlending, "m_LinearVelocityBlending");
    transfer.Align();
    transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy");
    transfer.Transfer(m_AllowConstantClipSamplingOptimization, "m_AllowConstantClipSamplingOptimization");
    transfer.Align();
}

DEFINE_FIELD_TRANSFERS(Animator, Behaviour, TransferFields)

void Animator::ActivateAfterLoad(std::int32_t awakeMode)
{
    Behaviour::ActivateAfterLoad(awakeMode);
    if (IsAddedToManager())
        Rebind();
}

void Animator::ReleaseBeforeDestroy()
{
    Unbind(false);
    UnlinkController();
    Behaviour::ReleaseBeforeDestroy();
}

void Animator::AddToManager()
{
    Bind();
}

void Animator::RemoveFromManager()
{
    Unbind(true);
    m_Visibility->Drop();
}

void Animator::SetCullingMode(int mode)
{
    m_CullingMode = mode;
    SetupCulling();
}

void Animator::OnComponentAdded(Object* component)
{
    if (component != nullptr && component->IsDerivedFrom(Renderer::s_TypeRecord))
        SetupCulling();
}

void Animator::SetupCulling()
{
    GameObject* gameObject = GetGameObject();
    Transform* root = Root();
    if (gameObject == nullptr || !gameObject->IsActive() || root == nullptr)
        return;
    m_Visibility->Drop();
    if (m_CullingMode == 0)
        m_Visible = true;
    else
    {
        m_Visibility->Track(*root);
        m_Visible = m_Visibility->AnyVisible();
    }
    UpdatePlayablesEnabled();
}

void Animator::OnRendererEvent(void* userData, Object* renderer, int event)
{
    auto& animator = *static_cast<Animator*>(userData);
    if (const std::optional<bool> visible = animator.m_Visibility->VisibilityAfter(renderer, event))
        animator.SetVisible(*visible);
}

void Animator::SetVisible(bool visible)
{
    const bool becameVisible = visible && !m_Visible;
    m_Visible = visible;
    if (!IsWorldPlaying() || !IsAddedToManager())
        return;
    // The playables follow the visibility even in a frame without time, so that a fully culled
    // animator does not stay culled while visible; only the catching up waits for time to pass.
    UpdatePlayablesEnabled();
    const TimeManager* time = GetTimeManagerInstance();
    if (!becameVisible || time == nullptr || time->GetDeltaTime() == 0.0f || m_Binding == nullptr ||
        m_Playable == nullptr)
        return;
    // Brought up to date at once: a fully culled animator evaluates again first. The catching
    // up passes no time: no events are due.
    if (m_CullingMode == 2)
        m_Binding->GetEvaluator().Evaluate(*m_Output, 0.0f);
    m_EventWindows.clear();
    WritePass();
}

void Animator::UpdatePlayablesEnabled()
{
    const bool enabled = m_Visible || m_CullingMode != 2;
    if (m_Binding != nullptr)
        m_Binding->SetEvaluationEnabled(enabled);
    if (m_Playable != nullptr)
        m_Playable->SetEvaluationEnabled(enabled);
}

Avatar* Animator::GetAvatar() const
{
    return m_Avatar.Get();
}

void Animator::SetAvatar(Avatar* avatar)
{
    m_Avatar = avatar;
    Rebind();
}

RuntimeAnimatorController* Animator::GetRuntimeAnimatorController() const
{
    return m_Controller.Get();
}

void Animator::SetRuntimeAnimatorController(RuntimeAnimatorController* controller)
{
    if (controller == m_Controller.Get())
        return;
    if (auto* swap = dynamic_cast<AnimatorOverrideController*>(controller);
        swap != nullptr && PPtr<RuntimeAnimatorController>(swap->GetController()).Get() == nullptr)
    {
        ErrorStringObject(FormatString("Could not set Runtime Animator Controller. The controller %s is an "
                                       "AnimatorOverrideController with no AnimatorController to override.",
                                       swap->GetName()),
                          GetInstanceID());
        return;
    }
    if (m_Playable != nullptr && controller != nullptr && m_Playable->GetConstant() != nullptr &&
        controller->GetControllerConstant() == m_Playable->GetConstant())
    {
        UnlinkController();
        m_Controller = controller;
        LinkController();
        if (RebindInPlace())
            return;
        Rebind();
        return;
    }
    UnlinkController();
    m_Controller = controller;
    Rebind();
}

void Animator::SetUpdateMode(int mode)
{
    if (mode == m_UpdateMode)
        return;
    m_UpdateMode = mode;
    Rebind();
}

void Animator::OnControllerChanged()
{
    // The constant may have been rebuilt where the old one was: nothing of the old state is kept.
    Rebind();
}

void Animator::OnOverrideClipChanged()
{
    if (!RebindInPlace())
        Rebind();
}

bool Animator::RebindInPlace()
{
    RuntimeAnimatorController* controller = m_Controller.Get();
    Transform* root = Root();
    if (m_Playable == nullptr || controller == nullptr || root == nullptr ||
        controller->GetControllerConstant() != m_Playable->GetConstant())
        return false;
    const AnimationSetBindings* clips = controller->GetAnimationSetBindings();
    if (clips == nullptr)
        return false;
    const Avatar* avatar = m_Avatar.Get();
    auto binding = std::make_unique<AnimatorBinding>();
    if (!binding->Bind(*clips, *root, avatar != nullptr ? avatar->GetAvatarConstant() : nullptr, m_UpdateMode,
                       true, this))
        return false;
    // The output lets go of the old evaluator before it goes; a pass under way ends with it.
    m_Output->SetTarget(&binding->GetEvaluator());
    EndSecondPass();
    m_Binding = std::move(binding);
    m_Playable->SwapController(controller);
    return true;
}

void Animator::LinkController()
{
    RuntimeAnimatorController* controller = m_Controller.Get();
    if (controller == nullptr || m_LinkedController == controller->GetInstanceID())
        return;
    UnlinkController();
    controller->GetControllerUsers().AddUser(*this);
    m_LinkedController = controller->GetInstanceID();
}

void Animator::UnlinkController()
{
    if (m_LinkedController == 0)
        return;
    if (RuntimeAnimatorController* linked = PPtr<RuntimeAnimatorController>(m_LinkedController).Get())
        linked->GetControllerUsers().RemoveUser(*this);
    m_LinkedController = 0;
}

Transform* Animator::Root() const
{
    GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}

void Animator::Rebind()
{
    Unbind(false);
    if (IsAddedToManager())
        Bind();
}

void Animator::Bind()
{
    if (m_Binding != nullptr)
        return;
    LinkController();
    RuntimeAnimatorController* controller = m_Controller.Get();
    Transform* root = Root();
    if (controller == nullptr || root == nullptr || controller->GetControllerConstant() == nullptr)
        return;
    const AnimationSetBindings* clips = controller->GetAnimationSetBindings();
    if (clips == nullptr)
        return;
    const Avatar* avatar = m_Avatar.Get();
    auto binding = std::make_unique<AnimatorBinding>();
    if (!binding->Bind(*clips, *root, avatar != nullptr ? avatar->GetAvatarConstant() : nullptr, m_UpdateMode,
                       true, this))
        return;
    m_Binding = std::move(binding);
    if (!m_HasTransformHierarchy && m_Binding->GetHumanoid() != nullptr)
        m_Binding->GetHumanoid()->KeepSkinningPose();
    m_Graph = GetDirectorManager().CreateGraph();
    // Unscaled animators take the unscaled frame time; physics animators run in the fixed
    // steps, the others in the frame's update phase.
    m_Graph->SetTimeUpdateMode(m_UpdateMode == kAnimatorUpdateUnscaledTime ? kTimeUpdateUnscaledGameTime
                                                                           : kTimeUpdateGameTime);
    if (m_UpdateMode == kAnimatorUpdateAnimatePhysics)
        m_Graph->SetUpdatePhase(0);
    m_Output = m_Graph->CreateOutput<AnimationPlayableOutput>(AnimatorNameHash("AnimatorOuput"));
    m_Playable = m_Graph->CreatePlayable<AnimatorControllerPlayable>();
    m_Playable->SetController(controller);
    m_Playable->SetBehaviourSink(this);
    m_Playable->SetLastFloatHolder(&m_LastFloat);
    m_Output->SetSourcePlayable(m_Playable);
    m_Output->SetTarget(&m_Binding->GetEvaluator());
    m_Graph->Play();
    SetupCulling();
}

void Animator::Unbind(bool writeDefaults)
{
    CompleteJobFence(m_JobFence);
    InvokeEventListeners(kAnimatorEventBindingsDropped);
    if (m_Graph != nullptr)
    {
        m_Output->SetTarget(nullptr);
        m_Playable->SetBehaviourSink(nullptr);
        m_Playable->SetLastFloatHolder(nullptr);
        GetDirectorManager().QueueDestroy(m_Graph->GetHandle());
        m_Graph = nullptr;
        m_Output = nullptr;
        m_Playable = nullptr;
    }
    if (m_Binding != nullptr)
    {
        Transform* root = Root();
        if (writeDefaults && root != nullptr)
            m_Binding->WriteDefaultValues(*root);
        m_Binding.reset();
    }
    // A pass under way ends with the binding.
    EndSecondPass();
}

void Animator::EndSecondPass()
{
    m_WriteRoot = nullptr;
    m_WriteBones = false;
    m_PoseWritten = false;
    m_SecondPassRunning = false;
    m_EventWindows.clear();
    ++m_BindingGeneration;
}

void Animator::AfterEvaluation()
{
    // Derived here, on the evaluation's thread, for the root motion pass to apply.
    const Transform* root = m_Binding != nullptr ? m_Binding->GetRoot() : nullptr;
    if (root != nullptr && m_ApplyRootMotion)
        m_RootMotion.Derive(m_Binding->GetEvaluator().GetResult(), *root, HumanScaleOfBinding());
    if (!m_FiringEvents)
    {
        m_EventWindows.clear();
        if (m_Playable != nullptr)
            m_Playable->CollectEventRanges(m_EventWindows, 1.0f);
        // Only clips with events are for the main thread to look at.
        m_EventWindows.erase(std::remove_if(m_EventWindows.begin(), m_EventWindows.end(),
                                            [](const AnimationEventRange& window) {
                                                return window.clip == nullptr || window.clip->GetEvents().empty();
                                            }),
                             m_EventWindows.end());
    }
}

void Animator::FireAnimationEvents()
{
    if (m_FiringEvents || m_EventWindows.empty())
        return;
    if (!m_FireEvents)
    {
        m_EventWindows.clear();
        return;
    }
    m_FiringEvents = true;
    const std::uint32_t generation = m_BindingGeneration;
    const std::uint32_t blocked = SetImmediateDestroyBlocked(1);
    std::vector<const AnimationEvent*> due;
    for (std::size_t w = 0; w < m_EventWindows.size() && generation == m_BindingGeneration; ++w)
    {
        const AnimationClip* clip = m_EventWindows[w].clip;
        if (clip == nullptr)
            continue;
        due.clear();
        CollectWindowEvents(clip->GetEvents(), clip->MuscleDuration(), clip->MuscleLoops(), m_EventWindows[w], due);
        // Handlers may change the clip's events: each fires from a copy.
        std::vector<AnimationEvent> events;
        for (const AnimationEvent* event : due)
            events.push_back(*event);
        for (AnimationEvent& event : events)
        {
            if (generation != m_BindingGeneration)
                break;
            FireEvent(event, *this, nullptr, nullptr, nullptr);
        }
    }
    SetImmediateDestroyBlocked(blocked);
    m_EventWindows.clear();
    m_FiringEvents = false;
}

float Animator::HumanScaleOfBinding() const
{
    // A humanoid's motion is measured in its own height.
    const AnimatorHumanoid* humanoid = m_Binding != nullptr ? m_Binding->GetHumanoid() : nullptr;
    return humanoid != nullptr ? humanoid->GetHumanScale() : 1.0f;
}

void Animator::BeforeWrite()
{
    Transform* root = Root();
    if (m_Binding == nullptr || root == nullptr)
        return;
    // Each callback may unbind or rebind the animator, which ends this pass.
    const std::uint32_t generation = ++m_BindingGeneration;
    m_WriteRoot = nullptr;
    m_WriteBones = false;
    m_PoseWritten = false;
    m_SecondPassRunning = true;
    FireAnimationEvents();
    if (m_BindingGeneration != generation)
        return;
    RootMotionPass(*root);
    if (m_BindingGeneration != generation)
        return;
    // Culled while hidden: evaluated (events, messages, root motion) but nothing written.
    if (m_Visible || m_CullingMode == 0)
    {
        HumanoidPass(true);
        if (m_BindingGeneration != generation)
            return;
        m_WriteRoot = root;
    }
}

const void* Animator::GetPendingWriteHierarchy() const
{
    if (m_WriteRoot == nullptr)
        return nullptr;
    const void* hierarchy = m_WriteRoot->GetHierarchy();
    return hierarchy != nullptr ? hierarchy : m_WriteRoot;
}

void Animator::WritePose()
{
    Transform* root = m_WriteRoot;
    if (root == nullptr || m_Binding == nullptr)
        return;
    m_WriteRoot = nullptr;
    if (AnimatorHumanoid* humanoid = m_Binding->GetHumanoid(); humanoid != nullptr && m_WriteBones)
        humanoid->WriteBones();
    m_Binding->WriteValuesSilently(*root);
    m_PoseWritten = true;
}

void Animator::AfterWrite()
{
    if (!m_SecondPassRunning)
        return;
    Transform* root = Root();
    if (m_PoseWritten && root != nullptr)
    {
        root->FlushPendingChanges();
        if (m_Binding != nullptr)
            m_Binding->WritePropertyValues();
    }
    m_SecondPassRunning = false;
    m_PoseWritten = false;
    m_WriteRoot = nullptr;
    if (m_Playable == nullptr)
        return;
    // A behaviour may destroy objects; the destruction waits until the messages are out.
    const std::uint32_t blocked = SetImmediateDestroyBlocked(1);
    AnimatorControllerPlayable* playable = m_Playable;
    playable->SendStateMachineBehaviourMessages(kAllStateMessages);
    SetImmediateDestroyBlocked(blocked);
    if (m_Playable == playable)
        playable->AdvanceFirstEvaluation();
}

void Animator::WritePass()
{
    BeforeWrite();
    WritePose();
    AfterWrite();
}

void Animator::RootMotionPass(Transform& root)
{
    GameObject& gameObject = *GetGameObject();
    bool moveHandled = false;
    if (gameObject.WillHandleMessage(kOnAnimatorMove))
    {
        MessageData none;
        gameObject.SendMessageToComponents(kOnAnimatorMove, none);
        moveHandled = true;
    }
    if (!moveHandled && m_ApplyRootMotion && m_Binding != nullptr)
        ApplyBuiltinRootMotion(root);
}

void Animator::ApplyBuiltinRootMotion(Transform& root)
{
    // The motion is in the root's space, scaled with it.
    AnimatorRootMotionStep step;
    if (!m_RootMotion.Current(m_Binding->GetEvaluator().GetResult(), root, HumanScaleOfBinding(), step))
        return;
    RootMotionData motion;
    motion.deltaPosition = step.delta;
    motion.targetRotation = step.target;
    MessageData data;
    data.SetData(&motion, &MessageParameterTypes::RootMotionData);
    GetGameObject()->SendMessageToComponents(kOnAnimatorMoveBuiltin, data);
    if (m_Binding == nullptr || motion.didApply)
        return;
    if (step.delta == Vector3f(0, 0, 0) && !step.turned)
        return;
    root.SetWorldPositionAndRotation(root.WorldPosition() + step.delta, step.target);
}

void Animator::Update(float deltaTime)
{
    if (m_Graph == nullptr || m_Binding == nullptr)
        return;
    m_Graph->IncrementFrameId();
    m_Graph->Evaluate(kEvaluationFrameUpdate, deltaTime);
    m_Binding->GetEvaluator().Evaluate(*m_Output, deltaTime);
    AfterEvaluation();
    WritePass();
}

bool Animator::SampleClip(AnimationClip& clip, float time)
{
    RuntimeAnimatorController* controller = m_Controller.Get();
    Transform* root = Root();
    if (clip.IsLegacy() || controller == nullptr || root == nullptr || m_SamplingSingleClip)
        return false;
    m_SamplingSingleClip = true;
    const bool sampled = SampleSingleClip(*controller, clip, time, *root);
    m_SamplingSingleClip = false;
    return sampled;
}

bool Animator::SampleSingleClip(RuntimeAnimatorController& controller, AnimationClip& clip, float time,
                                Transform& root)
{
    if (!clip.HasMuscleClip())
        return false;
    kinetra::memory::KinetraAllocator allocator(kMemAnimation);
    AnimationClip* const clips[] = {&clip};
    std::unique_ptr<AnimationSetBindings, std::function<void(AnimationSetBindings*)>> set(
        AnimationSetBindings::Build(clips, 1, allocator),
        [&allocator](AnimationSetBindings* bindings) { AnimationSetBindings::Destroy(bindings, allocator); });
    const Avatar* avatar = m_Avatar.Get();
    AnimatorBinding binding;
    if (set == nullptr ||
        !binding.Bind(*set, root, avatar != nullptr ? avatar->GetAvatarConstant() : nullptr, m_UpdateMode, false,
                      nullptr))
        return false;
    std::unique_ptr<kinetra::ControllerConstant, std::function<void(kinetra::ControllerConstant*)>> constant(
        BuildSingleClipController(clip.GetName(), controller.GetControllerConstant(), allocator),
        [&allocator](kinetra::ControllerConstant* built) { DestroySingleClipController(built, allocator); });

    PlayableGraph* graph = GetDirectorManager().CreateGraph();
    auto* output = graph->CreateOutput<AnimationPlayableOutput>(AnimatorNameHash("AnimatorOuput"));
    auto* playable = graph->CreatePlayable<AnimatorControllerPlayable>();
    playable->SetConstant(constant.get(), {&clip});
    output->SetSourcePlayable(playable);
    output->SetTarget(&binding.GetEvaluator());
    playable->RequestState(0, AnimatorNameHash(clip.GetName()), true, time, 0.0f, 0.0f, GetInstanceID());
    playable->Update(0.0f);
    binding.GetEvaluator().Evaluate(*output, 0.0f);
    const kinetra::PlayableEvaluationBuffer* result = binding.GetEvaluator().GetResult();
    if (AnimatorHumanoid* humanoid = binding.GetHumanoid();
        humanoid != nullptr && result != nullptr && humanoid->Retarget(*result, false))
    {
        humanoid->SolveIK();
        humanoid->WriteBones();
    }
    binding.WriteValues(root);
    // The graph lets go of the evaluator and the constant before they go.
    output->SetTarget(nullptr);
    playable->SetConstant(nullptr, {});
    GetDirectorManager().QueueDestroy(graph->GetHandle());
    return true;
}

bool Animator::DeliverStateMessage(const AnimatorStateInfo& state, int layer, std::uint32_t message)
{
    if (m_Listener != nullptr)
        m_Listener->OnStateMessage(*this, state, layer, message);
    RuntimeAnimatorController* controller = m_Controller.Get();
    if (controller == nullptr || g_BehaviourCall == nullptr)
        return false;
    const StateMachineBehaviourVectorDescription& description =
        controller->GetStateMachineBehaviourVectorDescription();
    const std::vector<std::int32_t> behaviours = controller->GetStateMachineBehaviours();
    bool completed = false;
    for (const auto& [key, range] : description.m_StateMachineBehaviourRanges)
    {
        if (key.m_LayerIndex != layer || key.m_StateID != state.fullPathHash)
            continue;
        for (std::uint32_t i = 0; i < range.m_Count; ++i)
        {
            const std::size_t slot = static_cast<std::size_t>(range.m_StartIndex) + i;
            if (slot >= description.m_StateMachineBehaviourIndices.size())
                break;
            const std::uint32_t index = description.m_StateMachineBehaviourIndices[slot];
            if (index < behaviours.size() && behaviours[index] != 0)
                completed = g_BehaviourCall(behaviours[index], *this, state, layer, message) || completed;
            if (m_Playable == nullptr)
                return completed;
        }
    }
    return completed;
}

bool Animator::DeliverStateMachineMessage(std::uint32_t pathHash, int layer, std::uint32_t message)
{
    AnimatorStateInfo machine;
    machine.fullPathHash = pathHash;
    return DeliverStateMessage(machine, layer, message);
}

std::uint32_t Animator::Report(std::uint32_t status, const std::string& name) const
{
    // Only a status of exactly one of the reported causes composes a message (a combination of
    // several playables' statuses composes none), once per cause and name, unless warnings are off.
    if (status != kParameterTypeMismatch && status != kParameterMissing && status != kParameterCurveDriven)
        return status;
    if (m_LogWarnings && m_Playable != nullptr && m_Reported.insert({status, name}).second)
        m_Playable->ReportParameterError(status, name, GetInstanceID());
    return status;
}

std::uint32_t Animator::Report(std::uint32_t status, std::uint32_t id) const
{
    if (status != kParameterTypeMismatch && status != kParameterMissing && status != kParameterCurveDriven)
        return status;
    return Report(status, std::string(FormatString("Hash %d", static_cast<int>(id)).c_str()));
}

std::uint32_t Animator::SetFloat(const std::string& name, float value)
{
    return m_Playable == nullptr ? kParameterNoBoundOutput
                                 : Report(m_Playable->SetFloat(AnimatorNameHash(name), value), name);
}
std::uint32_t Animator::SetFloatSearching(std::uint32_t id, float value)
{
    if (m_Playable == nullptr)
        return kParameterNoBoundOutput;
    const std::uint32_t status = m_Playable->SetFloat(id, value);
    return status == kParameterOk ? status : Report(status, id);
}
std::uint32_t Animator::GetFloat(const std::string& name, float& value)
{
    return m_Playable == nullptr ? kParameterNoBoundOutput
                                 : Report(m_Playable->GetFloat(AnimatorNameHash(name), value), name);
}
std::uint32_t Animator::GetFloat(std::uint32_t id, float& value)
{
    return m_Playable == nullptr ? kParameterNoBoundOutput : Report(m_Playable->GetFloat(id, value), id);
}
std::uint32_t Animator::SetInteger(const std::string& name, std::int32_t value)
{
    return m_Playable == nullptr ? kParameterNoBoundOutput
                                 : Report(m_Playable->SetInteger(AnimatorNameHash(name), value), name);
}
std::uint32_t Animator::SetInteger(std::uint32_t id, std::int32_t value)
{
    if (m_Playable == nullptr)
        return kParameterNoBoundOutput;
    const std::uint32_t status = m_Playable->SetInteger(id, value);
    return status == kParameterOk ? status : Report(status, id);
}
std::uint32_t Animator::GetInteger(const std::string& name, std::int32_t& value)
{
    return m_Playable == nullptr ? kParameterNoBoundOutput
                                 : Report(m_Playable->GetInteger(AnimatorNameHash(name), value), name);
}
std::uint32_t Animator::GetInteger(std::uint32_t id, std::int32_t& value)
{
    return m_Playable == nullptr ? kParameterNoBoundOutput : Report(m_Playable->GetInteger(id, value), id);
}
std::uint32_t Animator::SetBool(const std::string& name, bool value)
{
    return m_Playable == nullptr ? kParameterNoBoundOutput
                                 : Report(m_Playable->SetBool(AnimatorNameHash(name), value), name);
}
std::uint32_t Animator::SetBool(std::uint32_t id, bool value)
{
    if (m_Playable == nullptr)
        return kParameterNoBoundOutput;
    const std::uint32_t status = m_Playable->SetBool(id, value);
    return status == kParameterOk ? status : Report(status, id);
}
std::uint32_t Animator::GetBool(const std::string& name, bool& value)
{
    return m_Playable == nullptr ? kParameterNoBoundOutput
                                 : Report(m_Playable->GetBool(AnimatorNameHash(name), value), name);
}
std::uint32_t Animator::GetBool(std::uint32_t id, bool& value)
{
    return m_Playable == nullptr ? kParameterNoBoundOutput : Report(m_Playable->GetBool(id, value), id);
}
std::uint32_t Animator::SetTrigger(const std::string& name)
{
    return SetBool(name, true);
}
std::uint32_t Animator::SetTrigger(std::uint32_t id)
{
    return SetBool(id, true);
}
std::uint32_t Animator::ResetTrigger(const std::string& name)
{
    return SetBool(name, false);
}
std::uint32_t Animator::ResetTrigger(std::uint32_t id)
{
    return SetBool(id, false);
}

bool Animator::IsParameterControlledByCurve(const std::string& name)
{
    if (m_Playable == nullptr)
        return false;
    const std::uint32_t status = m_Playable->IsCurveDriven(AnimatorNameHash(name));
    Report(status & ~kParameterCurveDriven, name);
    return (status & kParameterCurveDriven) != 0;
}

int Animator::GetParameterCount() const
{
    return m_Playable != nullptr ? static_cast<int>(m_Playable->GetParameters().size()) : 0;
}

std::vector<AnimatorParameterInfo> Animator::GetParameters() const
{
    return m_Playable != nullptr ? m_Playable->GetParameters() : std::vector<AnimatorParameterInfo>();
}

int Animator::GetLayerCount() const
{
    return m_Playable != nullptr ? m_Playable->GetLayerCount() : 0;
}

std::string Animator::GetLayerName(int layer) const
{
    return m_Playable != nullptr && m_Playable->ValidateLayerIndex(layer, GetInstanceID())
               ? m_Playable->GetLayerName(layer)
               : std::string();
}

int Animator::GetLayerIndex(const std::string& name) const
{
    return m_Playable != nullptr ? m_Playable->GetLayerIndex(name) : -1;
}

float Animator::GetLayerWeight(int layer) const
{
    return m_Playable != nullptr && m_Playable->ValidateLayerIndex(layer, GetInstanceID())
               ? m_Playable->GetLayerWeight(layer)
               : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight)
{
    if (m_Playable != nullptr && m_Playable->ValidateLayerIndex(layer, GetInstanceID()))
        m_Playable->SetLayerWeight(layer, weight);
}

bool Animator::GetCurrentAnimatorStateInfo(int layer, AnimatorStateInfo& info) const
{
    return m_Playable != nullptr && m_Playable->ValidateLayerIndex(layer, GetInstanceID()) &&
           m_Playable->GetStateInfo(layer, kCurrentStateInfo, info);
}

bool Animator::GetNextAnimatorStateInfo(int layer, AnimatorStateInfo& info) const
{
    return m_Playable != nullptr && m_Playable->ValidateLayerIndex(layer, GetInstanceID()) &&
           m_Playable->GetStateInfo(layer, kNextStateInfo, info);
}

bool Animator::GetAnimatorTransitionInfo(int layer, AnimatorTransitionInfo& info) const
{
    return m_Playable != nullptr && m_Playable->ValidateLayerIndex(layer, GetInstanceID()) &&
           m_Playable->GetTransitionInfo(layer, info);
}

bool Animator::IsInTransition(int layer) const
{
    return m_Playable != nullptr && m_Playable->ValidateLayerIndex(layer, GetInstanceID()) &&
           m_Playable->IsInTransition(layer);
}

bool Animator::HasState(int layer, std::uint32_t stateId) const
{
    return m_Playable != nullptr && m_Playable->ValidateLayerIndex(layer, GetInstanceID()) &&
           m_Playable->HasState(layer, stateId);
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) const
{
    if (m_Playable == nullptr || !m_Playable->ValidateLayerIndex(layer, GetInstanceID()))
        return {};
    return m_Playable->GetClipInfos(layer, true);
}

std::vector<AnimatorClipInfo> Animator::GetNextAnimatorClipInfo(int layer) const
{
    if (m_Playable == nullptr || !m_Playable->ValidateLayerIndex(layer, GetInstanceID()))
        return {};
    return m_Playable->GetClipInfos(layer, false);
}

void Animator::RequestState(int layer, std::uint32_t id, bool fixed, float start, float duration,
                            float transitionTime, bool, const char* caller)
{
    if (m_Playable == nullptr)
    {
        WarningStringObject(FormatString("%s: the Animator is not playing an AnimatorController", caller),
                            GetInstanceID());
        return;
    }
    m_Playable->RequestState(layer, id, fixed, start, duration, transitionTime, GetInstanceID());
}

void Animator::Play(const std::string& state, int layer, float normalizedTime)
{
    Play(AnimatorNameHash(state), layer, normalizedTime);
}

void Animator::Play(std::uint32_t stateId, int layer, float normalizedTime)
{
    RequestState(layer, stateId, false, normalizedTime, 0.0f, 0.0f, false, "Animator.Play");
}

void Animator::PlayInFixedTime(std::uint32_t stateId, int layer, float fixedTime)
{
    RequestState(layer, stateId, true, fixedTime, 0.0f, 0.0f, false, "Animator.PlayInFixedTime");
}

void Animator::CrossFade(std::uint32_t stateId, float normalizedDuration, int layer, float normalizedTime,
                         float transitionTime)
{
    RequestState(layer, stateId, false, normalizedTime, normalizedDuration, transitionTime, true,
                 "Animator.CrossFade");
}

void Animator::CrossFadeInFixedTime(std::uint32_t stateId, float fixedDuration, int layer, float fixedTime,
                                    float transitionTime)
{
    RequestState(layer, stateId, true, fixedTime, fixedDuration, transitionTime, true,
                 "Animator.CrossFadeInFixedTime");
}
