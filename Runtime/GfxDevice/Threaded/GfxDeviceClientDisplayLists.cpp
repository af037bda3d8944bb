#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"

#include <algorithm>

bool GfxDeviceClient::StartDisplayListRecording()
{
    // One list at a time: the client has one recording context besides the live one.
    if (m_RecordingDepth != 0)
        return false;
    const ClientRecordingContext& previous = *m_CurrentContext;
    m_RecordingDepth = 1;
    SetRecordingDisplayList(true);
    ClientRecordingContext& context = m_Contexts[1];
    std::copy(std::begin(previous.stageActive), std::end(previous.stageActive),
              std::begin(context.stageActive));
    context.shadersBound = false;
    context.stencilRefExtraBits = 0;
    m_CurrentContext = &context;
    m_CurrentStream = m_Streams[1];
    m_Serializing = true;
    return true;
}

void GfxDeviceClient::ResetRecordingContext(ClientRecordingContext& context,
                                            ThreadedStreamBuffer& stream)
{
    context.stencilRefExtraBits = 0;
    context.displayListInvalid = false;
    context.shadersBound = false;
    std::fill(std::begin(context.stageActive), std::end(context.stageActive), false);
    context.patches.Clear();
    for (GfxDisplayList* list : context.calledLists)
        list->Release(kMemGfxDevice);
    context.calledLists.clear();
    stream.Rewind();
}

bool GfxDeviceClient::FinishDisplayListRecording(GfxDisplayList** outList,
                                                 const ShaderPropertySheet* sheet)
{
    if (m_RecordingDepth == 0)
    {
        if (outList != nullptr)
            *outList = nullptr;
        return false;
    }
    ThreadedStreamBuffer& stream = *m_CurrentStream;
    ClientRecordingContext& context = *m_CurrentContext;
    GfxStream::WriteCommand(stream, kGfxCmdDisplayListEnd);
    stream.PublishWrittenData();

    ThreadedDisplayList* list = ThreadedDisplayList::Create(*this);
    bool valid = list->SetContents(stream.GetBuffer(), stream.GetWrittenSize(), context.patches);
    list->m_ShadersBound = context.shadersBound;
    std::copy(std::begin(context.stageActive), std::end(context.stageActive),
              std::begin(list->m_StageActive));
    list->m_StencilRefExtraBits = context.stencilRefExtraBits;
    list->AdoptCalledLists(context.calledLists);
    valid = valid && !context.displayListInvalid;
    ResetRecordingContext(context, stream);

    m_RecordingDepth = 0;
    SetRecordingDisplayList(false);
    m_Serializing = m_Threaded;
    m_CurrentContext = &m_Contexts[0];
    m_CurrentStream = m_Streams[0];

    // Played once at once, so the frame renders whether or not the list can be kept.
    list->Call(sheet);
    if (!valid)
    {
        list->Release(kMemGfxDevice);
        list = nullptr;
    }
    if (outList != nullptr)
        *outList = list;
    else if (list != nullptr)
        list->Release(kMemGfxDevice);
    return valid;
}
