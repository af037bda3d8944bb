#include "Runtime/Scripting/InternalCalls/WebInternalCalls.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Scripting/CorlibTypes.h"
#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"
#include "Runtime/Scripting/InternalCalls/AsyncOperationInternalCalls.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingArray.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectFields.h"
#include "Runtime/Scripting/ScriptingString.h"
#include "Runtime/Storage/AssetBundles/AssetBundle.h"
#include "Runtime/Storage/AssetBundles/DownloadHandlerAssetBundle.h"
#include "Runtime/Web/DownloadHandlerBuffer.h"
#include "Runtime/Web/UploadHandler.h"
#include "Runtime/Web/VeltaWebRequest.h"
#include "Runtime/Web/VeltaWebRequestAsyncOperation.h"
#include "Runtime/Web/WWW.h"
#include "Runtime/Web/WebRequestErrors.h"

#include "Platform/Quenix/Reflection.h"

#include <cstring>

namespace
{
template <class T>
T* NativeOf(ScriptingObject* self)
{
    return self != nullptr ? ScriptingObjectFirstField<T*>(self) : nullptr;
}

template <class T>
T& RequireNative(ScriptingObject* self, const char* destroyedMessage)
{
    T* native = NativeOf<T>(self);
    if (native == nullptr)
        RaiseNullReferenceException("%s", destroyedMessage);
    return *native;
}

// Detaches the handler from its script object and gives back the object's reference.
template <class Handler>
void DestroyHandlerOf(ScriptingObject* self)
{
    Handler* handler = NativeOf<Handler>(self);
    if (handler == nullptr)
        return;
    handler->AttachScriptObject(nullptr);
    SetScriptingObjectFirstField<Handler*>(self, nullptr);
    handler->ReleaseReference();
}

VeltaWebRequest& RequestOf(ScriptingObject* self)
{
    return RequireNative<VeltaWebRequest>(self, "VeltaWebRequest has already been destroyed");
}

// The request, refused with the message once it left the unsent state.
VeltaWebRequest& UnsentRequestOf(ScriptingObject* self, const char* sentMessage)
{
    VeltaWebRequest& request = RequestOf(self);
    // Sent counts from Begin on, before the worker has moved the state on.
    if (!request.CanBeModified())
        RaiseInvalidOperationException("%s", sentMessage);
    return request;
}

// Codes of 2 and above from a setter become the exception of their message.
void RaiseForCode(int code)
{
    if (!IsWebRequestSuccess(code))
        RaiseInvalidOperationException("%s", GetWebErrorString(code) ? GetWebErrorString(code) : "");
}

WWW& WWWOf(ScriptingObject* self)
{
    return RequireNative<WWW>(self, "WWW class has already been disposed.");
}

basic_string TextOf(ScriptingObject* string)
{
    return string != nullptr ? ScriptingStringTobasic_string(string) : basic_string();
}

ScriptingObjectPtr StringOrNull(const char* text)
{
    return text != nullptr ? ScriptingStringNew(text) : ScriptingObjectPtr(nullptr);
}

// The handler's script object; a handler whose object is gone raises the message.
template <class Handler>
ScriptingObject* ScriptObjectOfHandler(Handler* handler, const char* destroyedMessage)
{
    if (handler == nullptr)
        return nullptr;
    ScriptingObject* object = handler->ScriptObject().Resolve();
    if (object == nullptr)
        RaiseNullReferenceException("%s", destroyedMessage);
    return object;
}

const ScriptingClass* ByteClass()
{
    const ScriptingClass* byteClass = GetCorlibTypes().byte;
    return byteClass != nullptr ? byteClass : &Quenix::ClassOf<std::uint8_t>();
}
} // namespace

ScriptingObjectPtr WebByteArray(const std::uint8_t* bytes, std::uint64_t length)
{
    const auto count = static_cast<std::int32_t>(length);
    ScriptingObjectPtr array = ScriptingArrayNew(ByteClass(), count);
    if (count > 0 && bytes != nullptr)
        std::memcpy(ScriptingArrayElementAddress(array.Get(), 0), bytes, std::size_t(count));
    return array;
}

void VeltaWebRequest_InternalCreate(ScriptingObject* self)
{
    VeltaWebRequest* request = VeltaWebRequest::Create();
    if (request == nullptr)
    {
        ErrorString("Unable to initialize VeltaWebRequest");
        return;
    }
    SetScriptingObjectFirstField(self, request);
}

void VeltaWebRequest_InternalDestroy(ScriptingObject* self)
{
    VeltaWebRequest* request = NativeOf<VeltaWebRequest>(self);
    if (request == nullptr)
        return;
    request->Abort();
    SetScriptingObjectFirstField<VeltaWebRequest*>(self, nullptr);
    request->Release();
}

ScriptingObjectPtr VeltaWebRequest_InternalBegin(ScriptingObject* self)
{
    VeltaWebRequest& request = UnsentRequestOf(
        self, "VeltaWebRequest has already been sent; cannot begin sending the request again");
    VeltaWebRequestAsyncOperation* operation = request.CreateAsyncOperation();
    const int code = request.Begin();
    if (!IsWebRequestSuccess(code))
    {
        request.ForgetAsyncOperation();
        operation->Release();
        RaiseForCode(code);
    }
    return WrapAsyncOperation(operation);
}

void VeltaWebRequest_InternalAbort(ScriptingObject* self)
{
    RequestOf(self).Abort();
}

void VeltaWebRequest_InternalSetMethod(ScriptingObject* self, std::int32_t method)
{
    VeltaWebRequest& request = UnsentRequestOf(
        self, "VeltaWebRequest has already been sent and its request method can no longer be altered");
    RaiseForCode(request.SetMethod(method));
}

void VeltaWebRequest_InternalSetCustomMethod(ScriptingObject* self, ScriptingObject* verb)
{
    VeltaWebRequest& request = UnsentRequestOf(
        self, "VeltaWebRequest has already been sent and its request method can no longer be altered");
    const basic_string text = TextOf(verb);
    RaiseForCode(request.SetCustomMethod(text.c_str()));
}

ScriptingObjectPtr VeltaWebRequest_get_error(ScriptingObject* self)
{
    return StringOrNull(RequestOf(self).GetErrorMessage());
}

ScriptingObjectPtr VeltaWebRequest_InternalGetUrl(ScriptingObject* self)
{
    return ScriptingStringNew(RequestOf(self).GetUrl().c_str());
}

void VeltaWebRequest_InternalSetUrl(ScriptingObject* self, ScriptingObject* url)
{
    VeltaWebRequest& request =
        UnsentRequestOf(self, "VeltaWebRequest has already been sent and its URL cannot be altered");
    const basic_string text = TextOf(url);
    RaiseForCode(request.SetUrl(text.c_str()));
}

bool VeltaWebRequest_get_isDone(ScriptingObject* self)
{
    return RequestOf(self).IsDone();
}

bool VeltaWebRequest_get_isError(ScriptingObject* self)
{
    return RequestOf(self).IsError();
}

float VeltaWebRequest_get_downloadProgress(ScriptingObject* self)
{
    VeltaWebRequest& request = RequestOf(self);
    if (request.GetState() == VeltaWebRequest::kStateCreated)
        return -1.0f;
    return request.GetDownloadProgress();
}

std::uint64_t VeltaWebRequest_get_downloadedBytes(ScriptingObject* self)
{
    return RequestOf(self).GetDownloadedBytes();
}

ScriptingObject* VeltaWebRequest_GetUploadHandler(ScriptingObject* self)
{
    return ScriptObjectOfHandler(RequestOf(self).GetUploadHandler(),
                                 "UploadHandler has already been destroyed");
}

void VeltaWebRequest_set_uploadHandler(ScriptingObject* self, ScriptingObject* handler)
{
    VeltaWebRequest& request =
        UnsentRequestOf(self, "VeltaWebRequest has already been sent; cannot modify the upload handler");
    RaiseForCode(request.SetUploadHandler(NativeOf<UploadHandler>(handler)));
}

ScriptingObject* VeltaWebRequest_GetDownloadHandler(ScriptingObject* self)
{
    return ScriptObjectOfHandler(RequestOf(self).GetDownloadHandler(),
                                 "DownloadHandler has already been destroyed");
}

void VeltaWebRequest_set_downloadHandler(ScriptingObject* self, ScriptingObject* handler)
{
    VeltaWebRequest& request = UnsentRequestOf(
        self, "VeltaWebRequest has already been sent; cannot modify the download handler");
    RaiseForCode(request.SetDownloadHandler(NativeOf<DownloadHandler>(handler)));
}

void DownloadHandler_InternalCreateBuffer(ScriptingObject* self)
{
    auto* handler = DownloadHandler::Create<DownloadHandlerBuffer>();
    SetScriptingObjectFirstField<DownloadHandler*>(self, handler);
    handler->AttachScriptObject(self);
}

void DownloadHandler_InternalCreateAssetBundle(ScriptingObject* self, ScriptingObject* url,
                                               std::uint32_t crc)
{
    const basic_string text = TextOf(url);
    auto* handler = DownloadHandler::Create<DownloadHandlerAssetBundle>(text.c_str(), crc);
    SetScriptingObjectFirstField<DownloadHandler*>(self, handler);
    handler->AttachScriptObject(self);
}

void DownloadHandler_InternalDestroy(ScriptingObject* self)
{
    DestroyHandlerOf<DownloadHandler>(self);
}

ScriptingObjectPtr DownloadHandlerBuffer_InternalGetData(ScriptingObject* self)
{
    DownloadHandler& handler =
        RequireNative<DownloadHandler>(self, "DownloadHandlerBuffer has already been destroyed");
    return WebByteArray(handler.GetData(), handler.GetDataLength());
}

ScriptingObject* DownloadHandlerAssetBundle_get_assetBundle(ScriptingObject* self)
{
    auto& handler = static_cast<DownloadHandlerAssetBundle&>(RequireNative<DownloadHandler>(
        self, "DownloadHandlerAssetBundle has already been destroyed"));
    AssetBundle* bundle = handler.GetAssetBundle();
    return bundle != nullptr ? GetOrCreateManagedWrapper(bundle) : nullptr;
}

void UploadHandler_InternalDestroy(ScriptingObject* self)
{
    DestroyHandlerOf<UploadHandler>(self);
}

void WWW_InitWWW(ScriptingObject* self, ScriptingObject* url, ScriptingObject* postData,
                 ScriptingObject* headers)
{
    WWWHeaders headerMap;
    const std::int32_t count = headers != nullptr ? ScriptingArrayLength(headers) : 0;
    for (std::int32_t key = 0; key < count - 1; key += 2)
        headerMap[TextOf(ScriptingArrayGetReference(headers, key))] =
            TextOf(ScriptingArrayGetReference(headers, key + 1));
    const void* body = nullptr;
    std::int64_t length = -1;
    if (postData != nullptr)
    {
        length = ScriptingArrayLength(postData);
        body = length > 0 ? ScriptingArrayElementAddress(postData, 0) : nullptr;
    }
    const basic_string text = TextOf(url);
    SetScriptingObjectFirstField(self, WWW::Create(text.c_str(), body, length, headerMap));
}

void WWW_DestroyWWW(ScriptingObject* self, bool cancel)
{
    WWW* www = NativeOf<WWW>(self);
    if (www == nullptr)
        return;
    SetScriptingObjectFirstField<WWW*>(self, nullptr);
    www->ReleaseWithCancel(cancel);
}

ScriptingObjectPtr WWW_get_responseHeadersString(ScriptingObject* self)
{
    return ScriptingStringNew(WWWOf(self).GetResponseHeaders().c_str());
}

ScriptingObjectPtr WWW_get_bytes(ScriptingObject* self)
{
    WWW& www = WWWOf(self);
    if (www.GetKind() == WWW::kKindCached)
    {
        ErrorString("WWWCached data can only be accessed using the assetBundle property!");
        return nullptr;
    }
    if (www.GetError() == nullptr && !www.IsDownloadDone())
        return WebByteArray(nullptr, 0);
    return WebByteArray(www.GetData(), www.GetSize());
}

ScriptingObjectPtr WWW_get_error(ScriptingObject* self)
{
    return StringOrNull(WWWOf(self).GetError());
}

bool WWW_get_isDone(ScriptingObject* self)
{
    return WWWOf(self).IsDone();
}

ScriptingObjectPtr WWW_get_url(ScriptingObject* self)
{
    return ScriptingStringNew(WWWOf(self).GetUrl());
}

void RegisterWebInternalCalls()
{
    static const InternalCallEntry kCalls[] = {
        VELTA_INTERNAL_CALL("Networking.DownloadHandler", "InternalCreateBuffer",
                            DownloadHandler_InternalCreateBuffer),
        VELTA_INTERNAL_CALL("Networking.DownloadHandler", "InternalCreateAssetBundle",
                            DownloadHandler_InternalCreateAssetBundle),
        VELTA_INTERNAL_CALL("Networking.DownloadHandler", "InternalDestroy",
                            DownloadHandler_InternalDestroy),
        VELTA_INTERNAL_CALL("Networking.DownloadHandlerBuffer", "InternalGetData",
                            DownloadHandlerBuffer_InternalGetData),
        VELTA_INTERNAL_CALL("Networking.DownloadHandlerAssetBundle", "get_assetBundle",
                            DownloadHandlerAssetBundle_get_assetBundle),
        VELTA_INTERNAL_CALL("Networking.UploadHandler", "InternalDestroy",
                            UploadHandler_InternalDestroy),
        VELTA_INTERNAL_CALL("WWW", "InitWWW", WWW_InitWWW),
        VELTA_INTERNAL_CALL("WWW", "DestroyWWW", WWW_DestroyWWW),
        VELTA_INTERNAL_CALL("WWW", "get_responseHeadersString", WWW_get_responseHeadersString),
        VELTA_INTERNAL_CALL("WWW", "get_bytes", WWW_get_bytes),
        VELTA_INTERNAL_CALL("WWW", "get_error", WWW_get_error),
        VELTA_INTERNAL_CALL("WWW", "get_isDone", WWW_get_isDone),
        VELTA_INTERNAL_CALL("WWW", "get_url", WWW_get_url),
        VELTA_INTERNAL_CALL("Networking.VeltaWebRequest", "InternalCreate",
                            VeltaWebRequest_InternalCreate),
        VELTA_INTERNAL_CALL("Networking.VeltaWebRequest", "InternalDestroy",
                            VeltaWebRequest_InternalDestroy),
        VELTA_INTERNAL_CALL("Networking.VeltaWebRequest", "InternalBegin",
                            VeltaWebRequest_InternalBegin),
        VELTA_INTERNAL_CALL("Networking.VeltaWebRequest", "InternalAbort",
                            VeltaWebRequest_InternalAbort),
        VELTA_INTERNAL_CALL("Networking.VeltaWebRequest", "InternalSetMethod",
                            VeltaWebRequest_InternalSetMethod),
        VELTA_INTERNAL_CALL("Networking.VeltaWebRequest", "InternalSetCustomMethod",
                            VeltaWebRequest_InternalSetCustomMethod),
        VELTA_INTERNAL_CALL("Networking.VeltaWebRequest", "get_error", VeltaWebRequest_get_error),
        VELTA_INTERNAL_CALL("Networking.VeltaWebRequest", "InternalGetUrl",
                            VeltaWebRequest_InternalGetUrl),
        VELTA_INTERNAL_CALL("Networking.VeltaWebRequest", "InternalSetUrl",
                            VeltaWebRequest_InternalSetUrl),
        VELTA_INTERNAL_CALL("Networking.VeltaWebRequest", "get_isDone", VeltaWebRequest_get_isDone),
        VELTA_INTERNAL_CALL("Networking.VeltaWebRequest", "get_isError",
                            VeltaWebRequest_get_isError),
        VELTA_INTERNAL_CALL("Networking.VeltaWebRequest", "get_downloadProgress",
                            VeltaWebRequest_get_downloadProgress),
        VELTA_INTERNAL_CALL("Networking.VeltaWebRequest", "get_downloadedBytes",
                            VeltaWebRequest_get_downloadedBytes),
        VELTA_INTERNAL_CALL("Networking.VeltaWebRequest", "GetUploadHandler",
                            VeltaWebRequest_GetUploadHandler),
        VELTA_INTERNAL_CALL("Networking.VeltaWebRequest", "set_uploadHandler",
                            VeltaWebRequest_set_uploadHandler),
        VELTA_INTERNAL_CALL("Networking.VeltaWebRequest", "GetDownloadHandler",
                            VeltaWebRequest_GetDownloadHandler),
        VELTA_INTERNAL_CALL("Networking.VeltaWebRequest", "get_downloadHandler",
                            VeltaWebRequest_GetDownloadHandler),
        VELTA_INTERNAL_CALL("Networking.VeltaWebRequest", "set_downloadHandler",
                            VeltaWebRequest_set_downloadHandler),
    };
    ScriptingAddInternalCalls(kCalls);
}
