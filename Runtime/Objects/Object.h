#pragma once

#include "Runtime/Core/Memory/MemLabelFwd.h"
#include "Runtime/Objects/ObjectEventListener.h"
#include "Runtime/Objects/TypeRecord.h"
#include "Runtime/Scripting/ScriptingObjectHandle.h"
#include "Runtime/Serialization/SerializationFwd.h"

#include <cstddef>
#include <cstdint>

// The offset of the instance id inside every native object, for the scripting bridge's
// fast id reads.
std::size_t InstanceIdFieldOffset();

// Awake modes handed to Object::ActivateAfterLoad.
enum AwakeMode : std::int32_t
{
    kAwakeCreatedOrReset = 0,
    kAwakeLoadedFromFile = 3,
    kAwakeAddedOrCloned = 4,
    kAwakeActivated = 8,
};

// The root of every engine object. An object has a process-unique instance id by which the
// rest of the engine refers to it, remembers the label its storage was allocated with, carries
// its hide flags, its persistent bit and its class's runtime type index in one packed word, and
// holds its event listeners and the handle of the script object that wraps it.
//
// Objects are made only by their class's factory (ProduceObject) and destroyed only through
// DeleteObjectAndFree and its siblings, which free them with their own label.
class Object
{
public:
    static constexpr std::uint32_t kLabelBits = 0x7FF;
    static constexpr int kHideFlagsShift = 13;
    static constexpr std::uint32_t kHideFlagsMask = 0x7F;
    static constexpr std::uint32_t kPersistentBit = 1u << 20;
    static constexpr int kTypeIndexShift = 21;
    static constexpr std::uint32_t kTypeIndexUnset = 0x7FF;

    static TypeRecord s_TypeRecord;

    explicit Object(MemLabelIdentifier label);

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // The virtual operations in their fixed slot order; every class keeps it and adds its own
    // after them. The destructor is the first; it is protected (see below).
    virtual void ReleaseBeforeDestroy() {}
    virtual void ActivateAfterLoad(std::int32_t awakeMode) { (void)awakeMode; }
    virtual void PrepareOnLoadThread() {}
    virtual void CheckConsistency() {}
    virtual void ResetToDefaults() {}
    virtual void ResetAfterAdd() {}
    virtual const TypeRecord* GetTypeRecord() const { return &s_TypeRecord; }
    virtual const char* GetName() const { return ""; }
    virtual void SetName(const char* name) { (void)name; }
    virtual bool SkipInUnusedAssetScan() const { return false; }
    virtual void SetHideFlags(std::uint32_t flags);
    virtual void* NullQuery() { return nullptr; }
    virtual void SetManagedWrapper(ScriptingObject* scriptObject);
    virtual bool IsScriptBacked() const { return false; }
    // The six transfer operations, one per transfer kind; every class's body runs its base
    // class's body first, so fields are serialized base first. Object has no fields.
    virtual void TransferWrite(StreamWriteTransfer& transfer) { (void)transfer; }
    virtual void TransferRead(StreamReadTransfer& transfer) { (void)transfer; }
    virtual void TransferRemapReferences(ReferenceRemapTransfer& transfer) { (void)transfer; }
    virtual void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) { (void)transfer; }
    virtual void TransferReadSwapped(StreamReadSwapTransfer& transfer) { (void)transfer; }
    virtual void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) { (void)transfer; }
    virtual void EmptyHook() {}

    std::int32_t GetInstanceID() const { return m_InstanceID; }
    MemLabelIdentifier AllocationLabel() const
    {
        return static_cast<MemLabelIdentifier>(m_PackedWord & kLabelBits);
    }
    std::uint32_t GetHideFlags() const
    {
        return (m_PackedWord >> kHideFlagsShift) & kHideFlagsMask;
    }
    bool IsPersistent() const { return (m_PackedWord & kPersistentBit) != 0; }
    void SetIsPersistent(bool persistent);
    std::uint32_t GetRuntimeTypeIndex() const { return m_PackedWord >> kTypeIndexShift; }
    std::uint32_t GetPackedWord() const { return m_PackedWord; }
    const char* GetClassName() const;

    // The type test: one subtraction and one compare against the class's descendant block.
    bool IsDerivedFrom(const TypeRecord& record) const
    {
        return record.HasDescendantIndex(GetRuntimeTypeIndex());
    }
    template <class T>
    bool Is() const
    {
        return IsDerivedFrom(T::s_TypeRecord);
    }

    // Instance ids for objects made at run time: under the object-map mutex the runtime counter
    // steps by -2, the object takes the new value and its type index, and is registered.
    void AllocateInstanceId();
    // The same; the caller holds the mutex or is the only thread.
    void AllocateInstanceIdNoLock();
    void SetInstanceID(std::int32_t instanceId) { m_InstanceID = instanceId; }
    void SetTypeIndex();
    // Also registers the object, without the mutex.
    void SetTypeIndexAndRegister();

    // Listeners, called with (user data, object, event code); the same pair may be added twice.
    void AddEventListener(ObjectEventCallback callback, void* userData);
    // Unlinks the first node with this callback and user data.
    void RemoveEventListener(ObjectEventCallback callback, void* userData);
    bool HasEventListener(ObjectEventCallback callback, void* userData) const;
    void InvokeEventListeners(int eventCode);
    bool HasEventListeners() const { return m_EventListeners != nullptr; }

    const ScriptingObjectHandle& GetScriptHandle() const { return m_ScriptHandle; }

protected:
    virtual ~Object();

private:
    friend void UnregisterObjectFromMap(Object& object);
    friend void DestroyAndFreeUnregistered(Object* object);
    friend std::size_t InstanceIdFieldOffset();

    void ReleaseAllEventListeners();

    std::int32_t m_InstanceID;
    std::uint32_t m_PackedWord;
    ObjectEventListener* m_EventListeners;
    ScriptingObjectHandle m_ScriptHandle;
};

// Steps the runtime counter by -2 and returns the new value, without any object (scene
// handles and other runtime identifiers). The first value handed out is -12.
std::int32_t AllocateRuntimeInstanceId();
