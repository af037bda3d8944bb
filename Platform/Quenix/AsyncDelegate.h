#pragma once

// BeginInvoke and EndInvoke of delegates. Script objects are not shared between threads (their
// counts are not atomic), so the call runs at once on the calling thread: the result record
// reports a synchronous completion, keeps the result or the exception, and the completion
// callback runs before BeginInvoke returns. EndInvoke hands the result back or throws the
// exception, once per result record.
#include "Platform/Quenix/Box.h"
#include "Platform/Quenix/ClassMacro.h"
#include "Platform/Quenix/Delegate.h"
#include "Platform/Quenix/HandleTraits.h"
#include "Platform/Quenix/Thrown.h"

#include <type_traits>

namespace Quenix
{
// System.Runtime.Remoting.Messaging.AsyncResult, the IAsyncResult of a delegate call.
class AsyncResult final : public Object
{
    QUENIX_CLASS(AsyncResult, Object);

public:
    AsyncResult() = default;

    Ref<Object> get_AsyncState() const { return m_AsyncState; }
    bool get_IsCompleted() const { return true; }
    bool get_CompletedSynchronously() const { return true; }

    Ref<Object> m_AsyncState;
    Ref<Object> m_Result;
    Ref<Object> m_Exception;
    bool m_EndInvokeCalled = false;
};

using AsyncCallback = Delegate<void(Ref<Object>)>;

namespace detail
{
// Runs the completion callback and returns the record.
Ref<AsyncResult> CompleteAsyncCall(Ref<AsyncResult> result, const AsyncCallback& callback);
// The stored result of a record met for the first time: a null record raises
// ArgumentNullException, a second EndInvoke InvalidOperationException, a stored exception is
// thrown again.
Object* TakeAsyncResult(AsyncResult* result);
} // namespace detail

// The delegate's own arguments come last here (they come first in script code's BeginInvoke).
template <class R, class... A, class... Arguments>
Ref<AsyncResult> BeginInvoke(const Delegate<R(A...)>& call, const AsyncCallback& callback,
                             const Ref<Object>& state, Arguments&&... arguments)
{
    Ref<AsyncResult> result = New<AsyncResult>();
    result->m_AsyncState = state;
    try
    {
        if constexpr (std::is_void_v<R>)
            call(std::forward<Arguments>(arguments)...);
        else
            result->m_Result = Box(call(std::forward<Arguments>(arguments)...));
    }
    catch (const ThrownException& thrown)
    {
        result->m_Exception = thrown.Reference();
    }
    return detail::CompleteAsyncCall(static_cast<Ref<AsyncResult>&&>(result), callback);
}

template <class R, class... A>
R EndInvoke(const Delegate<R(A...)>&, const Ref<AsyncResult>& result)
{
    Object* value = detail::TakeAsyncResult(result.Get());
    if constexpr (std::is_void_v<R>)
        (void)value;
    else if constexpr (kIsHandle<R>)
        return HandleTraits<R>::FromObject(value);
    else
        return Unbox<R>(value);
}
} // namespace Quenix
