#pragma once

#include "Runtime/Scripting/ScriptingObject.h"

#include <cstdint>

// The native side of the script classes of the two HTTP front ends: the web request with its
// download and upload handlers (VeltaEngine.Networking) and VeltaEngine.WWW. Every script object
// of these classes keeps its native object's address in its first field. A null self or native
// pointer raises NullReferenceException with the class's "... has already been destroyed" text
// (WWW: "WWW class has already been disposed."), except in the creators and the destroy calls.
// Changes after sending raise InvalidOperationException. Main thread only.

void VeltaWebRequest_InternalCreate(ScriptingObject* self);
void VeltaWebRequest_InternalDestroy(ScriptingObject* self);
// The script async operation of the transfer.
ScriptingObjectPtr VeltaWebRequest_InternalBegin(ScriptingObject* self);
void VeltaWebRequest_InternalAbort(ScriptingObject* self);
void VeltaWebRequest_InternalSetMethod(ScriptingObject* self, std::int32_t method);
void VeltaWebRequest_InternalSetCustomMethod(ScriptingObject* self, ScriptingObject* verb);
ScriptingObjectPtr VeltaWebRequest_get_error(ScriptingObject* self);
ScriptingObjectPtr VeltaWebRequest_InternalGetUrl(ScriptingObject* self);
void VeltaWebRequest_InternalSetUrl(ScriptingObject* self, ScriptingObject* url);
bool VeltaWebRequest_get_isDone(ScriptingObject* self);
bool VeltaWebRequest_get_isError(ScriptingObject* self);
float VeltaWebRequest_get_downloadProgress(ScriptingObject* self);
std::uint64_t VeltaWebRequest_get_downloadedBytes(ScriptingObject* self);
ScriptingObject* VeltaWebRequest_GetUploadHandler(ScriptingObject* self);
void VeltaWebRequest_set_uploadHandler(ScriptingObject* self, ScriptingObject* handler);
ScriptingObject* VeltaWebRequest_GetDownloadHandler(ScriptingObject* self);
void VeltaWebRequest_set_downloadHandler(ScriptingObject* self, ScriptingObject* handler);

void DownloadHandler_InternalCreateBuffer(ScriptingObject* self);
void DownloadHandler_InternalCreateAssetBundle(ScriptingObject* self, ScriptingObject* url,
                                               std::uint32_t crc);
void DownloadHandler_InternalDestroy(ScriptingObject* self);
// A new byte array with a copy of the bytes received so far.
ScriptingObjectPtr DownloadHandlerBuffer_InternalGetData(ScriptingObject* self);
ScriptingObject* DownloadHandlerAssetBundle_get_assetBundle(ScriptingObject* self);
void UploadHandler_InternalDestroy(ScriptingObject* self);

// postData null: no body; headers: name, value pairs (an odd last element is ignored).
void WWW_InitWWW(ScriptingObject* self, ScriptingObject* url, ScriptingObject* postData,
                 ScriptingObject* headers);
void WWW_DestroyWWW(ScriptingObject* self, bool cancel);
ScriptingObjectPtr WWW_get_responseHeadersString(ScriptingObject* self);
ScriptingObjectPtr WWW_get_bytes(ScriptingObject* self);
ScriptingObjectPtr WWW_get_error(ScriptingObject* self);
bool WWW_get_isDone(ScriptingObject* self);
ScriptingObjectPtr WWW_get_url(ScriptingObject* self);

// A new byte array with a copy of the bytes, empty when there are none.
ScriptingObjectPtr WebByteArray(const std::uint8_t* bytes, std::uint64_t length);
