#include "Runtime/Animation/Motion.h"

TypeRecord Motion::s_TypeRecord;

Motion::Motion(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}

void Motion::ReleaseBeforeDestroy()
{
    m_Users.Clear();
    NamedObject::ReleaseBeforeDestroy();
}

void NotifyMotionUsers(Motion& motion, const EngineMessageId& message)
{
    motion.GetUserList().SendMessage(message);
}
