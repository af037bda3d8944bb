#include "ScriptApi/VeltaEngine/Networking/VeltaWebRequest.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Throw.h"
#include "ScriptApi/VeltaEngine/AsyncOperation.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "ScriptApi/VeltaEngine/Networking/DownloadHandlerAssetBundle.h"
#include "ScriptApi/VeltaEngine/Networking/DownloadHandlerBuffer.h"
#include "ScriptApi/VeltaEngine/Networking/UploadHandler.h"
#include "ScriptApi/VeltaEngine/Networking/WebRequestUtils.h"


namespace VeltaEngine::Networking
{
using namespace Quenix::Literals;
using Quenix::Ref;
using Quenix::String;

namespace
{
String AsString(const Ref<Quenix::Object>& text)
{
    return String(static_cast<Quenix::StringObject*>(text.Get()));
}

struct NamedMethod
{
    String name;
    VeltaWebRequest::VeltaWebRequestMethod code;
};
} // namespace


VeltaWebRequest::VeltaWebRequest()
{
    InternalCreate();
}

VeltaWebRequest::VeltaWebRequest(const String& url, const String& method, const Ref<DownloadHandler>& downloadHandler,
                                 const Ref<UploadHandler>& uploadHandler)
{
    InternalCreate();
    set_url(url);
    set_method(method);
    set_downloadHandler(downloadHandler);
    set_uploadHandler(uploadHandler);
}

VeltaWebRequest::~VeltaWebRequest()
{
    if (m_FinalizeSuppressed)
        return;
    // The finalizer: whatever the release raises, the base finalizer runs after it.
    try
    {
        ReleaseHandlers();
        InternalDestroy();
    }
    catch (...)
    {
    }
}

Ref<VeltaWebRequest> VeltaWebRequest::CreateGet(const String& url)
{
    Ref<DownloadHandler> handler = Quenix::New<DownloadHandlerBuffer>();
    return Quenix::New<VeltaWebRequest>(url, "GET"_qs, handler, nullptr);
}

Ref<VeltaWebRequest> VeltaWebRequest::CreateAssetBundleGet(const String& url)
{
    return CreateAssetBundleGet(url, 0);
}

Ref<VeltaWebRequest> VeltaWebRequest::CreateAssetBundleGet(const String& url, std::uint32_t crc)
{
    Ref<DownloadHandler> handler = Quenix::New<DownloadHandlerAssetBundle>(url, crc);
    return Quenix::New<VeltaWebRequest>(url, "GET"_qs, handler, nullptr);
}

void VeltaWebRequest::InternalCreate()
{
    InternalCall<"VeltaEngine.Networking.VeltaWebRequest::InternalCreate()", void(Quenix::Object*)>::Invoke(this);
}

void VeltaWebRequest::InternalDestroy()
{
    InternalCall<"VeltaEngine.Networking.VeltaWebRequest::InternalDestroy()", void(Quenix::Object*)>::Invoke(this);
}

void VeltaWebRequest::set_url(const String& url)
{
    const String completed = WebRequestUtils::CompleteInitialUrl(url, WebRequestUtils::LocalBaseUrl());
    InternalCall<"VeltaEngine.Networking.VeltaWebRequest::InternalSetUrl(System.String)",
                 void(Quenix::Object*, Quenix::Object*)>::Invoke(this, completed.Get());
}

String VeltaWebRequest::get_url()
{
    return AsString(InternalCall<"VeltaEngine.Networking.VeltaWebRequest::InternalGetUrl()",
                                 Ref<Quenix::Object>(Quenix::Object*)>::Invoke(this));
}

void VeltaWebRequest::set_method(const String& method)
{
    if (String::IsNullOrEmpty(method))
        Quenix::Throw<System::ArgumentException>("A web request's method cannot be null or empty."_qs);
    const String upper = method.ToUpper();
    static const NamedMethod kMethods[] = {
        {"GET"_qs, VeltaWebRequestMethod::Get},
        {"POST"_qs, VeltaWebRequestMethod::Post},
        {"PUT"_qs, VeltaWebRequestMethod::Put},
        {"HEAD"_qs, VeltaWebRequestMethod::Head},
    };
    for (const NamedMethod& named : kMethods)
    {
        if (upper == named.name)
        {
            InternalCall<"VeltaEngine.Networking.VeltaWebRequest::InternalSetMethod(VeltaEngine.Networking."
                         "VeltaWebRequest/VeltaWebRequestMethod)",
                         void(Quenix::Object*, std::int32_t)>::Invoke(this, static_cast<std::int32_t>(named.code));
            return;
        }
    }
    InternalCall<"VeltaEngine.Networking.VeltaWebRequest::InternalSetCustomMethod(System.String)",
                 void(Quenix::Object*, Quenix::Object*)>::Invoke(this, upper.Get());
}

Ref<AsyncOperation> VeltaWebRequest::StartRequest()
{
    Ref<Quenix::Object> operation =
        InternalCall<"VeltaEngine.Networking.VeltaWebRequest::InternalBegin()",
                     Ref<Quenix::Object>(Quenix::Object*)>::Invoke(this);
    return Ref<AsyncOperation>(static_cast<AsyncOperation*>(operation.Get()));
}

void VeltaWebRequest::Abort()
{
    InternalCall<"VeltaEngine.Networking.VeltaWebRequest::InternalAbort()", void(Quenix::Object*)>::Invoke(this);
}

void VeltaWebRequest::Dispose()
{
    ReleaseHandlers();
    InternalDestroy();
    m_FinalizeSuppressed = true;
}

void VeltaWebRequest::ReleaseHandlers()
{
    if (ownsDownloadHandler)
    {
        if (Ref<DownloadHandler> handler = get_downloadHandler())
            handler->Dispose();
    }
    if (ownsUploadHandler)
    {
        if (Ref<UploadHandler> handler = get_uploadHandler())
            handler->Dispose();
    }
}

String VeltaWebRequest::get_error()
{
    return AsString(InternalCall<"VeltaEngine.Networking.VeltaWebRequest::get_error()",
                                 Ref<Quenix::Object>(Quenix::Object*)>::Invoke(this));
}

bool VeltaWebRequest::get_isDone()
{
    return InternalCall<"VeltaEngine.Networking.VeltaWebRequest::get_isDone()", bool(Quenix::Object*)>::Invoke(this);
}

bool VeltaWebRequest::get_isError()
{
    return InternalCall<"VeltaEngine.Networking.VeltaWebRequest::get_isError()", bool(Quenix::Object*)>::Invoke(this);
}

float VeltaWebRequest::get_downloadProgress()
{
    return InternalCall<"VeltaEngine.Networking.VeltaWebRequest::get_downloadProgress()",
                        float(Quenix::Object*)>::Invoke(this);
}

std::uint64_t VeltaWebRequest::get_downloadedBytes()
{
    return InternalCall<"VeltaEngine.Networking.VeltaWebRequest::get_downloadedBytes()",
                        std::uint64_t(Quenix::Object*)>::Invoke(this);
}

Ref<DownloadHandler> VeltaWebRequest::get_downloadHandler()
{
    Quenix::Object* handler = InternalCall<"VeltaEngine.Networking.VeltaWebRequest::GetDownloadHandler()",
                                           Quenix::Object*(Quenix::Object*)>::Invoke(this);
    return Ref<DownloadHandler>(static_cast<DownloadHandler*>(handler));
}

void VeltaWebRequest::set_downloadHandler(const Ref<DownloadHandler>& handler)
{
    InternalCall<"VeltaEngine.Networking.VeltaWebRequest::set_downloadHandler(VeltaEngine.Networking."
                 "DownloadHandler)",
                 void(Quenix::Object*, Quenix::Object*)>::Invoke(this, handler.Get());
}

Ref<UploadHandler> VeltaWebRequest::get_uploadHandler()
{
    Quenix::Object* handler = InternalCall<"VeltaEngine.Networking.VeltaWebRequest::GetUploadHandler()",
                                           Quenix::Object*(Quenix::Object*)>::Invoke(this);
    return Ref<UploadHandler>(static_cast<UploadHandler*>(handler));
}

void VeltaWebRequest::set_uploadHandler(const Ref<UploadHandler>& handler)
{
    InternalCall<"VeltaEngine.Networking.VeltaWebRequest::set_uploadHandler(VeltaEngine.Networking.UploadHandler)",
                 void(Quenix::Object*, Quenix::Object*)>::Invoke(this, handler.Get());
}

const Quenix::ClassInfo& QuenixDescribeEnum(VeltaWebRequest::VeltaWebRequestMethod)
{
    static const Quenix::EnumValueInfo values[] = {
        {"Get", 0}, {"Post", 1}, {"Put", 2}, {"Head", 3}, {"Custom", 4},
    };
    static const Quenix::ClassInfo info = Quenix::DescribeEnum<VeltaWebRequest::VeltaWebRequestMethod>(
        "VeltaEngine.Networking", "VeltaWebRequest/VeltaWebRequestMethod", values);
    return info;
}

const Quenix::ClassInfo& VeltaWebRequest::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&VeltaWebRequest::m_NativeRequest, "m_NativeRequest", kFieldPrivate),
        DescribeField(&VeltaWebRequest::ownsDownloadHandler, "ownsDownloadHandler", kFieldPrivate),
        DescribeField(&VeltaWebRequest::ownsUploadHandler, "ownsUploadHandler", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&VeltaWebRequest::CreateGet>("CreateGet"),
        DescribeMethod<static_cast<Ref<VeltaWebRequest> (*)(const String&, std::uint32_t)>(
            &VeltaWebRequest::CreateAssetBundleGet)>("CreateAssetBundleGet"),
        DescribeMethod<&VeltaWebRequest::set_url>("set_url"),
        DescribeMethod<&VeltaWebRequest::get_url>("get_url"),
        DescribeMethod<&VeltaWebRequest::set_method>("set_method"),
        DescribeMethod<&VeltaWebRequest::StartRequest>("StartRequest"),
        DescribeMethod<&VeltaWebRequest::Abort>("Abort"),
        DescribeMethod<&VeltaWebRequest::Dispose>("Dispose"),
        DescribeMethod<&VeltaWebRequest::get_error>("get_error"),
        DescribeMethod<&VeltaWebRequest::get_isDone>("get_isDone"),
        DescribeMethod<&VeltaWebRequest::get_isError>("get_isError"),
        DescribeMethod<&VeltaWebRequest::get_downloadProgress>("get_downloadProgress"),
        DescribeMethod<&VeltaWebRequest::get_downloadHandler>("get_downloadHandler"),
    };
    static const ClassInfo info =
        DescribeClass<VeltaWebRequest>("VeltaEngine.Networking", "VeltaWebRequest", fields, methods);
    return info;
}
} // namespace VeltaEngine::Networking
