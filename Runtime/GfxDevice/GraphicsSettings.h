#pragma once

#include "Runtime/Objects/GameManager.h"

// The global game manager of the graphics settings (the shaders always included, the tier
// settings...). The player loads it with the managers needed before graphics exist; the graphics
// layer reads its fields. It stores no fields of its own yet.
class GraphicsSettings : public GlobalGameManager
{
public:
    static inline TypeRecord s_TypeRecord;
    static constexpr std::int32_t kPersistentTypeId = 30;

    using GlobalGameManager::GlobalGameManager;

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

protected:
    ~GraphicsSettings() override = default;
};

// Enters "GraphicsSettings" (persistent class id 30, base GlobalGameManager) into the type
// registry.
void RegisterGraphicsSettingsClass();
