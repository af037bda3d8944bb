#include "Runtime/Animation/RuntimeAnimatorController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorMessages.h"
#include "Runtime/Objects/PPtr.h"

TypeRecord RuntimeAnimatorController::s_TypeRecord;

RuntimeAnimatorController::RuntimeAnimatorController(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_ControllerUsers(*this), m_ClipUsers(*this)
{
}

void RuntimeAnimatorController::ReleaseBeforeDestroy()
{
    // The users hear of it while they are still linked.
    NotifyControllerUsers(*this, kOnDidModifyAnimatorController);
    m_ClipUsers.Clear();
    m_ControllerUsers.Clear();
    NamedObject::ReleaseBeforeDestroy();
}

void RuntimeAnimatorController::RelinkClipUsers()
{
    const std::vector<std::int32_t> clips = GetClipsToWatch();
    m_ClipUsers.Clear();
    m_ClipUsers.Reserve(clips.size());
    for (std::int32_t id : clips)
        if (Motion* motion = PPtr<Motion>(id).Get())
            m_ClipUsers.LinkMutually(motion->GetUserList());
}

void NotifyControllerUsers(RuntimeAnimatorController& controller, const EngineMessageId& message)
{
    controller.GetControllerUsers().SendMessage(message);
}
