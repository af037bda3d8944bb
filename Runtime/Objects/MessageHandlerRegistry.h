#pragma once

#include "Runtime/Objects/LabelledBitArray.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class EngineMessageId;
class Object;
class TypeRegistry;
struct MessageData;
struct TypeRecord;

using MessageHandler = void (*)(Object* receiver, std::int32_t messageIndex, MessageData& data);
using MessageCanHandle = bool (*)(Object* receiver, std::int32_t messageIndex, MessageData& data,
                                  const EngineMessageId& message);

// The handlers of one class, indexed by message index.
struct ClassMessageHandlers
{
    std::vector<MessageHandler> handlers;
    std::vector<const TypeRecord*> parameterTypes;
    MessageHandler defaultHandler = nullptr;
    MessageCanHandle defaultCanHandle = nullptr;

    MessageHandler HandlerAt(std::int32_t messageIndex) const
    {
        return messageIndex >= 0 && static_cast<std::size_t>(messageIndex) < handlers.size()
                   ? handlers[static_cast<std::size_t>(messageIndex)]
                   : nullptr;
    }
};

// Which class handles which engine message. Classes register handlers in their class hooks;
// at start-up the registry numbers the messages, lets each class inherit its bases' handlers
// and condenses everything into one bit per (class, message), so that sending a message costs
// one bit test per component.
class MessageHandlerRegistry
{
public:
    MessageHandlerRegistry();

    MessageHandlerRegistry(const MessageHandlerRegistry&) = delete;
    MessageHandlerRegistry& operator=(const MessageHandlerRegistry&) = delete;

    // Checks the declarations (conflicts are logged and stay) and numbers the messages: the
    // first group, then the rest, each by ascending name.
    void Initialize(TypeRegistry* typeRegistry, const TypeRecord* rootType);
    void RegisterHandler(const TypeRecord& classType, const EngineMessageId& message,
                         MessageHandler handler, const TypeRecord* parameterType);
    void SetDefaultHandler(const TypeRecord& classType, MessageHandler handler,
                           MessageCanHandle canHandle);
    void BuildHandledBits();
    void Clear();

    bool HasHandler(std::uint32_t classIndex, std::int32_t messageIndex) const
    {
        // Out-of-range indices would read another class's or message's bit.
        if (classIndex >= static_cast<std::uint32_t>(m_ClassCount) || messageIndex < 0 ||
            messageIndex >= m_MessageCount)
            return false;
        return m_HandledBits.Test(classIndex + static_cast<std::size_t>(m_ClassCount) *
                                                   static_cast<std::size_t>(messageIndex));
    }
    // The class's handler for the message, or its default handler.
    static void Dispatch(const ClassMessageHandlers& handlers, Object* receiver,
                         std::int32_t messageIndex, MessageData& data);
    // Delivers to the receiver when its class's bit is set; false when it is not.
    bool SendToObject(Object* receiver, std::uint32_t classIndex, std::int32_t messageIndex,
                      MessageData& data) const;
    // True when the class has a specific handler, or a default handler whose predicate
    // (called with an empty record) accepts a message scripts may receive.
    bool WillHandle(Object* receiver, std::uint32_t classIndex,
                    const EngineMessageId& message) const;

    const ClassMessageHandlers* HandlersOf(std::uint32_t classIndex) const;
    std::int32_t ClassCount() const { return m_ClassCount; }
    std::int32_t MessageCount() const { return m_MessageCount; }
    const LabelledBitArray& HandledBits() const { return m_HandledBits; }

private:
    ClassMessageHandlers* TablesFor(const TypeRecord& classType);
    void InheritHandlers();
    bool ClassHandles(std::uint32_t classIndex, const EngineMessageId& message) const;

    TypeRegistry* m_TypeRegistry = nullptr;
    const TypeRecord* m_RootType = nullptr;
    LabelledBitArray m_HandledBits;
    std::vector<ClassMessageHandlers> m_ClassHandlers;
    std::int32_t m_ClassCount = 0;
    std::int32_t m_MessageCount = 0;
};

MessageHandlerRegistry& GetMessageHandlerRegistry();
