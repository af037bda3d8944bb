#include "Platform/Quenix/RuntimeExceptions.h"

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/ClassQueries.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"

namespace Quenix
{
void Rethrow(Object* exception)
{
    if (exception == nullptr)
        Throw<System::NullReferenceException>();
    if (IsInstanceOf(exception, &System::Exception::StaticClass()))
        detail::PrepareThrow(static_cast<System::Exception*>(exception));
    for (const ClassInfo* info = exception->GetClass(); info != nullptr; info = info->parent)
        if (info->thrower != nullptr)
            info->thrower(exception);
    throw ThrownException(Ref<Object>(exception));
}
} // namespace Quenix

void quenix_raise_exception(Quenix::Object* exception)
{
    Quenix::Rethrow(exception);
}

Quenix::Object* quenix_new_missing_method(const char* signatureText)
{
    thread_local Quenix::Ref<System::MissingMethodException> last;
    last = Quenix::New<System::MissingMethodException>(
        Quenix::String::FromUtf8(signatureText != nullptr ? signatureText : ""));
    return last.Get();
}
