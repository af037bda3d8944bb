#include "Runtime/Scripting/ScriptingClass.h"

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/ClassQueries.h"
#include "Platform/Quenix/Image.h"

const ScriptingClass* ScriptingClassFromName(const ScriptingImage* image, const char* classNamespace,
                                             const char* name)
{
    if (image == nullptr || name == nullptr)
        return nullptr;
    return image->FindClass(classNamespace != nullptr ? classNamespace : "", name);
}

const char* ScriptingClassName(const ScriptingClass* scriptClass)
{
    return scriptClass != nullptr ? scriptClass->name : "";
}

const char* ScriptingClassNamespace(const ScriptingClass* scriptClass)
{
    return scriptClass != nullptr ? scriptClass->classNamespace : "";
}

const ScriptingClass* ScriptingClassParent(const ScriptingClass* scriptClass)
{
    return scriptClass != nullptr ? scriptClass->parent : nullptr;
}

const ScriptingImage* ScriptingClassImage(const ScriptingClass* scriptClass)
{
    return scriptClass != nullptr ? scriptClass->image : nullptr;
}

std::uint32_t ScriptingClassNestedCount(const ScriptingClass* scriptClass)
{
    return scriptClass != nullptr ? scriptClass->nestedCount : 0;
}

const ScriptingClass* ScriptingClassNestedAt(const ScriptingClass* scriptClass, std::uint32_t index)
{
    if (scriptClass == nullptr || index >= scriptClass->nestedCount)
        return nullptr;
    return scriptClass->nestedClasses[index]();
}

const ScriptingClass* ScriptingClassFindNested(const ScriptingClass* scriptClass, const char* name)
{
    if (scriptClass == nullptr || name == nullptr)
        return nullptr;
    return Quenix::FindNestedClass(scriptClass, name);
}

std::uint32_t ScriptingClassFieldCount(const ScriptingClass* scriptClass)
{
    return scriptClass != nullptr ? scriptClass->fieldCount : 0;
}

const ScriptingField* ScriptingClassFieldAt(const ScriptingClass* scriptClass, std::uint32_t index)
{
    if (scriptClass == nullptr || index >= scriptClass->fieldCount)
        return nullptr;
    return &scriptClass->fields[index];
}

bool ScriptingClassIsInterface(const ScriptingClass* scriptClass)
{
    return scriptClass != nullptr && scriptClass->IsInterface();
}

bool ScriptingClassIsAbstract(const ScriptingClass* scriptClass)
{
    return scriptClass != nullptr && scriptClass->IsAbstract();
}

bool ScriptingClassIsValueType(const ScriptingClass* scriptClass)
{
    return scriptClass != nullptr && scriptClass->IsValueType();
}

bool ScriptingClassIsGeneric(const ScriptingClass* scriptClass)
{
    return scriptClass != nullptr &&
           (scriptClass->flags & (Quenix::kClassGenericDefinition | Quenix::kClassGenericInstance)) != 0;
}

bool ScriptingClassIsSubclassOf(const ScriptingClass* scriptClass, const ScriptingClass* parent)
{
    if (scriptClass == nullptr || parent == nullptr)
        return false;
    return Quenix::IsSubclassOf(scriptClass, parent);
}

bool ScriptingClassDerivesFrom(const ScriptingClass* scriptClass, const ScriptingClass* parent)
{
    if (scriptClass == nullptr || parent == nullptr)
        return false;
    return Quenix::DerivesFrom(scriptClass, parent);
}

const ScriptingClass* ScriptingClassArrayOf(const ScriptingClass* elementClass)
{
    return elementClass != nullptr ? &Quenix::ArrayClassOf(*elementClass) : nullptr;
}

std::int32_t ScriptingClassElementSize(const ScriptingClass* scriptClass)
{
    return scriptClass != nullptr ? Quenix::ClassElementSize(scriptClass) : -1;
}
