#include "Platform/Quenix/AsyncDelegate.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/String.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"

namespace Quenix
{
using namespace Literals;

const ClassInfo& AsyncResult::DescribeQuenixClass()
{
    static const FieldInfo fields[] = {
        DescribeField(&AsyncResult::m_AsyncState, "async_state", kFieldPrivate),
        DescribeField(&AsyncResult::m_Result, "return_value", kFieldPrivate),
        DescribeField(&AsyncResult::m_Exception, "exception", kFieldPrivate),
    };
    static const ClassInfo info = DescribeClass<AsyncResult>(
        "System.Runtime.Remoting.Messaging", "AsyncResult", fields, Flags(kClassSealed));
    return info;
}

Ref<AsyncResult> detail::CompleteAsyncCall(Ref<AsyncResult> result, const AsyncCallback& callback)
{
    if (callback)
        callback(Ref<Object>(result.Get()));
    return result;
}

Object* detail::TakeAsyncResult(AsyncResult* result)
{
    if (result == nullptr)
        Throw<System::ArgumentNullException>("result"_qs);
    if (result->m_EndInvokeCalled)
        Throw<System::InvalidOperationException>(
            "EndInvoke can only be called once for each asynchronous operation."_qs);
    result->m_EndInvokeCalled = true;
    if (result->m_Exception)
        Rethrow(result->m_Exception.Get());
    return result->m_Result.Get();
}
} // namespace Quenix
