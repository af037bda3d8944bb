#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/Threaded/DisplayListCommands.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"

#include <cstring>
#include <new>

ThreadedDisplayList::ThreadedDisplayList(GfxDeviceClient& client)
    : GfxDisplayList(kMemGfxDevice), m_Client(client), m_Bytes(kMemDynamicArray)
{
}

ThreadedDisplayList* ThreadedDisplayList::Create(GfxDeviceClient& client)
{
    InstallDisplayListCommands();
    void* memory = VELTA_MALLOC_ALIGNED(kMemGfxDevice, sizeof(ThreadedDisplayList), 16);
    return new (memory) ThreadedDisplayList(client);
}

ThreadedDisplayList::~ThreadedDisplayList()
{
    for (GfxDisplayList* list : m_CalledLists)
        list->Release(kMemGfxDevice);
}

void ThreadedDisplayList::AdoptCalledLists(std::vector<GfxDisplayList*>& lists)
{
    m_CalledLists.insert(m_CalledLists.end(), lists.begin(), lists.end());
    lists.clear();
}

bool ThreadedDisplayList::SetContents(const void* bytes, std::uint32_t size,
                                      const DisplayListPatches& patches)
{
    m_Bytes.Resize(size, true);
    if (size != 0)
        std::memcpy(m_Bytes.data(), bytes, size);
    if (patches.PatchedExtent() > size)
        return false;
    m_Patches.CopyFrom(patches);
    return true;
}

void ThreadedDisplayList::Call(const ShaderPropertySheet* sheet)
{
    GfxDeviceClient& client = m_Client;
    if (client.IsSerializing())
    {
        // Recorded into another list, the reference is that list's to keep: every play of it
        // takes its own (ExecuteCallDisplayList). On the live stream it is this play's.
        Retain();
        if (client.IsRecordingDisplayList())
            client.CurrentRecordingContext().calledLists.push_back(this);
        ThreadedStreamBuffer& stream = *client.GetCurrentStream();
        GfxStream::WriteCommand(stream, kGfxCmdCallDisplayList);
        GfxStream::Write<std::uint64_t>(stream, reinterpret_cast<std::uintptr_t>(this));
        m_Patches.WriteValues(stream, sheet, client.GetBuiltinParamValues());
        stream.PublishWrittenData();
    }
    else
    {
        m_Patches.ApplyFromSheet(Bytes(), sheet, client.GetBuiltinParamValues());
        RunDisplayListInline(*client.GetWorker(), *this);
    }
    if (m_ShadersBound)
        std::memcpy(client.CurrentRecordingContext().stageActive, m_StageActive,
                    sizeof m_StageActive);
    client.SetStencilRefExtraBits(m_StencilRefExtraBits);
}
