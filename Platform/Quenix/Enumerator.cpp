#include "Platform/Quenix/EnumeratorPromise.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Primitives.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"

namespace Quenix
{
namespace
{
void TraceEnumerator(Object* object, ReferenceVisitor& visitor)
{
    Object** owner = static_cast<EnumeratorObject*>(object)->OwnerSlot();
    if (owner != nullptr)
        visitor.Visit(owner);
}
} // namespace

std::suspend_always Enumerator::promise_type::yield_value(const Enumerator& nested)
{
    current = Ref<Object>(nested.Get());
    return {};
}

EnumeratorObject::~EnumeratorObject()
{
    if (m_Frame)
        m_Frame.destroy();
}

bool EnumeratorObject::MoveNext()
{
    if (!m_Frame || m_Frame.done())
        return false;
    Ref<Object> keepAlive(this); // the body may drop the last outside reference
    m_Frame.resume();
    Enumerator::promise_type& promise = m_Frame.promise();
    if (promise.failure)
    {
        std::exception_ptr failure = promise.failure;
        promise.failure = nullptr;
        promise.current = nullptr;
        std::rethrow_exception(failure);
    }
    if (m_Frame.done())
    {
        promise.current = nullptr;
        return false;
    }
    return true;
}

Ref<Object> EnumeratorObject::get_Current()
{
    return m_Frame ? m_Frame.promise().current : nullptr;
}

void EnumeratorObject::Reset()
{
    Throw<System::NotSupportedException>();
}

Object** EnumeratorObject::OwnerSlot()
{
    return m_Frame ? &m_Frame.promise().owner : nullptr;
}

const ClassInfo& EnumeratorObject::StaticClass()
{
    static const MethodInfo methods[] = {
        DescribeMethod<&EnumeratorObject::MoveNext>("MoveNext"),
        DescribeMethod<&EnumeratorObject::get_Current>("get_Current"),
        DescribeMethod<&EnumeratorObject::Reset>("Reset"),
    };
    static const ClassInfo info = [] {
        ClassInfo enumerator = DescribeClass<EnumeratorObject>("Quenix", "Enumerator", methods,
                                                               Interfaces<System::Collections::IEnumerator>(),
                                                               Flags(kClassSealed));
        enumerator.traceExtra = &TraceEnumerator;
        return enumerator;
    }();
    return info;
}

bool Enumerator::MoveNext() const
{
    return m_Object.operator->()->MoveNext();
}

Ref<Object> Enumerator::get_Current() const
{
    return m_Object.operator->()->get_Current();
}
} // namespace Quenix

namespace System
{
const Quenix::ClassInfo& IDisposable::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {DescribeMethod<&IDisposable::Dispose>("Dispose")};
    static const ClassInfo info = DescribeInterface("System", "IDisposable", methods);
    return info;
}
} // namespace System

namespace System::Collections
{
const Quenix::ClassInfo& IEnumerator::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&IEnumerator::MoveNext>("MoveNext"),
        DescribeMethod<&IEnumerator::get_Current>("get_Current"),
        DescribeMethod<&IEnumerator::Reset>("Reset"),
    };
    static const ClassInfo info = DescribeInterface("System.Collections", "IEnumerator", methods);
    return info;
}

const Quenix::ClassInfo& IEnumerable::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {DescribeMethod<&IEnumerable::GetEnumerator>("GetEnumerator")};
    static const ClassInfo info = DescribeInterface("System.Collections", "IEnumerable", methods);
    return info;
}
} // namespace System::Collections
