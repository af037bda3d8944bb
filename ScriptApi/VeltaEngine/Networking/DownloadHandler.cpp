#include "ScriptApi/VeltaEngine/Networking/DownloadHandler.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Throw.h"
#include "ScriptApi/VeltaEngine/AssetBundle.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "ScriptApi/VeltaEngine/Networking/DownloadHandlerAssetBundle.h"
#include "ScriptApi/VeltaEngine/Networking/DownloadHandlerAudioClip.h"
#include "ScriptApi/VeltaEngine/Networking/DownloadHandlerBuffer.h"
#include "ScriptApi/VeltaEngine/Networking/UploadHandler.h"


namespace VeltaEngine::Networking
{
using namespace Quenix::Literals;
using Bytes = Quenix::Array<std::uint8_t>;

namespace
{
Bytes AsBytes(const Quenix::Ref<Quenix::Object>& array)
{
    return Bytes(Quenix::Ref<Quenix::ArrayObject>(static_cast<Quenix::ArrayObject*>(array.Get())));
}
} // namespace


DownloadHandler::~DownloadHandler()
{
    if (m_FinalizeSuppressed)
        return;
    // The finalizer: whatever the destroy raises, the base finalizer runs after it.
    try
    {
        InternalDestroy();
    }
    catch (...)
    {
    }
}

void DownloadHandler::Dispose()
{
    InternalDestroy();
    m_FinalizeSuppressed = true;
}

void DownloadHandler::InternalDestroy()
{
    InternalCall<"VeltaEngine.Networking.DownloadHandler::InternalDestroy()", void(Quenix::Object*)>::Invoke(this);
}

void DownloadHandler::InternalCreateBuffer()
{
    InternalCall<"VeltaEngine.Networking.DownloadHandler::InternalCreateBuffer()", void(Quenix::Object*)>::Invoke(this);
}

void DownloadHandler::InternalCreateAssetBundle(const Quenix::String& url, std::uint32_t crc)
{
    InternalCall<"VeltaEngine.Networking.DownloadHandler::InternalCreateAssetBundle(System.String,System.UInt32)",
                 void(Quenix::Object*, Quenix::Object*, std::uint32_t)>::Invoke(this, url.Get(), crc);
}

DownloadHandlerBuffer::DownloadHandlerBuffer()
{
    InternalCreateBuffer();
}

Bytes DownloadHandlerBuffer::GetData()
{
    return AsBytes(InternalCall<"VeltaEngine.Networking.DownloadHandlerBuffer::InternalGetData()",
                                Quenix::Ref<Quenix::Object>(Quenix::Object*)>::Invoke(this));
}

DownloadHandlerAssetBundle::DownloadHandlerAssetBundle(const Quenix::String& url, std::uint32_t crc)
{
    InternalCreateAssetBundle(url, crc);
}

Quenix::Ref<AssetBundle> DownloadHandlerAssetBundle::get_assetBundle()
{
    Quenix::Object* bundle = InternalCall<"VeltaEngine.Networking.DownloadHandlerAssetBundle::get_assetBundle()",
                                          Quenix::Object*(Quenix::Object*)>::Invoke(this);
    return Quenix::Ref<AssetBundle>(static_cast<AssetBundle*>(bundle));
}

Bytes DownloadHandlerAssetBundle::GetData()
{
    Quenix::Throw<System::NotSupportedException>(
        "Raw data access is not supported for asset bundles: the bytes go to the bundle loader."_qs);
}

DownloadHandlerAudioClip::DownloadHandlerAudioClip(const Quenix::String& url, AudioType audioType)
{
    InternalCall<"VeltaEngine.Networking.DownloadHandlerAudioClip::InternalCreateAudioClip(System.String,"
                 "VeltaEngine.AudioType)",
                 void(Quenix::Object*, Quenix::Object*, std::int32_t)>::Invoke(this, url.Get(),
                                                                           static_cast<std::int32_t>(audioType));
}

Bytes DownloadHandlerAudioClip::GetData()
{
    return AsBytes(InternalCall<"VeltaEngine.Networking.DownloadHandlerAudioClip::InternalGetData()",
                                Quenix::Ref<Quenix::Object>(Quenix::Object*)>::Invoke(this));
}

UploadHandler::~UploadHandler()
{
    if (m_FinalizeSuppressed)
        return;
    try
    {
        InternalDestroy();
    }
    catch (...)
    {
    }
}

void UploadHandler::Dispose()
{
    InternalDestroy();
    m_FinalizeSuppressed = true;
}

void UploadHandler::InternalDestroy()
{
    InternalCall<"VeltaEngine.Networking.UploadHandler::InternalDestroy()", void(Quenix::Object*)>::Invoke(this);
}

const Quenix::ClassInfo& DownloadHandler::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&DownloadHandler::m_NativeHandler, "m_NativeHandler", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&DownloadHandler::get_data>("get_data"),
        DescribeMethod<&DownloadHandler::Dispose>("Dispose"),
    };
    static const ClassInfo info =
        DescribeClass<DownloadHandler>("VeltaEngine.Networking", "DownloadHandler", fields, methods);
    return info;
}

const Quenix::ClassInfo& DownloadHandlerBuffer::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<DownloadHandlerBuffer>("VeltaEngine.Networking", "DownloadHandlerBuffer");
    return info;
}

const Quenix::ClassInfo& DownloadHandlerAssetBundle::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&DownloadHandlerAssetBundle::get_assetBundle>("get_assetBundle"),
    };
    static const ClassInfo info =
        DescribeClass<DownloadHandlerAssetBundle>("VeltaEngine.Networking", "DownloadHandlerAssetBundle", methods);
    return info;
}

const Quenix::ClassInfo& DownloadHandlerAudioClip::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<DownloadHandlerAudioClip>("VeltaEngine.Networking", "DownloadHandlerAudioClip");
    return info;
}

const Quenix::ClassInfo& UploadHandler::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&UploadHandler::m_NativeHandler, "m_NativeHandler", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&UploadHandler::Dispose>("Dispose"),
    };
    static const ClassInfo info =
        DescribeClass<UploadHandler>("VeltaEngine.Networking", "UploadHandler", fields, methods);
    return info;
}
} // namespace VeltaEngine::Networking

namespace VeltaEngine
{
const Quenix::ClassInfo& QuenixDescribeEnum(AudioType)
{
    static const Quenix::EnumValueInfo values[] = {
        {"UNKNOWN", 0}, {"ACC", 1},        {"AIFF", 2}, {"IT", 10}, {"MOD", 12},  {"MPEG", 13},       {"OGGVORBIS", 14},
        {"S3M", 17},    {"WAV", 20},       {"XM", 21},  {"XMA", 22}, {"VAG", 23}, {"AUDIOQUEUE", 24},
    };
    static const Quenix::ClassInfo info = Quenix::DescribeEnum<AudioType>("VeltaEngine", "AudioType", values);
    return info;
}
} // namespace VeltaEngine
