#include "Runtime/Player/ScriptMessageQueue.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Player/ScriptMessageDispatcher.h"

#include <new>
#include <utility>

namespace
{
// Deeper arrays arrive as null from this level on.
constexpr int kMaxArgumentDepth = 10;

ScriptingObject* ConvertArgument(ScriptMessageDispatcher& dispatcher,
                                 const MessageArgument& argument, int& depth);

ScriptingObject* ConvertArray(ScriptMessageDispatcher& dispatcher, const MessageArgument& argument,
                              int& depth)
{
    ScriptingObject* array = dispatcher.NewObjectArray(argument.ArrayCount());
    if (array == nullptr)
        return nullptr;
    for (std::int32_t i = 0; i < argument.ArrayCount(); ++i)
        dispatcher.SetArrayElement(*array, i,
                                   ConvertArgument(dispatcher, argument.Element(i), depth));
    return array;
}

ScriptingObject* ConvertArgumentAtDepth(ScriptMessageDispatcher& dispatcher,
                                        const MessageArgument& argument, int& depth)
{
    switch (argument.GetType())
    {
    case MessageArgument::kInteger:
        return dispatcher.BoxInt32(argument.Integer());
    case MessageArgument::kFloat:
        return dispatcher.BoxFloat(argument.Float());
    case MessageArgument::kText:
        return dispatcher.NewString(argument.Text().CString(), argument.Text().Length());
    case MessageArgument::kArray:
        return ConvertArray(dispatcher, argument, depth);
    default:
        return nullptr;
    }
}

ScriptingObject* ConvertArgument(ScriptMessageDispatcher& dispatcher,
                                 const MessageArgument& argument, int& depth)
{
    ++depth;
    ScriptingObject* result =
        depth > kMaxArgumentDepth ? nullptr : ConvertArgumentAtDepth(dispatcher, argument, depth);
    --depth;
    return result;
}

void DeliverOne(const ScriptMessage& message)
{
    ScriptMessageDispatcher* dispatcher = GetScriptMessageDispatcher();
    const char* objectName = message.objectName.CString();
    GameObject* gameObject =
        dispatcher != nullptr ? dispatcher->FindGameObject(objectName) : nullptr;
    if (gameObject == nullptr)
    {
        PrintfToConsole("SendMessage: object %s not found!\n", objectName);
        return;
    }
    int depth = 0;
    ScriptingObject* argument = ConvertArgument(*dispatcher, message.argument, depth);
    if (!dispatcher->SendToScripts(*gameObject, message.methodName.CString(), argument))
        PrintfToConsole("SendMessage: object %s does not have receiver for function %s!\n",
                        objectName, message.methodName.CString());
}
} // namespace

void ScriptMessageQueue::Post(const ScriptMessage& message)
{
    EngineMutexLock lock(m_Mutex);
    m_Messages.push_back(message);
}

void ScriptMessageQueue::Post(ScriptMessage&& message)
{
    EngineMutexLock lock(m_Mutex);
    m_Messages.push_back(std::move(message));
}

void ScriptMessageQueue::Deliver()
{
    EngineMutexLock lock(m_Mutex);
    // The bound is read again after every message: a delivered method may post more. Each
    // message is delivered from a copy, because such a post may move the array's storage.
    for (std::size_t i = 0; i < m_Messages.size(); ++i)
    {
        const ScriptMessage message = m_Messages[i];
        DeliverOne(message);
    }
    m_Messages.clear();
}

std::size_t ScriptMessageQueue::Count()
{
    EngineMutexLock lock(m_Mutex);
    return m_Messages.size();
}

void PostScriptMessage(const char* objectName, const char* methodName, const char* text)
{
    ScriptMessage message{MessageText(objectName), MessageText(methodName),
                          MessageArgument::FromText(text)};
    GetScriptMessageQueue().Post(std::move(message));
}

ScriptMessageQueue& GetScriptMessageQueue()
{
    // Never destroyed: threads may still post while the process ends.
    static ScriptMessageQueue* queue = new ScriptMessageQueue();
    return *queue;
}

void SendMessage(ScriptMessageQueue& queue)
{
    queue.Deliver();
}
