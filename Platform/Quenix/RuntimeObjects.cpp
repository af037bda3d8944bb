#include "Platform/Quenix/RuntimeObjects.h"

#include "Platform/Quenix/Box.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/ClassQueries.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Thrown.h"

#include <exception>

namespace Quenix
{
Ref<Object> NewObject(const ClassInfo* objectClass, Ref<Object>* exception)
{
    if (exception != nullptr)
        *exception = nullptr;
    if (objectClass == nullptr || objectClass->create == nullptr)
        return nullptr;
    try
    {
        return objectClass->create();
    }
    catch (const ThrownException& thrown)
    {
        if (exception != nullptr)
            *exception = thrown.Reference();
    }
    return nullptr;
}

Ref<Object> BoxValue(const ClassInfo* valueClass, const void* value)
{
    if (valueClass == nullptr || value == nullptr || !valueClass->IsValueType())
        return nullptr;
    return detail::BoxBytes(*valueClass, value, valueClass->valueSize);
}

void* UnboxValue(Object* box)
{
    if (box == nullptr || box->GetClass() == nullptr || !box->GetClass()->IsValueType())
        return nullptr;
    return BoxedValueAddress(box);
}

Ref<System::Exception> NewException(const Image* image, const char* classNamespace, const char* name,
                                    const char* message)
{
    if (image == nullptr)
        return nullptr;
    const ClassInfo* exceptionClass = image->FindClass(classNamespace, name);
    if (!IsSubclassOf(exceptionClass, &System::Exception::StaticClass()))
        return nullptr;
    Ref<Object> object = NewObject(exceptionClass);
    if (!object)
        return nullptr;
    Ref<System::Exception> exception(static_cast<System::Exception*>(object.Get()));
    if (message != nullptr)
        exception->SetMessage(String::FromUtf8(message));
    return exception;
}

Ref<System::Exception> NewArgumentNullException(const char* parameterName)
{
    return Ref<System::Exception>(New<System::ArgumentNullException>(String::FromUtf8(parameterName)));
}
} // namespace Quenix
