#include "Runtime/Objects/MessageHandlerRegistry.h"

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/EngineMessageId.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/TypeRecord.h"
#include "Runtime/Objects/TypeRegistry.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace
{
void ReportConflict(const char* prefix, const char* name, const char* suffix)
{
    basic_string message(prefix);
    message += name;
    message += suffix;
    EmitLogEntry(message.c_str(), 0, "", __LINE__, kLogFlagError, 0, 0, nullptr);
}

bool SameText(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return std::strcmp(a, b) == 0;
}

void CheckDeclarations(const EngineMessageList& list)
{
    std::map<std::string, const EngineMessageId*> firstDeclarations;
    for (const EngineMessageId* message : list)
    {
        const auto inserted = firstDeclarations.emplace(message->GetName(), message);
        if (inserted.second)
            continue;
        const EngineMessageId& first = *inserted.first->second;
        if (first.GetParameterType() != message->GetParameterType() ||
            !SameText(first.GetScriptParameterTypeName(), message->GetScriptParameterTypeName()))
            ReportConflict("There are conflicting definitions of the message: ", message->GetName(),
                           ". The parameter of one message has to be the same across all "
                           "definitions of that message.");
        if (first.GetOptions() != message->GetOptions())
            ReportConflict("There are conflicting options of the message: ", message->GetName(),
                           "");
    }
}

const char* ParameterTypeName(const TypeRecord* type)
{
    return type != nullptr ? type->className : "null";
}
} // namespace

MessageHandlerRegistry::MessageHandlerRegistry() : m_HandledBits(kMemPermanent) {}

void MessageHandlerRegistry::Initialize(TypeRegistry* typeRegistry, const TypeRecord* rootType)
{
    m_TypeRegistry = typeRegistry;
    m_RootType = rootType;

    EngineMessageList& list = GetMessageList();
    CheckDeclarations(list);
    std::stable_sort(list.begin(), list.end(),
                     [](const EngineMessageId* a, const EngineMessageId* b)
                     {
                         const bool aFirst = a->HasOption(kMessageFirstGroup);
                         const bool bFirst = b->HasOption(kMessageFirstGroup);
                         if (aFirst != bFirst)
                             return aFirst;
                         return std::strcmp(a->GetName(), b->GetName()) < 0;
                     });
    std::int32_t groupCount = 0;
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        list[i]->SetMessageIndex(static_cast<std::int32_t>(i));
        if (list[i]->HasOption(kMessageFirstGroup))
            ++groupCount;
    }
    SetMessageGroupCount(groupCount);
}

ClassMessageHandlers* MessageHandlerRegistry::TablesFor(const TypeRecord& classType)
{
    if (classType.runtimeTypeIndex == kRuntimeTypeIndexUnassigned)
        return nullptr;
    std::size_t needed = classType.runtimeTypeIndex + 1;
    if (m_RootType != nullptr && m_RootType->runtimeTypeIndex != kRuntimeTypeIndexUnassigned)
        needed = std::max<std::size_t>(needed,
                                       m_RootType->runtimeTypeIndex + m_RootType->descendantCount);
    if (m_ClassHandlers.size() < needed)
        m_ClassHandlers.resize(needed);
    return &m_ClassHandlers[classType.runtimeTypeIndex];
}

void MessageHandlerRegistry::RegisterHandler(const TypeRecord& classType,
                                             const EngineMessageId& message, MessageHandler handler,
                                             const TypeRecord* parameterType)
{
    const std::int32_t messageIndex = message.GetMessageIndex();
    ClassMessageHandlers* tables = TablesFor(classType);
    // Messages are numbered by Initialize; a handler for an unnumbered message or an unindexed
    // class has no slot to go to.
    if (tables == nullptr || messageIndex < 0)
        return;
    const std::size_t slot = static_cast<std::size_t>(messageIndex);
    if (tables->handlers.size() <= slot)
    {
        tables->handlers.resize(slot + 1, nullptr);
        tables->parameterTypes.resize(slot + 1, nullptr);
    }
    tables->handlers[slot] = handler;
    tables->parameterTypes[slot] = parameterType;
}

void MessageHandlerRegistry::SetDefaultHandler(const TypeRecord& classType, MessageHandler handler,
                                               MessageCanHandle canHandle)
{
    if (ClassMessageHandlers* tables = TablesFor(classType))
    {
        tables->defaultHandler = handler;
        tables->defaultCanHandle = canHandle;
    }
}

void MessageHandlerRegistry::InheritHandlers()
{
    for (std::size_t i = 0; i < m_ClassHandlers.size(); ++i)
    {
        const TypeRecord* record = RuntimeTypeRecordAt(static_cast<std::uint32_t>(i));
        if (record == nullptr)
            continue;
        ClassMessageHandlers& own = m_ClassHandlers[i];
        for (const TypeRecord* ancestor = record->base; ancestor != nullptr;
             ancestor = ancestor->base)
        {
            const std::uint32_t ancestorIndex = ancestor->runtimeTypeIndex;
            if (ancestorIndex >= m_ClassHandlers.size() || ancestorIndex == i)
                continue;
            const ClassMessageHandlers& inherited = m_ClassHandlers[ancestorIndex];
            if (own.handlers.size() < inherited.handlers.size())
            {
                own.handlers.resize(inherited.handlers.size(), nullptr);
                own.parameterTypes.resize(inherited.handlers.size(), nullptr);
            }
            for (std::size_t m = 0; m < inherited.handlers.size(); ++m)
                if (own.handlers[m] == nullptr && inherited.handlers[m] != nullptr)
                {
                    own.handlers[m] = inherited.handlers[m];
                    own.parameterTypes[m] = inherited.parameterTypes[m];
                }
            if (own.defaultHandler == nullptr && inherited.defaultHandler != nullptr)
            {
                own.defaultHandler = inherited.defaultHandler;
                own.defaultCanHandle = inherited.defaultCanHandle;
            }
        }
    }
}

bool MessageHandlerRegistry::ClassHandles(std::uint32_t classIndex,
                                          const EngineMessageId& message) const
{
    const ClassMessageHandlers& tables = m_ClassHandlers[classIndex];
    const std::int32_t messageIndex = message.GetMessageIndex();
    if (tables.HandlerAt(messageIndex) != nullptr)
    {
        const TypeRecord* expected = tables.parameterTypes[static_cast<std::size_t>(messageIndex)];
        if (expected != nullptr && expected != message.GetParameterType())
        {
            const basic_string text = FormatString(
                "The message: %s in the class with type index: %d uses a parameter type that is "
                "different from the message's parameter type: %s != %s.",
                message.GetName(), static_cast<int>(classIndex), ParameterTypeName(expected),
                ParameterTypeName(message.GetParameterType()));
            EmitLogEntry(text.c_str(), 0, "", __LINE__, kLogFlagError, 0, 0, nullptr);
            return false;
        }
        return true;
    }
    return tables.defaultHandler != nullptr && message.HasOption(kMessageScriptsMayReceive);
}

void MessageHandlerRegistry::BuildHandledBits()
{
    InheritHandlers();
    const EngineMessageList& list = GetMessageList();
    m_ClassCount = static_cast<std::int32_t>(m_ClassHandlers.size());
    m_MessageCount = static_cast<std::int32_t>(list.size());
    m_HandledBits.Resize(0, false);
    m_HandledBits.Resize(static_cast<std::size_t>(m_ClassCount) * m_MessageCount, false);
    for (const EngineMessageId* message : list)
    {
        if (message->GetMessageIndex() < 0)
            continue;
        for (std::int32_t c = 0; c < m_ClassCount; ++c)
            if (ClassHandles(static_cast<std::uint32_t>(c), *message))
                m_HandledBits.Set(static_cast<std::size_t>(c) +
                                      static_cast<std::size_t>(m_ClassCount) *
                                          static_cast<std::size_t>(message->GetMessageIndex()),
                                  true);
    }
}

void MessageHandlerRegistry::Dispatch(const ClassMessageHandlers& handlers, Object* receiver,
                                      std::int32_t messageIndex, MessageData& data)
{
    if (MessageHandler handler = handlers.HandlerAt(messageIndex))
        handler(receiver, messageIndex, data);
    else if (handlers.defaultHandler != nullptr)
        handlers.defaultHandler(receiver, messageIndex, data);
}

bool MessageHandlerRegistry::SendToObject(Object* receiver, std::uint32_t classIndex,
                                          std::int32_t messageIndex, MessageData& data) const
{
    if (messageIndex < 0 || !HasHandler(classIndex, messageIndex))
        return false;
    Dispatch(m_ClassHandlers[classIndex], receiver, messageIndex, data);
    return true;
}

bool MessageHandlerRegistry::WillHandle(Object* receiver, std::uint32_t classIndex,
                                        const EngineMessageId& message) const
{
    const std::int32_t messageIndex = message.GetMessageIndex();
    if (messageIndex < 0 || !HasHandler(classIndex, messageIndex))
        return false;
    const ClassMessageHandlers& tables = m_ClassHandlers[classIndex];
    if (tables.HandlerAt(messageIndex) != nullptr)
        return true;
    if (tables.defaultCanHandle == nullptr || !message.HasOption(kMessageScriptsMayReceive))
        return false;
    MessageData empty;
    return tables.defaultCanHandle(receiver, messageIndex, empty, message);
}

const ClassMessageHandlers* MessageHandlerRegistry::HandlersOf(std::uint32_t classIndex) const
{
    return classIndex < m_ClassHandlers.size() ? &m_ClassHandlers[classIndex] : nullptr;
}

void MessageHandlerRegistry::Clear()
{
    m_ClassHandlers.clear();
    m_ClassHandlers.shrink_to_fit();
    m_HandledBits.Resize(0, false);
    m_ClassCount = 0;
    m_MessageCount = 0;
}

MessageHandlerRegistry& GetMessageHandlerRegistry()
{
    static MessageHandlerRegistry registry;
    return registry;
}
