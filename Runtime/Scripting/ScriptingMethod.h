#pragma once

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Scripting/ScriptingClass.h"

#include <exception>

struct ScriptingObject;

// A method of a script class as the engine calls it: its name, its parameter count and, for
// the static methods that the engine calls without arguments or with one object, its entry.
struct ScriptingMethod
{
    const char* name = "";
    int parameterCount = 0;
    void (*staticEntry)() = nullptr;
    void (*staticEntryWithObject)(ScriptingObject* argument) = nullptr;
};

// What the script runtime answers; the scripting bridge installs these when the runtime
// starts. Without a runtime nothing is found.
struct ScriptingRuntimeLookups
{
    // (assembly name, namespace, class name) -> class or null; "mscorlib.dll" names the core
    // library.
    const ScriptingClass* (*findClass)(const char* assembly, const char* classNamespace,
                                       const char* name) = nullptr;
    // The first method of that name declared by the class itself (-1: any parameter count).
    const ScriptingMethod* (*findDeclaredMethod)(const ScriptingClass* scriptClass,
                                                 const char* name, int parameterCount) = nullptr;
};

inline ScriptingRuntimeLookups& GetScriptingRuntimeLookups()
{
    static ScriptingRuntimeLookups lookups;
    return lookups;
}

inline const ScriptingClass* FindScriptingClass(const char* assembly, const char* classNamespace,
                                                const char* name)
{
    const ScriptingRuntimeLookups& lookups = GetScriptingRuntimeLookups();
    if (lookups.findClass == nullptr)
        return nullptr;
    return lookups.findClass(assembly, classNamespace, name);
}

// The first matching method of the class, then of its base classes; null when none.
inline const ScriptingMethod* ScriptingFindMethodByName(const ScriptingClass* scriptClass,
                                                        const char* name, int parameterCount)
{
    const ScriptingRuntimeLookups& lookups = GetScriptingRuntimeLookups();
    if (lookups.findDeclaredMethod == nullptr)
        return nullptr;
    for (const ScriptingClass* c = scriptClass; c != nullptr; c = c->parent)
        if (const ScriptingMethod* method = lookups.findDeclaredMethod(c, name, parameterCount))
            return method;
    return nullptr;
}

// One call of a script method. InvokeChecked catches the script exception that the method
// raises and logs it, so that the caller goes on.
class ManagedInvocation
{
public:
    static ManagedInvocation ForMethod(const ScriptingMethod* method)
    {
        return ManagedInvocation(method);
    }

    // False when the method raised an exception (or has no entry).
    bool InvokeChecked() const
    {
        if (m_Method == nullptr || m_Method->staticEntry == nullptr)
            return false;
        return Guarded([this] { m_Method->staticEntry(); });
    }

    // The same for a method that takes one object.
    bool InvokeChecked(ScriptingObject* argument) const
    {
        if (m_Method == nullptr || m_Method->staticEntryWithObject == nullptr)
            return false;
        return Guarded([this, argument] { m_Method->staticEntryWithObject(argument); });
    }

private:
    explicit ManagedInvocation(const ScriptingMethod* method) : m_Method(method) {}

    template <class Call>
    static bool Guarded(Call&& call)
    {
        try
        {
            call();
            return true;
        }
        catch (const std::exception& exception)
        {
            ErrorString(exception.what());
        }
        catch (...)
        {
            ErrorString("A script method raised an exception.");
        }
        return false;
    }

    const ScriptingMethod* m_Method;
};
