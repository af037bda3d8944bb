#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Quenix/ScriptMethodSlots.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptCommandCache.h"

#include <atomic>
#include <cstdint>
#include <vector>

class Object;
struct TypeRecord;

// One entry of a class's method table: the method (null when absent or refused) and the
// invocation info the runtime returns beside it.
struct ScriptMethodCache
{
    const ScriptingMethod* method = nullptr;
    std::uint8_t info = 0;
};

// Validates a method found for a slot; returns it, or null to refuse it (after logging).
using ScriptMethodValidator = const ScriptingMethod* (*)(const ScriptingMethod* method,
                                                          const ScriptingClass* scriptClass,
                                                          std::int32_t ownerInstanceId);

// The shared record of one script class, built once: whether the class may be used, its
// execution order and its method table. Reference-counted atomically, since it may be built on
// the loading thread; immutable after building except for the execution order and the two
// animator flags.
struct QuenixScriptCache
{
    std::atomic<std::int32_t> referenceCount{1};
    const ScriptingClass* scriptClass = nullptr;
    std::vector<ScriptMethodCache> methods;
    std::int32_t scriptType = kScriptTypeNotInitialized;
    std::uintptr_t key = 0;
    bool isStateMachineBehaviour = false;
    bool sharedBetweenAnimators = false;
    std::int32_t executionOrder = 0;
    // The class's serialized-field command lists, built on the first transfer that needs them.
    ScriptCommandCacheHolder fieldCommands;

    const ScriptingMethod* Method(std::int32_t slot) const
    {
        return slot < static_cast<std::int32_t>(methods.size()) ? methods[slot].method : nullptr;
    }

    // A new cache with one reference. The owner (a script or a behaviour, or null) gives the
    // instance id that the refusal messages carry.
    static QuenixScriptCache* Build(const ScriptingClass* scriptClass, const Object* owner,
                                    std::int32_t executionOrder);
    // The registered cache of the class (its order overwritten when the given one is nonzero),
    // else a new one. The caller takes its own reference (Acquire).
    static QuenixScriptCache* GetOrBuild(const ScriptingClass* scriptClass, const Object* owner,
                                         std::int32_t executionOrder);
    // GetOrBuild, one reference for the caller and the registry entry when absent.
    static QuenixScriptCache* AcquireFor(const ScriptingClass* scriptClass, const Object* owner,
                                         std::int32_t executionOrder);
    static void Release(QuenixScriptCache* cache);

    static std::uintptr_t KeyOf(const ScriptingClass* scriptClass)
    {
        return ~reinterpret_cast<std::uintptr_t>(scriptClass);
    }

    // The refusal texts of the validators (never raise).
    static const ScriptingMethod* CheckParameterTypes(const ScriptingMethod* method,
                                                      const ScriptingClass* scriptClass,
                                                      const ScriptingClass* const* expected,
                                                      std::int32_t expectedCount,
                                                      std::int32_t ownerInstanceId);
};

// One of the types that stand only for a message parameter (int, float, bool, collisions ...).
bool IsMessageParameterPseudoType(const TypeRecord* type);

// The method returns System.Collections.IEnumerator (or a class implementing it).
bool ScriptMethodReturnsEnumerator(const ScriptingMethod* method);

// Fills the name and validator of one of the registered slots 22-28 (animation module).
void RegisterScriptMethod(std::int32_t slot, ScriptMethodValidator validator, const char* name);

// "The class named '%s' ..." for the script type; empty for a usable one.
basic_string ScriptTypeErrorMessage(std::int32_t scriptType, const char* fullClassName);

// Listeners told of every new cache (the animation module sets the animator flags).
using ScriptCacheListener = void (*)(QuenixScriptCache& cache);
bool RegisterScriptCacheListener(ScriptCacheListener listener);
void UnregisterScriptCacheListener(ScriptCacheListener listener);
