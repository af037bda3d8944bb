#pragma once

namespace Quenix
{
class Object;
}

// The entry points by which the script-side wrappers raise exceptions.

// Throws the managed exception as the C++ exception of its class; never returns. A null
// exception raises NullReferenceException, as `throw null` does.
[[noreturn]] void quenix_raise_exception(Quenix::Object* exception);

// A new System.MissingMethodException whose message is exactly the text given (the unresolved
// signature text of a wrapper). The caller raises it; it lives as long as someone holds it, and
// the runtime keeps the last one made on each thread alive until the next.
Quenix::Object* quenix_new_missing_method(const char* signatureText);
