#include "Runtime/Player/ApplicationMessages.h"

#include "Runtime/Objects/EngineMessageId.h"
#include "Runtime/Objects/MessageParameterTypes.h"

namespace
{
EngineMessageId s_OnApplicationPause("OnApplicationPause", kMessageScriptsMayReceive,
                                     &MessageParameterTypes::Bool);
EngineMessageId s_OnApplicationFocus("OnApplicationFocus", kMessageScriptsMayReceive,
                                     &MessageParameterTypes::Bool);
EngineMessageId s_OnApplicationQuit("OnApplicationQuit", kMessageScriptsMayReceive, nullptr);
} // namespace

const EngineMessageId& OnApplicationPauseMessage()
{
    return s_OnApplicationPause;
}

const EngineMessageId& OnApplicationFocusMessage()
{
    return s_OnApplicationFocus;
}

const EngineMessageId& OnApplicationQuitMessage()
{
    return s_OnApplicationQuit;
}
