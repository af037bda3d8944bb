#include "Runtime/GfxDevice/Threaded/DisplayListCommands.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/Threaded/GfxWorkerCommands.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"

namespace
{
// Reads on in the list's bytes, one level deeper. A call nested deeper than the worker has
// levels is refused: the list is not played and its reference is dropped.
void BeginPlayback(GfxDeviceWorker& worker, ThreadedDisplayList& list)
{
    const int depth = worker.PlaybackDepth();
    if (depth >= worker.LevelCount())
    {
        ErrorString("A display list was called nested deeper than the device can play; it was skipped.");
        list.Release(kMemGfxDevice);
        return;
    }
    worker.DisplayListAt(depth) = &list;
    ThreadedStreamBuffer* stream = worker.DisplayListStream(depth);
    stream->CreateReadOnly(list.Bytes(), list.Size());
    worker.SetCurrentStream(stream);
    worker.SetPlaybackDepth(depth + 1);
}
} // namespace

void ExecuteCallDisplayList(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    auto* list = reinterpret_cast<ThreadedDisplayList*>(
        static_cast<std::uintptr_t>(GfxStream::Read<std::uint64_t>(stream)));
    if (list == nullptr)
        return;
    list->Patches().ApplyFromStream(list->Bytes(), stream);
    // A call read from a list's bytes plays as often as that list does: each play takes the
    // reference its end marker drops.
    if (worker.PlaybackDepth() > 0)
        list->Retain();
    BeginPlayback(worker, *list);
}

void ExecuteDisplayListEnd(GfxDeviceWorker& worker)
{
    const int depth = worker.PlaybackDepth() - 1;
    if (depth < 0)
        return; // an end marker outside any list: nothing to return from
    worker.SetPlaybackDepth(depth);
    if (ThreadedDisplayList* list = worker.DisplayListAt(depth))
    {
        worker.DisplayListAt(depth) = nullptr;
        list->Release(kMemGfxDevice);
    }
    ThreadedStreamBuffer* stream =
        depth >= 1 ? worker.DisplayListStream(depth - 1) : worker.MainStream();
    worker.SetCurrentStream(stream);
    if (stream != nullptr)
        stream->PublishReadData();
}

void RunDisplayListInline(GfxDeviceWorker& worker, ThreadedDisplayList& list)
{
    const int outer = worker.PlaybackDepth();
    list.Retain();
    BeginPlayback(worker, list);
    while (worker.PlaybackDepth() > outer && !worker.IsStopped())
        worker.RunCommand(*worker.CurrentStream());
}

void InstallDisplayListCommands()
{
    static const bool installed = []
    {
        SetGfxWorkerCommand(kGfxCmdCallDisplayList, {&ExecuteCallDisplayList, false});
        SetGfxWorkerCommand(kGfxCmdDisplayListEnd,
                            {[](GfxDeviceWorker& worker, ThreadedStreamBuffer&)
                             { ExecuteDisplayListEnd(worker); },
                             false});
        return true;
    }();
    (void)installed;
}
