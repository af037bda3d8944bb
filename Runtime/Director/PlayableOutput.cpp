#include "Runtime/Director/PlayableOutput.h"

#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/Playable.h"

PlayableOutput::PlayableOutput(std::uint32_t nameHash, PlayableGraph* graph)
    : m_Graph(graph), m_NameHash(nameHash)
{
}

PlayableOutput::~PlayableOutput()
{
    Unlink();
}

void PlayableOutput::Release()
{
    if (m_HandleRecord == nullptr)
        return;
    GetDirectorManager().GetOutputHandlePool().Release(m_HandleRecord);
    m_HandleRecord = nullptr;
}

PlayableOutputHandle PlayableOutput::GetHandle()
{
    if (m_HandleRecord == nullptr)
        m_HandleRecord = GetDirectorManager().GetOutputHandlePool().Acquire(this);
    PlayableOutputHandle handle;
    handle.record = m_HandleRecord;
    handle.version = m_HandleRecord->version;
    return handle;
}

Playable* PlayableOutput::GetSourcePlayable() const
{
    Playable* source = m_Source.Get();
    return source != nullptr && !source->IsDestroyed() ? source : nullptr;
}

Playable* PlayableOutput::GetSourcePlayableEvenIfDestroyed() const
{
    return m_Source.Get();
}

bool PlayableOutput::SetSourcePlayable(Playable* playable)
{
    if (playable == nullptr)
    {
        m_Source = PlayableHandle();
        return true;
    }
    const int category = playable->GetCategory();
    if (category != kPlayableCategoryAny && category != GetCategory())
        return false;
    m_TopologyChanged = true;
    m_Source = playable->GetHandle();
    return true;
}
