#include "Runtime/Objects/EngineMessageId.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/InitCleanup.h"

#include <new>

namespace
{
EngineMessageList* g_MessageList = nullptr;
std::int32_t g_MessageGroupCount = 0;

void FreeMessageListHook(void*)
{
    FreeMessageList();
}

StaticInitCleanupRegistrar s_MessageListCleanup(nullptr, &FreeMessageListHook);
} // namespace

EngineMessageId::EngineMessageId(const char* name, std::int32_t options,
                                 const TypeRecord* parameterType,
                                 const char* scriptParameterTypeName)
    : m_Name(name), m_ScriptParameterTypeName(scriptParameterTypeName), m_MessageIndex(-1),
      m_ParameterType(parameterType), m_Options(options)
{
    GetMessageList().PushBack(this);
}

EngineMessageList& GetMessageList()
{
    if (g_MessageList == nullptr)
    {
        void* memory = LabelAllocate(sizeof(EngineMessageList), alignof(EngineMessageList),
                                     kMemPermanent, kAllocateOptionNone, __FILE__, __LINE__);
        g_MessageList = new (memory) EngineMessageList(kMemDynamicArray);
    }
    return *g_MessageList;
}

EngineMessageId* GetMessage(std::int32_t index)
{
    EngineMessageList& list = GetMessageList();
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        return nullptr;
    return list[static_cast<std::size_t>(index)];
}

std::int32_t GetMessageGroupCount()
{
    return g_MessageGroupCount;
}

void SetMessageGroupCount(std::int32_t count)
{
    g_MessageGroupCount = count;
}

void FreeMessageList()
{
    if (g_MessageList == nullptr)
        return;
    g_MessageList->~EngineMessageList();
    LabelFree(g_MessageList, kMemPermanent);
    g_MessageList = nullptr;
}
