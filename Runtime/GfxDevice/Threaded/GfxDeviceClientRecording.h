#pragma once

// Included by the client's own sources only.
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"

template <auto Method, class... Values>
void GfxDeviceClient::RecordOrForward(bool record, GfxCommand id, bool publish,
                                      const Values&... values)
{
    if (!record)
    {
        (m_Backend->*Method)(values...);
        return;
    }
    GfxStream::PlainCommand<Method>::Write(*m_CurrentStream, id, values...);
    if (publish)
        m_CurrentStream->PublishWrittenData();
}
