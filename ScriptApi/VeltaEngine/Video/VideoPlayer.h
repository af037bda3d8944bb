#pragma once

#include "Platform/Quenix/Delegate.h"
#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/Primitives.h"
#include "Platform/Quenix/String.h"

#include <cstdint>

namespace VeltaEngine::Video
{
// The script side of a video player: the events that the video module raises through the
// static invokers, which it finds by name. A plain script object here: the module keeps the
// movie it plays for it.
class VideoPlayer : public Quenix::Object
{
    QUENIX_CLASS(VideoPlayer, Quenix::Object);

public:
    using SourceHandler = Quenix::Delegate<void(Quenix::Ref<VideoPlayer>)>;
    using SourceMessageHandler = Quenix::Delegate<void(Quenix::Ref<VideoPlayer>, Quenix::String)>;
    using SourceFrameHandler = Quenix::Delegate<void(Quenix::Ref<VideoPlayer>, std::int64_t)>;

    Quenix::Event<void(Quenix::Ref<VideoPlayer>)> onPrepareCompleted;
    Quenix::Event<void(Quenix::Ref<VideoPlayer>)> onStarted;
    Quenix::Event<void(Quenix::Ref<VideoPlayer>)> onLoopPointReached;
    Quenix::Event<void(Quenix::Ref<VideoPlayer>)> onSeekCompleted;
    Quenix::Event<void(Quenix::Ref<VideoPlayer>)> onFrameDropped;
    Quenix::Event<void(Quenix::Ref<VideoPlayer>, Quenix::String)> onErrorReceived;
    Quenix::Event<void(Quenix::Ref<VideoPlayer>, std::int64_t)> onFrameReady;

    // A null source raises NullReferenceException; an event without subscribers does nothing.
    static void InvokePrepareCompletedCallback_Internal(const Quenix::Ref<VideoPlayer>& source);
    static void InvokeStartedCallback_Internal(const Quenix::Ref<VideoPlayer>& source);
    static void InvokeLoopPointReachedCallback_Internal(const Quenix::Ref<VideoPlayer>& source);
    static void InvokeSeekCompletedCallback_Internal(const Quenix::Ref<VideoPlayer>& source);
    static void InvokeFrameDroppedCallback_Internal(const Quenix::Ref<VideoPlayer>& source);
    static void InvokeErrorReceivedCallback_Internal(const Quenix::Ref<VideoPlayer>& source, const Quenix::String& message);
    static void InvokeFrameReadyCallback_Internal(const Quenix::Ref<VideoPlayer>& source, std::int64_t frameIdx);
};
} // namespace VeltaEngine::Video
