#pragma once

#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"

// The live command stream of a threaded client. Plain state changes are not published one by
// one, and the reader publishes its position only now and then; so a side that is about to
// wait for the other publishes first what it has, or both could wait for ever: a writer that
// finds the ring full makes its commands visible, and a reader that runs out of commands
// gives back the space it has read.
class GfxCommandRing : public ThreadedStreamBuffer
{
protected:
    void OnWriteOverflow() override { PublishWrittenData(); }
    void OnReadOverflow() override { PublishReadData(); }
};
