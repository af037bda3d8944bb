#include "ScriptApi/VeltaEngine/Video/VideoPlayer.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/RuntimeExceptions.h"

namespace VeltaEngine::Video
{
using Quenix::Ref;

namespace
{
VideoPlayer& Source(const Ref<VideoPlayer>& source)
{
    if (source.Get() == nullptr)
        quenix_raise_exception(nullptr);
    return *source.Get();
}
} // namespace

void VideoPlayer::InvokePrepareCompletedCallback_Internal(const Ref<VideoPlayer>& source)
{
    Source(source).onPrepareCompleted.Raise(source);
}

void VideoPlayer::InvokeStartedCallback_Internal(const Ref<VideoPlayer>& source)
{
    Source(source).onStarted.Raise(source);
}

void VideoPlayer::InvokeLoopPointReachedCallback_Internal(const Ref<VideoPlayer>& source)
{
    Source(source).onLoopPointReached.Raise(source);
}

void VideoPlayer::InvokeSeekCompletedCallback_Internal(const Ref<VideoPlayer>& source)
{
    Source(source).onSeekCompleted.Raise(source);
}

void VideoPlayer::InvokeFrameDroppedCallback_Internal(const Ref<VideoPlayer>& source)
{
    Source(source).onFrameDropped.Raise(source);
}

void VideoPlayer::InvokeErrorReceivedCallback_Internal(const Ref<VideoPlayer>& source, const Quenix::String& message)
{
    Source(source).onErrorReceived.Raise(source, message);
}

void VideoPlayer::InvokeFrameReadyCallback_Internal(const Ref<VideoPlayer>& source, std::int64_t frameIdx)
{
    Source(source).onFrameReady.Raise(source, frameIdx);
}

const Quenix::ClassInfo& VideoPlayer::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&VideoPlayer::InvokePrepareCompletedCallback_Internal>("InvokePrepareCompletedCallback_Internal"),
        DescribeMethod<&VideoPlayer::InvokeStartedCallback_Internal>("InvokeStartedCallback_Internal"),
        DescribeMethod<&VideoPlayer::InvokeLoopPointReachedCallback_Internal>("InvokeLoopPointReachedCallback_Internal"),
        DescribeMethod<&VideoPlayer::InvokeSeekCompletedCallback_Internal>("InvokeSeekCompletedCallback_Internal"),
        DescribeMethod<&VideoPlayer::InvokeFrameDroppedCallback_Internal>("InvokeFrameDroppedCallback_Internal"),
        DescribeMethod<&VideoPlayer::InvokeErrorReceivedCallback_Internal>("InvokeErrorReceivedCallback_Internal"),
        DescribeMethod<&VideoPlayer::InvokeFrameReadyCallback_Internal>("InvokeFrameReadyCallback_Internal"),
    };
    static const ClassInfo info = DescribeClass<VideoPlayer>("VeltaEngine.Video", "VideoPlayer", methods);
    return info;
}
} // namespace VeltaEngine::Video
