#pragma once

#include "Runtime/Core/Threads/EngineMutex.h"
#include "Runtime/Player/MessageArgument.h"
#include "Runtime/Player/MessageText.h"

#include <vector>

// A message that native code sends to a script method of a named game object.
struct ScriptMessage
{
    MessageText objectName;
    MessageText methodName;
    MessageArgument argument;
};

// Messages posted from any thread, delivered once per frame on the main thread by the
// player loop (SendMessage). The lock is recursive, so a method being delivered may post
// again: its message is delivered in the same pass.
class ScriptMessageQueue
{
public:
    void Post(const ScriptMessage& message);
    void Post(ScriptMessage&& message);
    void Deliver();
    std::size_t Count();

private:
    EngineMutex m_Mutex;
    std::vector<ScriptMessage> m_Messages;
};

// Queues one message with a text argument (stored up to its first NUL); null names are
// stored as empty. Any thread.
void PostScriptMessage(const char* objectName, const char* methodName, const char* text);

// The process-wide queue, created on the first call and never destroyed.
ScriptMessageQueue& GetScriptMessageQueue();

// Delivers every queued message in posting order and empties the queue: an unknown object
// or a missing method is printed and the message dropped.
void SendMessage(ScriptMessageQueue& queue);
