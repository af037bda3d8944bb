#pragma once

#include "Platform/Quenix/Delegate.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/List.h"
#include "Platform/Quenix/ListImpl.h"
#include "Platform/Quenix/Object.h"

#include <cstdint>
#include <type_traits>

namespace VeltaEngine::UI
{
namespace ReusePoolDetail
{
template <class T>
struct Maker;
template <class U>
struct Maker<Quenix::Ref<U>>
{
    static Quenix::Ref<U> Make() { return Quenix::New<U>(); }
};
template <class E>
struct Maker<Quenix::List<E>>
{
    static Quenix::List<E> Make() { return Quenix::List<E>::New(); }
};
template <class T>
Quenix::Object* ObjectOf(const T& item)
{
    return item.Get();
}
// Logs that the item released is already the top of the free stack.
void ReportDoubleRelease();
} // namespace ReusePoolDetail

// A stack-based pool of objects: Get pops a free item (making a new one when none is free) and
// hands it to the get action; Release hands it to the release action and pushes it. Releasing the
// item that is already on top is logged, not prevented; deeper duplicates go unnoticed.
template <class T>
class ReusePool final : public Quenix::Object
{
    QUENIX_CLASS(ReusePool, Quenix::Object);

public:
    using Action = Quenix::Delegate<void(T)>;

    ReusePool() : m_Stack(Quenix::List<T>::New()) {}
    ReusePool(const Action& onGet, const Action& onRelease)
        : m_Stack(Quenix::List<T>::New()), m_ActionOnGet(onGet), m_ActionOnRelease(onRelease)
    {
    }

    std::int32_t get_CountAll() const { return m_CountAll; }
    std::int32_t get_CountInactive() const { return m_Stack.Count(); }
    std::int32_t get_CountActive() const { return get_CountAll() - get_CountInactive(); }

    T Get()
    {
        T item;
        if (m_Stack.Count() == 0)
        {
            item = ReusePoolDetail::Maker<T>::Make();
            ++m_CountAll;
        }
        else
        {
            item = m_Stack[m_Stack.Count() - 1];
            m_Stack.RemoveAt(m_Stack.Count() - 1);
        }
        if (m_ActionOnGet)
            m_ActionOnGet(item);
        return item;
    }

    void Release(const T& item)
    {
        if (m_Stack.Count() > 0 &&
            ReusePoolDetail::ObjectOf(m_Stack[m_Stack.Count() - 1]) == ReusePoolDetail::ObjectOf(item))
            ReusePoolDetail::ReportDoubleRelease();
        if (m_ActionOnRelease)
            m_ActionOnRelease(item);
        m_Stack.Add(item);
    }

private:
    Quenix::List<T> m_Stack;
    Action m_ActionOnGet;
    Action m_ActionOnRelease;
    std::int32_t m_CountAll = 0;
};

template <class T>
const Quenix::ClassInfo& ReusePool<T>::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&ReusePool::m_Stack, "m_Stack", kFieldPrivate),
        DescribeField(&ReusePool::m_ActionOnGet, "m_ActionOnGet", kFieldPrivate),
        DescribeField(&ReusePool::m_ActionOnRelease, "m_ActionOnRelease", kFieldPrivate),
    };
    static const ClassInfo info = DescribeClass<ReusePool>("VeltaEngine.UI", "ReusePool`1", fields);
    return info;
}

// One pool of lists per element type, whose released lists are cleared.
template <class E>
class SharedListPool
{
public:
    static Quenix::List<E> Get() { return ThePool()->Get(); }
    static void Release(const Quenix::List<E>& list) { ThePool()->Release(list); }
    static void ClearOnRelease(Quenix::List<E> list) { list.Clear(); }

    using Pool = ReusePool<Quenix::List<E>>;
    // Made on first use; the runtime releases it at shutdown (UIPackageClasses lists it).
    static inline Quenix::Ref<Pool> s_Pool;

private:
    static Pool* ThePool()
    {
        if (s_Pool.Get() == nullptr)
            s_Pool = Quenix::New<Pool>(nullptr, Pool::Action::template Bind<&SharedListPool::ClearOnRelease>());
        return s_Pool.Get();
    }
};
} // namespace VeltaEngine::UI
