#pragma once

#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Thrown.h"

#include <utility>

namespace Quenix
{
namespace detail
{
// Records the stack-trace text of the frames the exception is thrown from, unless it has one.
void PrepareThrow(System::Exception* exception);
} // namespace detail

// Creates the exception and throws it: Throw<System::ArgumentException>("text"_qs).
template <class T, class... Arguments>
[[noreturn]] void Throw(Arguments&&... arguments)
{
    Ref<T> exception = New<T>(std::forward<Arguments>(arguments)...);
    detail::PrepareThrow(exception.Get());
    throw Thrown<T>(static_cast<Ref<T>&&>(exception));
}

// Throws an existing exception object as its own class (what `throw e;` does).
[[noreturn]] void Rethrow(Object* exception);
} // namespace Quenix
