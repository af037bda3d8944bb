#include "Runtime/Scripting/InternalCalls/WebAudioClipInternalCalls.h"

#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"
#include "Runtime/Scripting/InternalCalls/WebInternalCalls.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectFields.h"
#include "Runtime/Scripting/ScriptingString.h"
#include "Runtime/Web/DownloadHandlerAudioClip.h"

void DownloadHandlerAudioClip_InternalCreateAudioClip(ScriptingObject* self, ScriptingObject* url,
                                                      std::int32_t audioType)
{
    const basic_string text = url != nullptr ? ScriptingStringTobasic_string(url) : basic_string();
    auto* handler = DownloadHandler::Create<DownloadHandlerAudioClip>(text.c_str(), audioType);
    SetScriptingObjectFirstField<DownloadHandler*>(self, handler);
    handler->AttachScriptObject(self);
}

ScriptingObjectPtr DownloadHandlerAudioClip_InternalGetData(ScriptingObject* self)
{
    auto* handler = self != nullptr ? ScriptingObjectFirstField<DownloadHandler*>(self) : nullptr;
    if (handler == nullptr)
        RaiseNullReferenceException("DownloadHandlerAudioClip has already been destroyed");
    return WebByteArray(handler->GetData(), handler->GetDataLength());
}

void RegisterWebAudioClipInternalCalls()
{
    static const InternalCallEntry kCalls[] = {
        VELTA_INTERNAL_CALL("Networking.DownloadHandlerAudioClip", "InternalCreateAudioClip",
                            DownloadHandlerAudioClip_InternalCreateAudioClip),
        VELTA_INTERNAL_CALL("Networking.DownloadHandlerAudioClip", "InternalGetData",
                            DownloadHandlerAudioClip_InternalGetData),
    };
    ScriptingAddInternalCalls(kCalls);
}
