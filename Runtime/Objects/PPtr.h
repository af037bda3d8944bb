#pragma once

#include "Runtime/Objects/Object.h"
#include "Runtime/Serialization/TransferFlags.h"

#include <cstdint>
#include <string>
#include <utility>

struct FileRef;

// The stored pair of a reference as it appears in the transfer kinds: {m_FileID, m_PathID}.
struct PersistentReference
{
    std::int32_t fileId = 0;
    std::int64_t pathId = 0;
};

// {0, 0} gives 0; otherwise the persistent manager maps the file's reference to an instance id,
// allocating one for a location it has not seen.
std::int32_t PersistentLocationToInstanceId(const PersistentReference& reference);
// {file, local identifier}; zeros when the object is bound to no file.
PersistentReference InstanceIdToPersistentLocation(std::int32_t instanceId);

// The instance id that a read reference stands for: converted through the persistent manager
// when the transfer targets a serialized file, else the stored id itself. It is then resolved
// when `resolved` is given, and always on a loading thread, which loads the object through the
// threaded path if needed. `resolved` receives the object, null when the reference names nothing
// that can be found.
std::int32_t ResolveReadReference(const PersistentReference& stored, TransferFlags flags,
                                  Object** resolved = nullptr);
// The pair to store for an instance id: the file location when the transfer targets a
// serialized file, else {id, 0}.
PersistentReference ReferenceToWrite(std::int32_t instanceId, TransferFlags flags);

// The object of the id when it is of the class (or derived from it), else null.
Object* InstanceIdToObjectOfType(std::int32_t instanceId, const TypeRecord& type);

// A reference to an engine object of class T, kept as its instance id (0 = null) and resolved,
// loading the object when needed, on use.
template <class T>
class PPtr
{
public:
    PPtr() = default;
    explicit PPtr(std::int32_t instanceId) : m_InstanceID(instanceId) {}
    PPtr(const T* object);

    std::int32_t GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(std::int32_t instanceId) { m_InstanceID = instanceId; }
    bool IsNull() const { return m_InstanceID == 0; }

    // The object, or null when the id names nothing of class T.
    T* Get() const
    {
        return static_cast<T*>(InstanceIdToObjectOfType(m_InstanceID, T::s_TypeRecord));
    }
    T* operator->() const { return Get(); }
    operator T*() const { return Get(); }

    bool operator==(const PPtr& other) const { return m_InstanceID == other.m_InstanceID; }

    // "PPtr<" + the class name + ">". The class's name is set when it registers, so the text
    // is rebuilt on each call, but stored again only when it changed: a text handed out earlier
    // stays valid while a reader still holds it.
    static const char* TypeName()
    {
        thread_local std::string name;
        std::string current = std::string("PPtr<") + T::s_TypeRecord.className + ">";
        if (name != current)
            name = std::move(current);
        return name.c_str();
    }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    std::int32_t m_InstanceID = 0;
};

template <class T>
PPtr<T>::PPtr(const T* object)
    : m_InstanceID(object != nullptr ? static_cast<const Object*>(object)->GetInstanceID() : 0)
{
}

// Serialized as "m_FileID" ("int") then "m_PathID" ("SInt64"), without padding between them.
template <class T>
template <class TransferFunction>
void PPtr<T>::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsReferenceRemap())
    {
        transfer.TransferInstanceId(m_InstanceID);
    }
    else if constexpr (TransferFunction::IsReading())
    {
        PersistentReference stored;
        transfer.Transfer(stored.fileId, "m_FileID");
        transfer.Transfer(stored.pathId, "m_PathID");
        m_InstanceID = ResolveReadReference(stored, transfer.GetFlags());
    }
    else
    {
        PersistentReference stored = ReferenceToWrite(m_InstanceID, transfer.GetFlags());
        transfer.Transfer(stored.fileId, "m_FileID");
        transfer.Transfer(stored.pathId, "m_PathID");
    }
}
