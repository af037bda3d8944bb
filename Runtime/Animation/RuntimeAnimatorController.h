#pragma once

#include "Runtime/Animation/AnimationUserList.h"
#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Objects/NamedObject.h"

#include <cstdint>
#include <utility>
#include <vector>

class AnimationClip;
class EngineMessageId;
struct AnimationSetBindings;
namespace kinetra
{
struct ControllerConstant;
}

// Which state machine behaviours belong to a state of a layer.
struct StateKey
{
    std::uint32_t m_StateID = 0;
    std::int32_t m_LayerIndex = -1;
};
struct StateRange
{
    std::uint32_t m_StartIndex = 0;
    std::uint32_t m_Count = 0;
};
struct StateMachineBehaviourVectorDescription
{
    std::vector<std::pair<StateKey, StateRange>> m_StateMachineBehaviourRanges;
    std::vector<std::uint32_t> m_StateMachineBehaviourIndices;
};

// An original clip and the clip that plays in its place.
struct AnimationClipOverride
{
    std::int32_t m_OriginalClip = 0;
    std::int32_t m_OverrideClip = 0;
};

// What an Animator runs: a compiled controller with its clips, names and behaviours. The users
// (animators, override controllers) hear "OnDidModifyAnimatorController" when it changes; the
// clip links make the clips' changes reach it.
class RuntimeAnimatorController : public NamedObject
{
public:
    static TypeRecord s_TypeRecord;

    RuntimeAnimatorController(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ReleaseBeforeDestroy() override;

    virtual const kinetra::ControllerConstant* GetControllerConstant(bool makeReady = true) = 0;
    virtual const AnimationSetBindings* GetAnimationSetBindings() = 0;
    virtual std::vector<std::int32_t> GetAnimationClips() = 0;
    virtual basic_string StringFromID(std::uint32_t id) const = 0;
    virtual std::vector<std::int32_t> GetStateMachineBehaviours() const = 0;
    virtual const StateMachineBehaviourVectorDescription& GetStateMachineBehaviourVectorDescription() const = 0;
    virtual bool GetMultiThreadedStateMachine() const = 0;
    virtual const std::vector<AnimationClipOverride>* GetOverrideClips() const { return nullptr; }
    virtual std::vector<std::int32_t> GetClipsToWatch() = 0;
    void RelinkClipUsers();

    AnimationUserList& GetControllerUsers() { return m_ControllerUsers; }
    AnimationUserList& GetClipUsers() { return m_ClipUsers; }

protected:
    ~RuntimeAnimatorController() override = default;

private:
    AnimationUserList m_ControllerUsers;
    AnimationUserList m_ClipUsers;
};

void NotifyControllerUsers(RuntimeAnimatorController& controller, const EngineMessageId& message);
