#pragma once

#include "Runtime/Objects/Behaviour.h"

#include <cstdint>

// A group of light probes placed in a scene. While it is enabled and active it is linked into
// the list of enabled groups that the light probe code walks.
class LightProbeGroup : public Behaviour
{
public:
    static constexpr std::int32_t kPersistentTypeId = 220;
    static TypeRecord s_TypeRecord;

    LightProbeGroup(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void AddToManager() override;
    void RemoveFromManager() override;

    // The enabled groups, in the order they were enabled: the first, and each one's next (null
    // after the last).
    static LightProbeGroup* FirstEnabled();
    LightProbeGroup* NextEnabled() const;

protected:
    ~LightProbeGroup() override;

private:
    friend struct LightProbeGroupList;
    // Links of the list of enabled groups; both null while not in it.
    LightProbeGroup* m_Previous = nullptr;
    LightProbeGroup* m_Next = nullptr;
};

void RegisterLightProbeGroupClass();
