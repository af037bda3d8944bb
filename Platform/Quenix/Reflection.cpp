#include "Platform/Quenix/Reflection.h"

#include "Platform/Quenix/Box.h"
#include "Platform/Quenix/CharInfo.h"
#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/ClassQueries.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/Invoke.h"
#include "Platform/Quenix/RuntimeObjects.h"
#include "Platform/Quenix/StringObject.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/SystemType.h"
#include "Platform/Quenix/Throw.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace Quenix
{
namespace
{
constexpr int kMaxDepth = 256;

std::mutex& TypeMutex()
{
    static std::mutex mutex;
    return mutex;
}

bool NamesMatch(const char* a, const std::string& b, bool ignoreCase)
{
    if (!ignoreCase)
        return b == a;
    const std::size_t length = std::strlen(a);
    if (length != b.size())
        return false;
    for (std::size_t i = 0; i < length; ++i)
        if (CharToUpper(static_cast<unsigned char>(a[i])) != CharToUpper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool Accepts(const ClassInfo* parameter, Object* argument)
{
    if (parameter == nullptr)
        return true;
    if (parameter->IsValueType())
        return argument != nullptr && argument->GetClass() == parameter;
    return argument == nullptr || IsInstanceOf(argument, parameter);
}

bool PassesBinding(const MethodInfo& method, std::uint32_t flags)
{
    if (method.IsStatic() ? (flags & kBindingStatic) == 0 : (flags & kBindingInstance) == 0)
        return false;
    const bool isPublic = (method.flags & kMethodPublic) != 0;
    return isPublic ? (flags & kBindingPublic) != 0 : (flags & kBindingNonPublic) != 0;
}

const MethodInfo* FindBindable(const ClassInfo* type, const std::string& name, std::uint32_t flags, Object* const* arguments,
                               std::uint32_t count)
{
    int depth = 0;
    for (const ClassInfo* c = type; c != nullptr && depth < kMaxDepth; c = c->parent, ++depth)
    {
        for (std::uint32_t i = 0; i < c->methodCount; ++i)
        {
            const MethodInfo& method = c->methods[i];
            if (!NamesMatch(method.name, name, (flags & kBindingIgnoreCase) != 0) || method.parameterCount != count ||
                (method.flags & kMethodGenericDefinition) != 0 || !PassesBinding(method, flags))
                continue;
            bool accepted = true;
            for (std::uint32_t k = 0; k < count && accepted; ++k)
                accepted = Accepts(method.ParameterType(k), arguments[k]);
            if (accepted)
                return &method;
        }
        if ((flags & kBindingDeclaredOnly) != 0)
            break;
    }
    return nullptr;
}

Ref<Object> CallWrapped(const MethodInfo& method, Object* target, Object* const* arguments, std::uint32_t count)
{
    if (!method.IsStatic() && target == nullptr)
        Throw<System::NullReferenceException>();
    std::vector<void*> pointers(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const ClassInfo* parameter = method.ParameterType(i);
        pointers[i] = parameter != nullptr && parameter->IsValueType() ? BoxedValueAddress(arguments[i]) : arguments[i];
    }
    try
    {
        ScriptFrame frame(&method);
        return method.invoker(method.IsStatic() ? nullptr : target, pointers.data());
    }
    catch (const ThrownException& thrown)
    {
        Ref<System::Exception> inner;
        if (IsInstanceOf(thrown.Object(), &System::Exception::StaticClass()))
            inner = Ref<System::Exception>(static_cast<System::Exception*>(thrown.Object()));
        Throw<System::TargetInvocationException>(
            String::FromUtf8("Exception has been thrown by the target of an invocation."), inner);
    }
}

Ref<Object> ReadField(const FieldInfo& field, Object* target)
{
    void* address = field.IsStatic() ? field.staticAddress : reinterpret_cast<char*>(target) + field.offset;
    const ClassInfo* type = field.Type();
    if (type != nullptr && type->IsValueType())
        return BoxValue(type, address);
    return Ref<Object>(*static_cast<Object**>(address));
}

void WriteField(const FieldInfo& field, Object* target, Object* value)
{
    void* address = field.IsStatic() ? field.staticAddress : reinterpret_cast<char*>(target) + field.offset;
    const ClassInfo* type = field.Type();
    if (!Accepts(type, value))
        Throw<System::ArgumentException>(String::FromUtf8(("Object of type '" + ClassFullName(ClassOfObject(value)) +
                                                           "' cannot be converted to type '" + ClassFullName(type) + "'.")
                                                              .c_str()));
    if (type != nullptr && type->copyValue != nullptr)
    {
        type->destroyValue(address);
        std::memset(address, 0, type->valueSize);
        type->copyValue(address, BoxedValueAddress(value));
    }
    else if (type != nullptr && type->IsValueType())
        std::memcpy(address, BoxedValueAddress(value), type->valueSize);
    else
        static_cast<Ref<Object>*>(address)->Reset(value);
}

bool AttributeMatches(const AttributeInfo& attribute, const ClassInfo* attributeClass)
{
    if (attributeClass == nullptr)
        return true;
    return attribute.attributeClass != nullptr && IsSubclassOf(attribute.attributeClass(), attributeClass);
}

bool IsInherited(const AttributeInfo& attribute)
{
    const ClassInfo* attributeClass = attribute.attributeClass != nullptr ? attribute.attributeClass() : nullptr;
    return attributeClass != nullptr && (attributeClass->flags & kClassAttributeNotInherited) == 0;
}
} // namespace

Ref<System::Type> TypeOf(const ClassInfo* objectClass)
{
    if (objectClass == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> lock(TypeMutex());
    if (objectClass->typeObject == nullptr)
        objectClass->typeObject = New<System::Type>(objectClass).Detach(); // kept for the process
    return Ref<System::Type>(static_cast<System::Type*>(objectClass->typeObject));
}

const ClassInfo* ClassFromType(const Object* typeObject)
{
    if (typeObject == nullptr || typeObject->GetClass() != &System::Type::StaticClass())
        return nullptr;
    return static_cast<const System::Type*>(typeObject)->Described();
}

Ref<System::Type> Object::GetType() const
{
    return TypeOf(GetClass());
}

Ref<Object> InvokeMember(const ClassInfo* type, const String& name, std::uint32_t bindingFlags, Object* target,
                         const Array<Ref<Object>>& arguments)
{
    if (type == nullptr)
        Throw<System::NullReferenceException>();
    if (name.IsNull())
        Throw<System::ArgumentNullException>(String::FromUtf8("name"));
    const std::string memberName = ToUtf8(name);
    const std::uint32_t count = arguments.IsNull() ? 0u : static_cast<std::uint32_t>(arguments.Length());
    Object* const* values = arguments.IsNull() ? nullptr : reinterpret_cast<Object* const*>(arguments.Data());
    if ((bindingFlags & (kBindingGetField | kBindingSetField)) != 0)
    {
        const FieldInfo* field = FindField(type, memberName.c_str());
        if (field == nullptr || (!field->IsStatic() && target == nullptr))
        {
            if (field == nullptr)
                Throw<System::MissingFieldException>(
                    String::FromUtf8(("Field '" + ClassFullName(type) + "." + memberName + "' not found.").c_str()));
            Throw<System::NullReferenceException>();
        }
        if ((bindingFlags & kBindingSetField) != 0)
        {
            if (count != 1)
                Throw<System::ArgumentException>(String::FromUtf8("Only the field value can be specified to set a field value."));
            WriteField(*field, target, values[0]);
            return nullptr;
        }
        return ReadField(*field, target);
    }
    std::string methodName = memberName;
    if ((bindingFlags & kBindingGetProperty) != 0)
        methodName = "get_" + memberName;
    else if ((bindingFlags & kBindingSetProperty) != 0)
        methodName = "set_" + memberName;
    const MethodInfo* method = FindBindable(type, methodName, bindingFlags, values, count);
    if (method == nullptr)
        Throw<System::MissingMethodException>(
            String::FromUtf8(("Method '" + ClassFullName(type) + "." + memberName + "' not found.").c_str()));
    return CallWrapped(*method, target, values, count);
}

std::vector<const AttributeInfo*> GetCustomAttributes(const ClassInfo* objectClass, const ClassInfo* attributeClass,
                                                      bool inherit)
{
    std::vector<const AttributeInfo*> found;
    int depth = 0;
    for (const ClassInfo* c = objectClass; c != nullptr && depth < kMaxDepth; c = c->parent, ++depth)
    {
        for (std::uint32_t i = 0; i < c->attributeCount; ++i)
        {
            const AttributeInfo& attribute = c->attributes[i];
            if (AttributeMatches(attribute, attributeClass) && (c == objectClass || IsInherited(attribute)))
                found.push_back(&attribute);
        }
        if (!inherit)
            break;
    }
    return found;
}

bool ClassHasAttribute(const ClassInfo* objectClass, const ClassInfo* attributeClass)
{
    return !GetCustomAttributes(objectClass, attributeClass, true).empty();
}

const AttributeInfo* FindFieldAttribute(const FieldInfo* field, const ClassInfo* attributeClass)
{
    if (field == nullptr)
        return nullptr;
    for (std::uint32_t i = 0; i < field->attributeCount; ++i)
        if (AttributeMatches(field->attributes[i], attributeClass))
            return &field->attributes[i];
    return nullptr;
}

bool FieldHasAttribute(const FieldInfo* field, const ClassInfo* attributeClass)
{
    return FindFieldAttribute(field, attributeClass) != nullptr;
}
} // namespace Quenix

namespace System
{
using Quenix::String;

String Type::get_Name()
{
    return String::FromUtf8(m_Described->name);
}

String Type::get_Namespace()
{
    return String::FromUtf8(m_Described->classNamespace);
}

String Type::get_FullName()
{
    return Quenix::StringFromUtf8(Quenix::ClassFullName(m_Described));
}

Quenix::Ref<Type> Type::get_BaseType()
{
    return Quenix::TypeOf(m_Described->parent);
}

bool Type::get_IsValueType()
{
    return m_Described->IsValueType();
}

bool Type::get_IsEnum()
{
    return m_Described->IsEnum();
}

bool Type::get_IsInterface()
{
    return m_Described->IsInterface();
}

bool Type::get_IsAbstract()
{
    return m_Described->IsAbstract();
}

bool Type::IsSubclassOf(const Quenix::Ref<Type>& other)
{
    return Quenix::DerivesFrom(m_Described, other->m_Described);
}

bool Type::IsAssignableFrom(const Quenix::Ref<Type>& other)
{
    return other.Get() != nullptr && Quenix::IsSubclassOf(other->m_Described, m_Described);
}

Quenix::Ref<Quenix::Object> Type::InvokeMember(const String& name, std::int32_t bindingFlags,
                                               const Quenix::Ref<Quenix::Object>&,
                                               const Quenix::Ref<Quenix::Object>& target,
                                               const Quenix::Array<Quenix::Ref<Quenix::Object>>& arguments)
{
    return Quenix::InvokeMember(m_Described, name, static_cast<std::uint32_t>(bindingFlags), target.Get(), arguments);
}

const Quenix::ClassInfo& Type::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&Type::get_Name>("get_Name"),
        DescribeMethod<&Type::get_Namespace>("get_Namespace"),
        DescribeMethod<&Type::get_FullName>("get_FullName"),
        DescribeMethod<&Type::get_BaseType>("get_BaseType"),
        DescribeMethod<&Type::IsSubclassOf>("IsSubclassOf"),
        DescribeMethod<&Type::IsAssignableFrom>("IsAssignableFrom"),
        DescribeMethod<&Type::InvokeMember>("InvokeMember"),
    };
    static const ClassInfo info = DescribeClass<Type>("System", "Type", methods);
    return info;
}
} // namespace System
