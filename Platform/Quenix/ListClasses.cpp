#include "Platform/Quenix/List.h"

#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"

namespace Quenix::detail
{
namespace
{
std::int32_t s_DefaultCapacity = 4;

const ClassInfo* ListDefinitionGetter()
{
    return &ListDefinitionClass();
}
} // namespace

const ClassInfo& ListDefinitionClass()
{
    static const ClassInfo info = [] {
        ClassInfo definition;
        definition.classNamespace = "System.Collections.Generic";
        definition.name = "List`1";
        definition.parent = &Corlib::ObjectClass();
        definition.flags = kClassGenericDefinition | kClassPublic;
        definition.instanceSize = 32;
        return definition;
    }();
    return info;
}

ClassInfo MakeListClass(ClassGetter itemsClass, const ClassGetter* arguments, Ref<Object> (*create)())
{
    FieldInfo* fields = new FieldInfo[4]; // kept for the life of the process, like the record
    fields[0].name = "DefaultCapacity";
    fields[0].type = &ClassGetterOf<std::int32_t>;
    fields[0].flags = kFieldPrivate | kFieldStatic | 0x0040;
    fields[0].staticAddress = &s_DefaultCapacity;
    fields[1].name = "_items";
    fields[1].type = itemsClass;
    fields[1].offset = 16;
    fields[1].flags = kFieldPrivate | kFieldReference;
    fields[2].name = "_size";
    fields[2].type = &ClassGetterOf<std::int32_t>;
    fields[2].offset = 24;
    fields[2].flags = kFieldPrivate;
    fields[3].name = "_version";
    fields[3].type = &ClassGetterOf<std::int32_t>;
    fields[3].offset = 28;
    fields[3].flags = kFieldPrivate;

    ClassInfo info;
    info.classNamespace = "System.Collections.Generic";
    info.name = "List`1";
    info.parent = &Corlib::ObjectClass();
    info.fields = fields;
    info.fieldCount = 4;
    info.flags = kClassGenericInstance | kClassPublic;
    info.instanceSize = 32;
    info.genericDefinition = &ListDefinitionGetter;
    info.genericArguments = arguments;
    info.genericArgumentCount = 1;
    info.create = create;
    info.image = &CorlibImage();
    return info;
}

void ThrowListIndex()
{
    Throw<System::ArgumentOutOfRangeException>(String::FromUtf8("index"),
                                               String::FromUtf8("Index was out of range. Must be non-negative and less than the size of the collection."));
}

void ThrowListCapacity()
{
    Throw<System::ArgumentOutOfRangeException>(String::FromUtf8("capacity"));
}

void ThrowListArgument(const char* parameterName)
{
    Throw<System::ArgumentNullException>(String::FromUtf8(parameterName));
}

void ThrowCollectionModified()
{
    Throw<System::InvalidOperationException>(
        String::FromUtf8("Collection was modified; enumeration operation may not execute."));
}
} // namespace Quenix::detail
