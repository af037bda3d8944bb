#include "Runtime/Director/PlayableHandle.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Threads/AtomicStack.h"
#include "Runtime/Core/Threads/CurrentThread.h"

#include <new>

namespace
{
HandleRecord* NewHandleRecord(std::uint32_t version)
{
    void* memory = VELTA_MALLOC_ALIGNED(kMemDirector, sizeof(HandleRecord), 16);
    HandleRecord* record = new (memory) HandleRecord();
    record->version = version;
    return record;
}
} // namespace

HandleRecordPool::HandleRecordPool() : m_Free(AtomicStackCreate()) {}

HandleRecordPool::~HandleRecordPool()
{
    for (AtomicNode* list : {AtomicStackPopAll(m_Free), m_MainFree.TakeAll()})
        ForEachLinkedNode(list, [](AtomicNode* node) {
            HandleRecord* record = reinterpret_cast<HandleRecord*>(node);
            record->~HandleRecord();
            VELTA_FREE(kMemDirector, record);
        });
    AtomicStackDestroy(m_Free);
}

void HandleRecordPool::Precreate(int count, std::uint32_t version)
{
    for (int i = 0; i < count; ++i)
        AtomicStackPush(m_Free, &NewHandleRecord(version)->link);
}

HandleRecord* HandleRecordPool::Acquire(void* target)
{
    AtomicNode* node = IsMainThread() ? m_MainFree.Pop() : nullptr;
    if (node == nullptr)
        node = AtomicStackPop(m_Free);
    HandleRecord* record = node != nullptr ? reinterpret_cast<HandleRecord*>(node)
                                           : NewHandleRecord(kFreshHandleVersion);
    record->target = target;
    return record;
}

void HandleRecordPool::Release(HandleRecord* record)
{
    if (record == nullptr)
        return;
    record->target = nullptr;
    ++record->version;
    if (IsMainThread())
        m_MainFree.Push(&record->link);
    else
        AtomicStackPush(m_Free, &record->link);
}

bool IsValidPlayableHandle(const PlayableHandle& handle)
{
    return handle.IsValid();
}

bool IsValidPlayableGraphHandle(const PlayableGraphHandle& handle)
{
    return handle.IsValid();
}

bool IsValidPlayableOutputHandle(const PlayableOutputHandle& handle)
{
    return handle.IsValid();
}
