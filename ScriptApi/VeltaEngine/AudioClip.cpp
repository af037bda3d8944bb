#include "ScriptApi/VeltaEngine/AudioClip.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
bool AudioClip::UnloadAudioData()
{
    return InternalCall<"VeltaEngine.AudioClip::UnloadAudioData()", bool(Quenix::Object*)>::Invoke(this);
}

void AudioClip::InvokePCMReaderCallback_Internal(Quenix::Array<float> data)
{
    const PCMReaderCallback callback = m_PCMReaderCallback;
    if (callback)
        callback(data);
}

void AudioClip::InvokePCMSetPositionCallback_Internal(std::int32_t position)
{
    const PCMSetPositionCallback callback = m_PCMSetPositionCallback;
    if (callback)
        callback(position);
}

const Quenix::ClassInfo& AudioClip::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&AudioClip::m_PCMReaderCallback, "m_PCMReaderCallback", kFieldPrivate),
        DescribeField(&AudioClip::m_PCMSetPositionCallback, "m_PCMSetPositionCallback", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&AudioClip::InvokePCMReaderCallback_Internal>("InvokePCMReaderCallback_Internal"),
        DescribeMethod<&AudioClip::InvokePCMSetPositionCallback_Internal>(
            "InvokePCMSetPositionCallback_Internal"),
    };
    static const ClassInfo info = DescribeClass<AudioClip>("VeltaEngine", "AudioClip", fields, methods);
    return info;
}

void AudioSettings::InvokeOnAudioConfigurationChanged(bool deviceWasChanged)
{
    OnAudioConfigurationChanged.Raise(deviceWasChanged);
}

const Quenix::ClassInfo& AudioSettings::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeStaticField(&AudioSettings::OnAudioConfigurationChanged, "OnAudioConfigurationChanged",
                            kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&AudioSettings::InvokeOnAudioConfigurationChanged>("InvokeOnAudioConfigurationChanged"),
    };
    static const ClassInfo info = DescribeClass<AudioSettings>("VeltaEngine", "AudioSettings", fields, methods);
    return info;
}
} // namespace VeltaEngine
