#include "Runtime/Objects/Object.h"

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Scripting/ScriptingObject.h"

#include <atomic>
#include <cstddef>

TypeRecord Object::s_TypeRecord;

namespace
{
// Runtime ids are negative and even; the first one handed out is -12.
std::atomic<std::int64_t> g_RuntimeInstanceIdCounter{-10};

// The object model's start-up pairs live here, beside Object, so that every program that uses
// objects links them. The static pools come first so that they outlive every object.
void CreateStaticPoolsHook(void*)
{
    CreateEventListenerPool();
}

void DestroyStaticPoolsHook(void*)
{
    DestroyEventListenerPool();
}

void InitializeObjectModelHook(void*)
{
    InitializeObjectModel();
}

void CleanupObjectModelHook(void*)
{
    CleanupObjectModel();
}

StaticInitCleanupRegistrar s_StaticPools(&CreateStaticPoolsHook, &DestroyStaticPoolsHook);
StaticInitCleanupRegistrar s_ObjectModel(&InitializeObjectModelHook, &CleanupObjectModelHook);

std::int32_t StepRuntimeInstanceIdCounter()
{
    return static_cast<std::int32_t>(g_RuntimeInstanceIdCounter.fetch_add(-2) - 2);
}
} // namespace

Object::Object(MemLabelIdentifier label)
    : m_InstanceID(0), m_PackedWord((static_cast<std::uint32_t>(label) & kLabelBits) |
                                    (kTypeIndexUnset << kTypeIndexShift)),
      m_EventListeners(nullptr)
{
}

Object::~Object()
{
    // The delete path released the listeners already; an object destroyed without it (never
    // registered) must not leak its nodes.
    ReleaseAllEventListeners();
    m_ScriptHandle.Release();
}

void Object::SetHideFlags(std::uint32_t flags)
{
    m_PackedWord = (m_PackedWord & ~(kHideFlagsMask << kHideFlagsShift)) |
                   ((flags & kHideFlagsMask) << kHideFlagsShift);
}

void Object::SetIsPersistent(bool persistent)
{
    if (persistent)
        m_PackedWord |= kPersistentBit;
    else
        m_PackedWord &= ~kPersistentBit;
}

const char* Object::GetClassName() const
{
    const TypeRecord* record = RuntimeTypeRecordAt(GetRuntimeTypeIndex());
    if (record == nullptr)
        record = GetTypeRecord();
    return record->className;
}

void Object::SetManagedWrapper(ScriptingObject* scriptObject)
{
    if (scriptObject != nullptr)
    {
        m_ScriptHandle.SetStrong(scriptObject);
        return;
    }
    if (!m_ScriptHandle.HasGCHandle())
        return;
    ClearNativePointer(m_ScriptHandle.Resolve());
    m_ScriptHandle.Release();
}

void Object::SetTypeIndex()
{
    std::uint32_t index = GetTypeRecord()->runtimeTypeIndex;
    // An unindexed class keeps the all-ones value, which no type test matches.
    if (index > kTypeIndexUnset)
        index = kTypeIndexUnset;
    m_PackedWord =
        (m_PackedWord & ~(kTypeIndexUnset << kTypeIndexShift)) | (index << kTypeIndexShift);
}

void Object::SetTypeIndexAndRegister()
{
    SetTypeIndex();
    RegisterObjectInMap(*this);
}

void Object::AllocateInstanceId()
{
    LockObjectMap();
    AllocateInstanceIdNoLock();
    UnlockObjectMap();
}

void Object::AllocateInstanceIdNoLock()
{
    m_InstanceID = StepRuntimeInstanceIdCounter();
    SetTypeIndex();
    RegisterObjectInMap(*this);
}

void Object::AddEventListener(ObjectEventCallback callback, void* userData)
{
    if (ObjectEventListener* node = AcquireEventListenerNode(callback, userData, m_EventListeners))
        m_EventListeners = node;
}

void Object::RemoveEventListener(ObjectEventCallback callback, void* userData)
{
    for (ObjectEventListener** link = &m_EventListeners; *link != nullptr; link = &(*link)->next)
    {
        ObjectEventListener* node = *link;
        if (node->callback == callback && node->userData == userData)
        {
            *link = node->next;
            ReleaseEventListenerNode(node);
            return;
        }
    }
}

bool Object::HasEventListener(ObjectEventCallback callback, void* userData) const
{
    for (const ObjectEventListener* node = m_EventListeners; node != nullptr; node = node->next)
        if (node->callback == callback && node->userData == userData)
            return true;
    return false;
}

void Object::InvokeEventListeners(int eventCode)
{
    if (m_EventListeners == nullptr)
        return;
    // Every node gets this pass's reference first, so none is freed while the pass runs; a node
    // whose count is 1 has lost its list reference meanwhile and is skipped. The nodes are
    // walked from a snapshot: a listener that unlinks the node after its own would otherwise
    // hide it from the pass, which would then never drop its reference to it.
    constexpr std::size_t kInlineNodes = 16;
    ObjectEventListener* inlineNodes[kInlineNodes];
    dynamic_array<ObjectEventListener*> moreNodes(kMemTempAlloc);
    std::size_t count = 0;
    for (ObjectEventListener* node = m_EventListeners; node != nullptr; node = node->next)
    {
        RetainEventListenerNode(node);
        if (count < kInlineNodes)
            inlineNodes[count] = node;
        else
            moreNodes.PushBack(node);
        ++count;
    }
    for (std::size_t i = 0; i < count; ++i)
    {
        ObjectEventListener* node = i < kInlineNodes ? inlineNodes[i] : moreNodes[i - kInlineNodes];
        if (node->referenceCount.load(std::memory_order_acquire) > 1)
            node->callback(node->userData, this, eventCode);
        ReleaseEventListenerNode(node);
    }
}

void Object::ReleaseAllEventListeners()
{
    ObjectEventListener* node = m_EventListeners;
    m_EventListeners = nullptr;
    while (node != nullptr)
    {
        ObjectEventListener* next = node->next;
        ReleaseEventListenerNode(node);
        node = next;
    }
}

std::size_t InstanceIdFieldOffset()
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    return offsetof(Object, m_InstanceID);
#pragma GCC diagnostic pop
}

std::int32_t AllocateRuntimeInstanceId()
{
    return StepRuntimeInstanceIdCounter();
}
