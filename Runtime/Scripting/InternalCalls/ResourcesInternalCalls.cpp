#include "Runtime/Scripting/InternalCalls/ResourcesInternalCalls.h"

#include "Runtime/Scripting/InternalCalls/AsyncOperationInternalCalls.h"
#include "Runtime/Scripting/InternalCalls/GameObjectInternalCalls.h"
#include "Runtime/Scripting/InternalCalls/ObjectInternalCalls.h"

#include "Platform/Quenix/Reflection.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Scenes/PreloadManager.h"
#include "Runtime/Objects/Scenes/UnloadUnusedAssetsOperation.h"
#include "Runtime/Player/BuiltinResourceManager.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingString.h"
#include "Runtime/Textures/AsyncLoadTracker.h"

#include <set>
#include <vector>

namespace
{
// The script form of a path turned into the stored form's separators.
basic_string ResourcePathArgument(ScriptingObject* path)
{
    basic_string text = ScriptingStringTobasic_string(path);
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\\')
            text.MutableData()[i] = '/';
    }
    return text;
}

const ScriptingClass& RequiredClassOfType(ScriptingObject* type)
{
    return RequireNonNullReference(Quenix::ClassFromType(RequireNonNullPointer(type)));
}

// The object's wrapper when its class derives from the requested one; for a game object its
// own first component of that class, inactive ones included. Null otherwise.
ScriptingObject* MatchOfType(Object* object, ScriptingObject* type, const ScriptingClass& requested)
{
    if (object == nullptr)
        return nullptr;
    ScriptingObject* wrapper = GetOrCreateManagedWrapper(object);
    if (wrapper != nullptr && ScriptingClassIsSubclassOf(ScriptingClassOfObject(wrapper), &requested))
        return wrapper;
    if (!object->Is<GameObject>())
        return nullptr;
    ComponentQuery query;
    query.gameObject = static_cast<GameObject*>(object);
    query.requestedType = type;
    query.firstOnly = true;
    query.includeInactive = true;
    ScriptingObjectPtr component = ScriptingGetComponents(query);
    return component.Get();
}

// The entry's object, loaded when needed, with its dependencies (which then stay loaded).
Object* RequestedObject(ResourceManager& manager, const ResourceContainer::Entry& entry)
{
    Object* object = entry.second;
    if (object != nullptr)
        manager.PreloadDependencies(object->GetInstanceID());
    return object;
}

void IntegrateLoads()
{
    PreloadManagerInstance().ProcessQueue();
}

// A script's resource load returns only once the asynchronous texture reads are in.
void WaitForPendingReads()
{
    if (AsyncLoadTracker* tracker = GetAsyncLoadTracker())
        tracker->WaitForPendingReads(&IntegrateLoads);
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}
} // namespace

bool ResourcePathIsInFolder(const char* storedPath, std::size_t storedLength, const char* folder,
                            std::size_t folderLength)
{
    if (storedLength < folderLength)
        return false;
    for (std::size_t i = 0; i < folderLength; ++i)
    {
        if (LowerAscii(storedPath[i]) != LowerAscii(folder[i]))
            return false;
    }
    return folderLength == 0 || storedLength == folderLength || storedPath[folderLength] == '/' ||
           folder[folderLength - 1] == '/';
}

ScriptingObjectPtr Resources_Load(ScriptingObject* path, ScriptingObject* type)
{
    const ScriptingClass& requested = RequiredClassOfType(type);
    ResourceManager* manager = GetResourceManager();
    if (manager == nullptr)
        return nullptr;
    const basic_string key = ResourcePathArgument(path);
    const ResourceManager::Range range = manager->FindPathRange(key.c_str());
    ScriptingObject* found = nullptr;
    for (ResourceManager::Iterator entry = range.first; entry != range.second && found == nullptr; ++entry)
        found = MatchOfType(RequestedObject(*manager, *entry), type, requested);
    WaitForPendingReads();
    return ScriptingObjectPtr(found);
}

ScriptingObjectPtr Resources_LoadAll(ScriptingObject* path, ScriptingObject* type)
{
    if (path == nullptr)
        RaiseArgumentException("Input path is null.");
    const ScriptingClass& requested = RequiredClassOfType(type);
    const basic_string folder = ResourcePathArgument(path);
    std::vector<ScriptingObject*> found;
    std::set<std::int32_t> seen;
    if (ResourceManager* manager = GetResourceManager())
    {
        const ResourceManager::Range range = manager->GetContainerRange();
        for (ResourceManager::Iterator entry = range.first; entry != range.second; ++entry)
        {
            if (!ResourcePathIsInFolder(entry->first.c_str(), entry->first.size(), folder.c_str(), folder.size()))
                continue;
            ScriptingObject* match = MatchOfType(RequestedObject(*manager, *entry), type, requested);
            Object* native = ManagedObjectNativePointer(match);
            if (native != nullptr && seen.insert(native->GetInstanceID()).second)
                found.push_back(match);
        }
    }
    WaitForPendingReads();
    return ScriptingArrayFromObjects(found.data(), static_cast<std::int32_t>(found.size()),
                                     GetCoreScriptingClasses().object);
}

ScriptingObjectPtr Resources_GetBuiltinResource(ScriptingObject* type, ScriptingObject* path)
{
    const ScriptingClass& requested = RequiredClassOfType(type);
    const basic_string name = ScriptingStringTobasic_string(path);
    if (name.empty())
        RaiseArgumentException("Invalid path");
    const TypeRecord* nativeType = FindNativeTypeForScriptClass(&requested);
    const BuiltinResourceManager* builtins = GetBuiltinResourceManager();
    if (nativeType == nullptr || builtins == nullptr)
        return nullptr;
    ScriptingObject* wrapper = GetOrCreateManagedWrapper(builtins->Find(*nativeType, name.c_str()));
    if (wrapper == nullptr || !ScriptingClassIsSubclassOf(ScriptingClassOfObject(wrapper), &requested))
        return nullptr;
    return ScriptingObjectPtr(wrapper);
}

ScriptingObjectPtr Resources_FindObjectsOfTypeAll(ScriptingObject* type)
{
    return FindAllObjectsOfType(type, 2);
}

ScriptingObjectPtr Resources_UnloadUnusedAssets()
{
    return WrapAsyncOperation(CreateUnloadUnusedAssetsOperation(true));
}
