#pragma once

#include <atomic>
#include <cstdint>

class Object;

using ObjectEventCallback = void (*)(void* userData, Object* object, int eventCode);

// Event codes that the object model sends; other senders choose their own small integers.
inline constexpr int kObjectEventWillDestroy = 2;

// One node of an object's listener list: a 32-byte block of the "EventManager" pool. The list
// holds one reference; a pass of Object::InvokeEventListeners holds another while it runs.
struct ObjectEventListener
{
    void* userData;
    ObjectEventListener* next;
    ObjectEventCallback callback;
    std::atomic<std::int32_t> referenceCount;
};

static_assert(sizeof(ObjectEventListener) <= 32, "listener nodes are 32-byte pool blocks");

// A node from the pool with one reference, null when the pool is not there.
ObjectEventListener* AcquireEventListenerNode(ObjectEventCallback callback, void* userData,
                                              ObjectEventListener* next);
void RetainEventListenerNode(ObjectEventListener* node);
// Drops one reference; the node returns to the pool at 0.
void ReleaseEventListenerNode(ObjectEventListener* node);

// The pool's lifetime: created when the engine sets up its static pools, destroyed at cleanup.
void CreateEventListenerPool();
void DestroyEventListenerPool();
