#include "Runtime/Player/BuiltinResourceManager.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Storage/PersistentManager.h"

#include <algorithm>
#include <cstring>

namespace
{
struct BuiltinResourceRow
{
    std::int64_t localFileId;
    const char* name;
    const char* className;
};

// In registration order; sorted after registration.
const BuiltinResourceRow kBuiltinResources[] = {
    {17, "Internal-ErrorShader.shader", "Shader"},
    {68, "Internal-Clear.shader", "Shader"},
    {69, "Internal-Colored.shader", "Shader"},
    {10001, "Soft.psd", "Texture2D"},
    {10100, "Arial.ttf", "Material"},
    {10101, "Font.shader", "Shader"},
    {10102, "Arial.ttf", "Font"},
    {10103, "Arial.ttf", "Texture2D"},
    {10202, "Cube.fbx", "Mesh"},
    {10206, "New-Cylinder.fbx", "Mesh"},
    {10207, "New-Sphere.fbx", "Mesh"},
    {10208, "New-Capsule.fbx", "Mesh"},
    {10209, "New-Plane.fbx", "Mesh"},
    {10210, "Quad.fbx", "Mesh"},
    {10211, "icosphere.fbx", "Mesh"},
    {10212, "icosahedron.fbx", "Mesh"},
    {10213, "pyramid.fbx", "Mesh"},
    {10200, "Sphere.fbx", "Mesh"},
    {10203, "Cylinder.fbx", "Mesh"},
    {10204, "Plane.fbx", "Mesh"},
    {10205, "Capsule.fbx", "Mesh"},
    {10401, "EscToExit_back.png", "Texture2D"},
    {10402, "EscToExit_text.png", "Texture2D"},
    {10411, "WarningSign.psd", "Texture2D"},
    {11000, "GameSkin/GameSkin.guiskin", "QuenixBehaviour"},
    {11001, "GameSkin/box.png", "Texture2D"},
    {11002, "GameSkin/button active.png", "Texture2D"},
    {11003, "GameSkin/button hover.png", "Texture2D"},
    {11004, "GameSkin/button on hover.png", "Texture2D"},
    {11005, "GameSkin/button on.png", "Texture2D"},
    {11006, "GameSkin/button.png", "Texture2D"},
    {11007, "GameSkin/horizontal scrollbar thumb.png", "Texture2D"},
    {11008, "GameSkin/horizontal scrollbar.png", "Texture2D"},
    {11009, "GameSkin/horizontalslider.png", "Texture2D"},
    {11010, "GameSkin/slider thumb active.png", "Texture2D"},
    {11011, "GameSkin/slider thumb.png", "Texture2D"},
    {11012, "GameSkin/slidert humb hover.png", "Texture2D"},
    {11013, "GameSkin/toggle active.png", "Texture2D"},
    {11014, "GameSkin/toggle hover.png", "Texture2D"},
    {11015, "GameSkin/toggle on hover.png", "Texture2D"},
    {11016, "GameSkin/toggle on.png", "Texture2D"},
    {11017, "GameSkin/toggle on active.png", "Texture2D"},
    {11018, "GameSkin/toggle.png", "Texture2D"},
    {11019, "GameSkin/vertical scrollbar thumb.png", "Texture2D"},
    {11020, "GameSkin/vertical scrollbar.png", "Texture2D"},
    {11021, "GameSkin/verticalslider.png", "Texture2D"},
    {11022, "GameSkin/window on.png", "Texture2D"},
    {11023, "GameSkin/window.png", "Texture2D"},
    {11024, "GameSkin/textfield.png", "Texture2D"},
    {11025, "GameSkin/textfield on.png", "Texture2D"},
    {11026, "GameSkin/textfield hover.png", "Texture2D"},
    {11998, "DeveloperConsole", "QuenixScript"},
    {12001, "GUISkin", "QuenixScript"},
    {15000, "VR/VeltaSplash-HolographicTrackingLoss.png", "Texture2D"},
};

const char* const kResourceFilePath = "Library/velta default resources";

BuiltinResourceManager* s_Instance = nullptr;

void CreateBuiltinResourceManager(void*)
{
    if (s_Instance == nullptr)
        s_Instance = new BuiltinResourceManager();
}

void DestroyBuiltinResourceManager(void*)
{
    delete s_Instance;
    s_Instance = nullptr;
}

const StaticInitCleanupRegistrar s_Registrar(&CreateBuiltinResourceManager,
                                             &DestroyBuiltinResourceManager);
} // namespace

bool BuiltinResourceManager::EntryLess(const BuiltinResourceEntry& a, const BuiltinResourceEntry& b)
{
    const int byName = std::strcmp(a.name, b.name);
    if (byName != 0)
        return byName < 0;
    if (a.type == nullptr || b.type == nullptr)
        return a.type == nullptr && b.type != nullptr;
    return a.type->persistentTypeId < b.type->persistentTypeId;
}

void BuiltinResourceManager::InitializeResources()
{
    m_ResourcePath = kResourceFilePath;
    m_Registered = true;
    m_Entries.clear();
    PersistentManager& persistent = GetPersistentManager();
    for (const BuiltinResourceRow& row : kBuiltinResources)
    {
        BuiltinResourceEntry entry;
        entry.name = row.name;
        // Classes that this build does not have yet stay null; nothing asks for them.
        entry.type = FindTypeByName(row.className);
        entry.localFileId = row.localFileId;
        entry.instanceId = persistent.InstanceIdOfFileObject(kResourceFilePath, row.localFileId);
        m_Entries.push_back(entry);
    }
    std::sort(m_Entries.begin(), m_Entries.end(), &EntryLess);
}

std::int32_t BuiltinResourceManager::FindInstanceId(const TypeRecord& type, const char* name) const
{
    BuiltinResourceEntry key;
    key.name = name != nullptr ? name : "";
    key.type = &type;
    const auto found = std::lower_bound(m_Entries.begin(), m_Entries.end(), key, &EntryLess);
    if (found == m_Entries.end() || EntryLess(key, *found) || found->type == nullptr ||
        found->type->persistentTypeId != type.persistentTypeId)
        return 0;
    return found->instanceId;
}

Object* BuiltinResourceManager::Find(const TypeRecord& type, const char* name) const
{
    const char* text = name != nullptr ? name : "";
    if (!m_Registered && std::strcmp(text, "Soft.psd") != 0)
        return nullptr;
    Object* object = InstanceIdToObject(FindInstanceId(type, text));
    if (object != nullptr && type.HasDescendantIndex(object->GetRuntimeTypeIndex()))
        return object;
    ErrorString(basic_string::ConcatCString(basic_string::CStringConcat("The resource ", text),
                                            " could not be loaded from the resource file!"));
    return nullptr;
}

void BuiltinResourceManager::UnloadAllResources()
{
    const InstanceIdMap* map = GetInstanceIdMap();
    for (const BuiltinResourceEntry& entry : m_Entries)
        if (Object* object = map != nullptr ? map->Find(entry.instanceId) : nullptr)
            DeleteObjectAndFree(object);
    m_Entries.clear();
}

BuiltinResourceManager* GetBuiltinResourceManager()
{
    return s_Instance;
}

void InitializeBuiltinResources()
{
    if (s_Instance != nullptr)
        s_Instance->InitializeResources();
}
