#pragma once

#include "Runtime/Objects/ClassRegistrationDescriptor.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"

// The global game manager of the quality levels and the current one. The player loads it with
// the managers needed before graphics exist; the graphics layer reads its fields. It stores
// no fields of its own yet.
class QualitySettings : public GlobalGameManager
{
public:
    static inline TypeRecord s_TypeRecord;
    static constexpr std::int32_t kPersistentTypeId = 47;

    using GlobalGameManager::GlobalGameManager;

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

protected:
    ~QualitySettings() override = default;
};

// Enters "QualitySettings" (persistent class id 47, base GlobalGameManager) into the type
// registry.
inline void RegisterQualitySettingsClass()
{
    TypeRegistry* registry = GetTypeRegistry();
    if (registry == nullptr)
        return;
    registry->Register(DescribeClass<QualitySettings>(
        &GlobalGameManager::s_TypeRecord, &ProduceInstanceOf<QualitySettings>, "QualitySettings",
        QualitySettings::kPersistentTypeId));
}
