#include "Runtime/VR/VRDeviceRegistry.h"

#include "Runtime/VR/VRDeviceDefinition.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <vector>

namespace
{
std::vector<VRDeviceDefinition>& Registry()
{
    static std::vector<VRDeviceDefinition> registry;
    return registry;
}

bool HasName(const VRDeviceDefinition& definition, const char* name)
{
    return strncasecmp(definition.deviceName, name, sizeof(definition.deviceName)) == 0;
}
} // namespace

void RegisterVRDevice(const VRDeviceDefinition& definition)
{
    char name[sizeof(definition.deviceName) + 1] = {};
    std::memcpy(name, definition.deviceName, sizeof(definition.deviceName));
    std::vector<VRDeviceDefinition>& registry = Registry();
    const auto same =
        std::find_if(registry.begin(), registry.end(),
                     [&](const VRDeviceDefinition& entry) { return HasName(entry, name); });
    if (same != registry.end())
        registry.erase(same);
    registry.push_back(definition);
}

const VRDeviceDefinition* FindVRDeviceDefinition(const char* name)
{
    for (const VRDeviceDefinition& definition : Registry())
    {
        if (HasName(definition, name))
            return &definition;
    }
    return nullptr;
}

void RegisterBuiltinVRDevices()
{
    VRDeviceDefinition none{};
    std::strncpy(none.deviceName, kNoVRDeviceName, sizeof(none.deviceName));
    std::strncpy(none.displayName, kNoVRDeviceName, sizeof(none.displayName));
    RegisterVRDevice(none);
}

void ClearVRDeviceRegistry()
{
    Registry().clear();
}
