#pragma once

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Storage/Containers/WeakPtrSharedData.h"

#include <atomic>
#include <new>

// A pointer to a target of type T that does not keep the target alive: it holds a reference to
// the target's shared record and reads null once the target has cleared it. Copies share the
// record; none of them ever destroys the target.
template <class T>
class WeakPtr
{
public:
    class SharedData : public WeakPtrSharedData
    {
    public:
        // Allocated with the label, 16-byte aligned, with one reference (the target's).
        static SharedData* Create(MemLabelIdentifier label, T* target)
        {
            void* memory = VELTA_MALLOC_ALIGNED(label, sizeof(SharedData), 16);
            return new (memory) SharedData(label, target);
        }

        T* GetTarget() const { return m_Target.load(std::memory_order_acquire); }
        void* GetUntypedTarget() const override { return GetTarget(); }
        // Called by the dying target, before it drops its own reference.
        void ClearTarget() { m_Target.store(nullptr, std::memory_order_release); }

    protected:
        ~SharedData() override = default;

    private:
        SharedData(MemLabelIdentifier label, T* target) : WeakPtrSharedData(label), m_Target(target)
        {
        }

        std::atomic<T*> m_Target;
    };

    WeakPtr() = default;
    explicit WeakPtr(SharedData* data) : m_Data(data) { RetainData(); }
    WeakPtr(const WeakPtr& other) : m_Data(other.m_Data) { RetainData(); }
    WeakPtr(WeakPtr&& other) noexcept : m_Data(other.m_Data) { other.m_Data = nullptr; }
    ~WeakPtr() { ReleaseData(); }

    WeakPtr& operator=(const WeakPtr& other)
    {
        if (other.m_Data != m_Data)
        {
            // Retain first: releasing ours could free a record that `other` reaches only
            // through an object it keeps alive.
            SharedData* previous = m_Data;
            m_Data = other.m_Data;
            RetainData();
            if (previous != nullptr)
                previous->Release();
        }
        return *this;
    }

    WeakPtr& operator=(WeakPtr&& other) noexcept
    {
        if (this != &other)
        {
            ReleaseData();
            m_Data = other.m_Data;
            other.m_Data = nullptr;
        }
        return *this;
    }

    T* Get() const { return m_Data != nullptr ? m_Data->GetTarget() : nullptr; }
    SharedData* GetSharedData() const { return m_Data; }
    bool IsNull() const { return Get() == nullptr; }

private:
    void RetainData()
    {
        if (m_Data != nullptr)
            m_Data->Retain();
    }

    void ReleaseData()
    {
        if (m_Data != nullptr)
            m_Data->Release();
        m_Data = nullptr;
    }

    SharedData* m_Data = nullptr;
};
