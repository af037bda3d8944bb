#pragma once

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"

// A fresh object model that knows the lightmap settings class.
inline void StartLightmapSettingsModel()
{
    CleanupObjectModel();
    InitializeObjectModel();
    RegisterLightmapSettingsClass();
    GetTypeRegistry()->AssignRuntimeTypeIndices();
}

// New lightmap settings; the caller deletes them.
inline LightmapSettings* ProduceLightmapSettings()
{
    return static_cast<LightmapSettings*>(
        ProduceObject(LightmapSettings::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
}
