#include "Runtime/Player/VideoModule.h"

#include "Platform/MovieKit/WebmMovie.h"
#include "Runtime/Scripting/ManagedInvocation.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
struct Playback
{
    ScriptingObjectPtr player;
    std::unique_ptr<MoviePlayback> movie;
    bool stopped = false;
};

// While playbacks update, a stopped one is only marked: its movie may be the one reporting.
bool s_Updating = false;

std::vector<Playback>& Playbacks()
{
    static std::vector<Playback> playbacks;
    return playbacks;
}

ManagedInvocation Invoker(const char* name, ScriptingObject* player)
{
    ManagedInvocation invocation =
        ManagedInvocation::ForScriptMethod("VeltaEngine.dll", "VeltaEngine.Video", "VideoPlayer", name);
    invocation.AddObject(player);
    return invocation;
}

void Run(ManagedInvocation& invocation)
{
    if (invocation.Method() == nullptr)
        return;
    ScriptingObjectPtr exception;
    invocation.InvokeChecked(&exception);
}

void Raise(const char* name, ScriptingObject* player)
{
    ManagedInvocation invocation = Invoker(name, player);
    Run(invocation);
}

MoviePlayback::Events EventsFor(ScriptingObject* player)
{
    MoviePlayback::Events events;
    events.prepareCompleted = [player] { Raise("InvokePrepareCompletedCallback_Internal", player); };
    events.started = [player] { Raise("InvokeStartedCallback_Internal", player); };
    events.loopPointReached = [player] { Raise("InvokeLoopPointReachedCallback_Internal", player); };
    events.frameReady = [player](std::int64_t frame) {
        ManagedInvocation invocation = Invoker("InvokeFrameReadyCallback_Internal", player);
        invocation.AddInt64(frame);
        Run(invocation);
    };
    events.errorReceived = [player](const std::string& message) {
        ManagedInvocation invocation = Invoker("InvokeErrorReceivedCallback_Internal", player);
        invocation.AddString(message.c_str());
        Run(invocation);
    };
    return events;
}
} // namespace

void StartVideoPlayback(ScriptingObject* player, const std::string& path, bool looping, double now)
{
    if (player == nullptr)
        return;
    StopVideoPlayback(player);
    auto movie = std::make_unique<MoviePlayback>(EventsFor(player));
    movie->SetLooping(looping);
    // The entry holds the player while its movie runs, so the events' raw pointer stays valid.
    Playbacks().push_back(Playback{ScriptingObjectPtr(player), std::move(movie), false});
    MoviePlayback& started = *Playbacks().back().movie;
    if (started.Prepare(path))
        started.Play(now);
    UpdateVideoPlaybacks(now);
}

void UpdateVideoPlaybacks(double now)
{
    if (s_Updating)
        return;
    s_Updating = true;
    // Subscribers may start playbacks, which go to the end of the list: index, not iterate.
    for (std::size_t i = 0; i < Playbacks().size(); ++i)
        if (!Playbacks()[i].stopped)
            Playbacks()[i].movie->Update(now);
    s_Updating = false;
    std::erase_if(Playbacks(), [](const Playback& p) { return p.stopped || !p.movie->IsPlaying(); });
}

void StopVideoPlayback(ScriptingObject* player)
{
    for (Playback& playback : Playbacks())
        if (playback.player.Get() == player)
            playback.stopped = true;
    if (!s_Updating)
        std::erase_if(Playbacks(), [](const Playback& p) { return p.stopped; });
}

std::size_t ActiveVideoPlaybackCount()
{
    return Playbacks().size();
}
