#pragma once

#include "Platform/Quenix/CoroutineFramePool.h"
#include "Platform/Quenix/Enumerable.h"
#include "Platform/Quenix/Enumerator.h"
#include "Platform/Quenix/HandleTraits.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/Object.h"

#include <coroutine>
#include <exception>
#include <type_traits>

namespace Quenix
{
// The enumerator object of one coroutine: System.Collections.IEnumerator over its frame.
class EnumeratorObject final : public Object, public System::Collections::IEnumerator
{
public:
    using Base = Object;
    static const ClassInfo& StaticClass();
    explicit EnumeratorObject(std::coroutine_handle<Enumerator::promise_type> frame) : m_Frame(frame) {}
    ~EnumeratorObject() override;

    bool MoveNext() override;
    Ref<Object> get_Current() override;
    void Reset() override; // NotSupportedException, as for a compiler-made enumerator
    // The reference the frame keeps to the object whose method the coroutine is (null for a
    // static method), for the collector.
    Object** OwnerSlot();

private:
    std::coroutine_handle<Enumerator::promise_type> m_Frame;
};

struct Enumerator::promise_type
{
    Object* owner = nullptr; // counted: the frame keeps `this` of a member coroutine alive
    Ref<Object> current;
    std::exception_ptr failure;
    EnumeratorObject* enumerator = nullptr;

    static void* operator new(std::size_t size) { return AllocateCoroutineFrame(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { FreeCoroutineFrame(frame, size); }

    promise_type() = default;
    template <class Self, class... Arguments>
    explicit promise_type(Self& self, Arguments&...)
    {
        // Some compilers deduce Self as a reference to the class; strip it before the test.
        if constexpr (std::is_base_of_v<Object, std::remove_cvref_t<Self>>)
        {
            owner = &self;
            detail::Retain(owner);
        }
    }
    ~promise_type() { detail::Release(owner); }

    Enumerator get_return_object()
    {
        Ref<EnumeratorObject> object = New<EnumeratorObject>(std::coroutine_handle<promise_type>::from_promise(*this));
        enumerator = object.Get();
        return Enumerator(object);
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    std::suspend_always yield_value(decltype(nullptr)) noexcept
    {
        current = nullptr;
        return {};
    }
    template <class T>
    std::suspend_always yield_value(const Ref<T>& value)
    {
        current = Ref<Object>(value.Get());
        return {};
    }
    // co_yield Other(): the engine runs the nested coroutine first.
    std::suspend_always yield_value(const Enumerator& nested);
    void return_void() noexcept {}
    void unhandled_exception() noexcept { failure = std::current_exception(); }
};

// An Enumerator crosses the managed boundary and is followed by the collector as its object.
template <>
struct HandleTraits<Enumerator>
{
    static constexpr bool kIsHandle = true;
    static Enumerator FromObject(Object* object)
    {
        return Enumerator(Ref<EnumeratorObject>(static_cast<EnumeratorObject*>(object)));
    }
    static Object* ToObject(const Enumerator& value) { return value.Get(); }
};

template <>
struct ClassOfType<Enumerator>
{
    static const ClassInfo& Get() { return EnumeratorObject::StaticClass(); }
};
} // namespace Quenix
