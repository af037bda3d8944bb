#pragma once

class GfxDeviceWorker;
class ThreadSharedObject;
class ThreadedDisplayList;
class ThreadedStreamBuffer;

// The worker's half of display lists. A call (its list's address, then the values of its
// patches) copies the values into the list and goes on reading the list's own bytes, one
// nesting level deeper; the list's end marker returns to the stream it was called from and
// drops the reference the call took.
void ExecuteCallDisplayList(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream);
void ExecuteDisplayListEnd(GfxDeviceWorker& worker);

// Installs the worker's entries for the call and the end of a list (once; later calls do
// nothing).
void InstallDisplayListCommands();

// Plays a list on the calling thread, for a client that is not serializing: its patches must
// already hold the values.
void RunDisplayListInline(GfxDeviceWorker& worker, ThreadedDisplayList& list);
