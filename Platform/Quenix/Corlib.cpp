#include "Platform/Quenix/Corlib.h"

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/Primitives.h"
#include "Platform/Quenix/StringObject.h"
#include "Platform/Quenix/SystemExceptions.h"

namespace Quenix
{
namespace Corlib
{
namespace
{
ClassInfo MakeClass(const char* classNamespace, const char* name, const ClassInfo* parent, std::uint32_t flags,
                    std::uint32_t instanceSize, std::uint32_t valueSize = 0)
{
    ClassInfo info;
    info.classNamespace = classNamespace;
    info.name = name;
    info.parent = parent;
    info.flags = flags | kClassPublic;
    info.instanceSize = instanceSize;
    info.valueSize = valueSize;
    return info;
}

ClassInfo Primitive(const char* name, std::uint32_t size)
{
    return MakeClass("System", name, &ValueType(), kClassValueType | kClassPrimitive | kClassSealed, 16 + size, size);
}
} // namespace

const ClassInfo& ObjectClass()
{
    static const ClassInfo info = MakeClass("System", "Object", nullptr, 0, 16);
    return info;
}

const ClassInfo& ValueType()
{
    static const ClassInfo info = MakeClass("System", "ValueType", &ObjectClass(), kClassAbstract, 16);
    return info;
}

const ClassInfo& Enum()
{
    static const ClassInfo info = MakeClass("System", "Enum", &ValueType(), kClassAbstract, 16);
    return info;
}

const ClassInfo& StringClass()
{
    static const ClassInfo info = MakeClass("System", "String", &ObjectClass(), kClassSealed, StringObject::kCharsOffset);
    return info;
}

const ClassInfo& ArrayClass()
{
    static const ClassInfo info = MakeClass("System", "Array", &ObjectClass(), kClassAbstract, 32);
    return info;
}

const ClassInfo& Delegate()
{
    static const ClassInfo info = MakeClass("System", "Delegate", &ObjectClass(), kClassAbstract, 16);
    return info;
}

const ClassInfo& MulticastDelegate()
{
    static const ClassInfo info = MakeClass("System", "MulticastDelegate", &Delegate(), kClassAbstract, 16);
    return info;
}

const ClassInfo& Attribute()
{
    static const ClassInfo info = MakeClass("System", "Attribute", &ObjectClass(), kClassAbstract, 16);
    return info;
}

#define QUENIX_PRIMITIVE_RECORD(Function, Name, Size)                                            \
    const ClassInfo& Function()                                                                  \
    {                                                                                            \
        static const ClassInfo info = Primitive(Name, Size);                                     \
        return info;                                                                             \
    }

QUENIX_PRIMITIVE_RECORD(Boolean, "Boolean", 1)
QUENIX_PRIMITIVE_RECORD(Char, "Char", 2)
QUENIX_PRIMITIVE_RECORD(SByte, "SByte", 1)
QUENIX_PRIMITIVE_RECORD(Byte, "Byte", 1)
QUENIX_PRIMITIVE_RECORD(Int16, "Int16", 2)
QUENIX_PRIMITIVE_RECORD(UInt16, "UInt16", 2)
QUENIX_PRIMITIVE_RECORD(Int32, "Int32", 4)
QUENIX_PRIMITIVE_RECORD(UInt32, "UInt32", 4)
QUENIX_PRIMITIVE_RECORD(Int64, "Int64", 8)
QUENIX_PRIMITIVE_RECORD(UInt64, "UInt64", 8)
QUENIX_PRIMITIVE_RECORD(Single, "Single", 4)
QUENIX_PRIMITIVE_RECORD(Double, "Double", 8)
QUENIX_PRIMITIVE_RECORD(IntPtr, "IntPtr", 8)
#undef QUENIX_PRIMITIVE_RECORD

const ClassInfo& Void()
{
    static const ClassInfo info = MakeClass("System", "Void", &ValueType(), kClassValueType | kClassSealed, 16, 0);
    return info;
}
} // namespace Corlib

const ClassInfo& Object::StaticClass()
{
    return Corlib::ObjectClass();
}

const ClassInfo& StringObject::StaticClass()
{
    return Corlib::StringClass();
}

namespace
{
using ClassFunction = const ClassInfo& (*)();

const ClassFunction kCorlibClasses[] = {
    &Corlib::ObjectClass,
    &Corlib::ValueType,
    &Corlib::Enum,
    &Corlib::StringClass,
    &Corlib::ArrayClass,
    &Corlib::Delegate,
    &Corlib::MulticastDelegate,
    &Corlib::Attribute,
    &Corlib::Void,
    &Corlib::Boolean,
    &Corlib::Char,
    &Corlib::SByte,
    &Corlib::Byte,
    &Corlib::Int16,
    &Corlib::UInt16,
    &Corlib::Int32,
    &Corlib::UInt32,
    &Corlib::Int64,
    &Corlib::UInt64,
    &Corlib::Single,
    &Corlib::Double,
    &Corlib::IntPtr,
    &System::Exception::StaticClass,
    &System::SystemException::StaticClass,
    &System::NullReferenceException::StaticClass,
    &System::IndexOutOfRangeException::StaticClass,
    &System::InvalidCastException::StaticClass,
    &System::InvalidOperationException::StaticClass,
    &System::ObjectDisposedException::StaticClass,
    &System::FormatException::StaticClass,
    &System::NotSupportedException::StaticClass,
    &System::NotImplementedException::StaticClass,
    &System::ArithmeticException::StaticClass,
    &System::DivideByZeroException::StaticClass,
    &System::OverflowException::StaticClass,
    &System::ArrayTypeMismatchException::StaticClass,
    &System::MemberAccessException::StaticClass,
    &System::MissingMemberException::StaticClass,
    &System::MissingMethodException::StaticClass,
    &System::MissingFieldException::StaticClass,
    &System::KeyNotFoundException::StaticClass,
    &System::MarshalDirectiveException::StaticClass,
    &System::TargetInvocationException::StaticClass,
    &System::TargetParameterCountException::StaticClass,
    &System::ArgumentException::StaticClass,
    &System::ArgumentNullException::StaticClass,
    &System::ArgumentOutOfRangeException::StaticClass,
};
} // namespace

void RegisterCorlibClasses(Image& corlib)
{
    for (ClassFunction function : kCorlibClasses)
        corlib.AddClass(function());
    RegisterCorlibLibraryClasses(corlib);
}
} // namespace Quenix
