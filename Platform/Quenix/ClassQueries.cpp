#include "Platform/Quenix/ClassQueries.h"

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/Primitives.h"

#include <cstring>

namespace Quenix
{
namespace
{
constexpr int kMaxDepth = 256;

bool ImplementsInterface(const ClassInfo* objectClass, const ClassInfo* interfaceClass, int depth)
{
    if (objectClass == nullptr || depth > kMaxDepth)
        return false;
    for (std::uint32_t i = 0; i < objectClass->interfaceCount; ++i)
    {
        const ClassInfo* implemented = objectClass->interfaces[i]();
        if (implemented == interfaceClass || ImplementsInterface(implemented, interfaceClass, depth + 1))
            return true;
    }
    return false;
}

bool SameText(const char* a, const char* b)
{
    return std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "") == 0;
}
} // namespace

bool IsSubclassOf(const ClassInfo* objectClass, const ClassInfo* parent)
{
    if (objectClass == nullptr || parent == nullptr)
        return false;
    int depth = 0;
    for (const ClassInfo* c = objectClass; c != nullptr && depth < kMaxDepth; c = c->parent, ++depth)
    {
        if (c == parent)
            return true;
        if (parent->IsInterface() && ImplementsInterface(c, parent, 0))
            return true;
    }
    return false;
}

bool DerivesFrom(const ClassInfo* objectClass, const ClassInfo* parent)
{
    if (objectClass == nullptr || parent == nullptr)
        return false;
    int depth = 0;
    for (const ClassInfo* c = objectClass->parent; c != nullptr && depth < kMaxDepth; c = c->parent, ++depth)
        if (c == parent)
            return true;
    return false;
}

bool IsInstanceOf(const Object* object, const ClassInfo* targetClass)
{
    return object != nullptr && IsSubclassOf(object->GetClass(), targetClass);
}

std::string ClassFullName(const ClassInfo* objectClass)
{
    if (objectClass == nullptr)
        return std::string();
    if (objectClass->declaringClass != nullptr)
        return ClassFullName(objectClass->declaringClass) + "/" + objectClass->name;
    std::string name = objectClass->classNamespace;
    if (!name.empty())
        name += '.';
    name += objectClass->name;
    return name;
}

const MethodInfo* FindMethod(const ClassInfo* objectClass, const char* name, int parameterCount,
                             std::uint32_t flags)
{
    if (name == nullptr)
        return nullptr;
    int depth = 0;
    for (const ClassInfo* c = objectClass; c != nullptr && depth < kMaxDepth; c = c->parent, ++depth)
    {
        for (std::uint32_t i = 0; i < c->methodCount; ++i)
        {
            const MethodInfo& method = c->methods[i];
            if (!SameText(method.name, name))
                continue;
            if (parameterCount >= 0 && method.parameterCount != static_cast<std::uint32_t>(parameterCount))
                continue;
            if ((method.flags & kMethodGenericDefinition) != 0)
                continue;
            if ((flags & kSearchNoStatic) != 0 && method.IsStatic())
                continue;
            if ((flags & kSearchNoInstance) != 0 && method.IsInstance())
                continue;
            if ((flags & kSearchNoParameters) != 0 && method.parameterCount != 0)
                continue;
            return &method;
        }
        if ((flags & kSearchOwnClassOnly) != 0)
            break;
    }
    return nullptr;
}

const MethodInfo* FindOverride(const Object* object, const MethodInfo* method)
{
    if (object == nullptr || method == nullptr)
        return method;
    if (const MethodInfo* found = FindMethod(object->GetClass(), method->name,
                                             static_cast<int>(method->parameterCount)))
        return found;
    return method;
}

const FieldInfo* FindField(const ClassInfo* objectClass, const char* name)
{
    if (name == nullptr)
        return nullptr;
    int depth = 0;
    for (const ClassInfo* c = objectClass; c != nullptr && depth < kMaxDepth; c = c->parent, ++depth)
        for (std::uint32_t i = 0; i < c->fieldCount; ++i)
            if (SameText(c->fields[i].name, name))
                return &c->fields[i];
    return nullptr;
}

const ClassInfo* FindNestedClass(const ClassInfo* objectClass, const char* name)
{
    if (objectClass == nullptr || name == nullptr)
        return nullptr;
    for (std::uint32_t i = 0; i < objectClass->nestedCount; ++i)
    {
        const ClassInfo* nested = objectClass->nestedClasses[i]();
        if (nested != nullptr && SameText(nested->name, name))
            return nested;
    }
    return nullptr;
}

std::int32_t ClassElementSize(const ClassInfo* objectClass)
{
    if (objectClass == nullptr)
        return -1;
    if (objectClass == &Corlib::Void())
        return 0;
    if (objectClass->IsEnum())
        return ClassElementSize(objectClass->elementClass);
    if (objectClass->IsValueType())
        return static_cast<std::int32_t>(objectClass->valueSize);
    return 8;
}
} // namespace Quenix
