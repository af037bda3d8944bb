#include "Runtime/Core/Log/LogHandlerList.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <new>

namespace
{
// A circular list; the head is a node without a handler.
struct LogHandlerNode
{
    LogHandlerNode* previous;
    LogHandlerNode* next;
    LogHandler handler;
};

LogHandlerNode* g_LogHandlerList = nullptr;

LogHandlerNode* NewNode(LogHandler handler)
{
    void* memory = VELTA_MALLOC_ALIGNED(kMemLog, sizeof(LogHandlerNode), alignof(LogHandlerNode));
    if (memory == nullptr)
        return nullptr;
    LogHandlerNode* node = new (memory) LogHandlerNode{nullptr, nullptr, handler};
    node->previous = node;
    node->next = node;
    return node;
}

void FreeNode(LogHandlerNode* node)
{
    VELTA_FREE(kMemLog, node);
}

LogHandlerNode* FindNode(LogHandler handler)
{
    if (g_LogHandlerList == nullptr)
        return nullptr;
    for (LogHandlerNode* node = g_LogHandlerList->next; node != g_LogHandlerList; node = node->next)
    {
        if (node->handler == handler)
            return node;
    }
    return nullptr;
}
} // namespace

void AddLogHandler(LogHandler handler)
{
    if (handler == nullptr || FindNode(handler) != nullptr)
        return;
    if (g_LogHandlerList == nullptr)
    {
        g_LogHandlerList = NewNode(nullptr);
        if (g_LogHandlerList == nullptr)
            return;
    }
    LogHandlerNode* node = NewNode(handler);
    if (node == nullptr)
        return;
    LogHandlerNode* tail = g_LogHandlerList->previous;
    node->previous = tail;
    node->next = g_LogHandlerList;
    tail->next = node;
    g_LogHandlerList->previous = node;
}

void RemoveLogHandler(LogHandler handler)
{
    LogHandlerNode* node = FindNode(handler);
    if (node == nullptr)
        return;
    node->previous->next = node->next;
    node->next->previous = node->previous;
    FreeNode(node);
}

void ForwardToLogHandlers(LogType type, const char* format, ...)
{
    if (g_LogHandlerList == nullptr)
        return;
    for (LogHandlerNode* node = g_LogHandlerList->next; node != g_LogHandlerList; node = node->next)
    {
        va_list arguments;
        va_start(arguments, format);
        node->handler(type, format, arguments);
        va_end(arguments);
    }
}

void ReleaseLogHandlers()
{
    if (g_LogHandlerList == nullptr)
        return;
    LogHandlerNode* node = g_LogHandlerList->next;
    while (node != g_LogHandlerList)
    {
        LogHandlerNode* next = node->next;
        FreeNode(node);
        node = next;
    }
    FreeNode(g_LogHandlerList);
    g_LogHandlerList = nullptr;
}
