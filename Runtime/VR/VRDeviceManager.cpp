#include "Runtime/VR/VRDeviceManager.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Core/Utilities/LaunchArguments.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Objects/BuildSettings.h"
#include "Runtime/VR/VRDevice.h"
#include "Runtime/VR/VRDeviceDefinition.h"
#include "Runtime/VR/VRDeviceRegistry.h"

#include <cstring>

namespace
{
VRDeviceManager* g_VRDeviceManager = nullptr;

bool IsNoDevice(const VRDeviceDefinition& definition)
{
    return std::strncmp(definition.deviceName, kNoVRDeviceName, sizeof(definition.deviceName)) == 0;
}

void InitializePendingDeviceBeforeFirstScene()
{
    if (g_VRDeviceManager != nullptr)
        g_VRDeviceManager->InitializePendingDevice();
}

std::vector<basic_string> SplitAtCommas(const basic_string& text)
{
    std::vector<basic_string> pieces;
    const char* start = text.c_str();
    while (*start != '\0')
    {
        const char* end = std::strchr(start, ',');
        const size_t length = end != nullptr ? size_t(end - start) : std::strlen(start);
        if (length > 0)
            pieces.emplace_back(start, length, kMemVR);
        start += end != nullptr ? length + 1 : length;
    }
    return pieces;
}
} // namespace

VRDeviceManager::VRDeviceManager() : m_CurrentDeviceName(kNoVRDeviceName)
{
    GetGlobalCallbacks().beforeFirstSceneLoad.Register(&InitializePendingDeviceBeforeFirstScene);
}

VRDeviceManager::~VRDeviceManager()
{
    GetGlobalCallbacks().beforeFirstSceneLoad.Unregister(&InitializePendingDeviceBeforeFirstScene);
    UnloadDevice();
}

void VRDeviceManager::LoadDevices(const std::vector<basic_string>& names, bool initialize)
{
    UnloadDevice();
    for (const basic_string& name : names)
    {
        const VRDeviceDefinition* definition = FindVRDeviceDefinition(name.c_str());
        if (definition == nullptr)
            continue;
        if (IsNoDevice(*definition))
            return;
        if (std::unique_ptr<VRDevice> device = TryDevice(*definition, initialize))
        {
            AdoptDevice(std::move(device), name, initialize);
            return;
        }
    }
}

// The device sits in the slot from its creation on, also while it initialises; a refused one
// is shut down and withdrawn from the slot, then destroyed when the pointer goes out of scope.
// No load is ever deferred to a later frame here, so a device is always asked to enable.
std::unique_ptr<VRDevice> VRDeviceManager::TryDevice(const VRDeviceDefinition& definition,
                                                     bool initialize)
{
    std::unique_ptr<VRDevice> device = std::make_unique<VRDevice>(definition);
    SetIVRDeviceInterface(device.get());
    if (!initialize || device->Initialize(true))
        return device;
    device->Shutdown();
    SetIVRDeviceInterface(nullptr);
    return nullptr;
}

void VRDeviceManager::AdoptDevice(std::unique_ptr<VRDevice> device, const basic_string& name,
                                  bool initialize)
{
    m_Device = std::move(device);
    m_CurrentDeviceName = m_Device->GetDeviceName();
    m_Initialized = initialize;
    const auto saved = m_RenderScales.find(name);
    if (saved != m_RenderScales.end())
    {
        m_Device->SetRenderScale(saved->second.first);
        m_Device->SetRenderViewportScale(saved->second.second);
    }
    if (initialize)
        PrintfToConsole("[VRDevice] Successfully created device %s.\n",
                        m_CurrentDeviceName.c_str());
}

void VRDeviceManager::UnloadDevice()
{
    m_CurrentDeviceName = kNoVRDeviceName;
    m_Initialized = false;
    if (!m_Device)
        return;
    m_RenderScales[m_Device->GetDeviceName()] = {m_Device->GetRenderScale(),
                                                 m_Device->GetRenderViewportScale()};
    m_Device->Shutdown();
    SetIVRDeviceInterface(nullptr);
    m_Device.reset();
}

void VRDeviceManager::InitializePendingDevice()
{
    const std::vector<basic_string> requested = BuildRequestedDeviceList();
    if (m_Device && !(m_Device->GetDeviceName() == requested.front()))
        UnloadDevice();
    if (m_Initialized)
        return;
    if (m_Device)
        m_Initialized = m_Device->Initialize(true);
    if (!m_Initialized)
        LoadDevices(requested, true);
}

std::vector<basic_string> BuildRequestedDeviceList(const std::vector<basic_string>& enabled)
{
    if (enabled.empty())
        return {basic_string(kNoVRDeviceName)};
    std::vector<basic_string> names = SplitAtCommas(GetCommandLineArgumentValue("vrmode"));
    names.insert(names.end(), enabled.begin(), enabled.end());
    return names;
}

std::vector<basic_string> BuildRequestedDeviceList()
{
    const BuildSettings* settings = GetBuildSettingsInstance();
    return BuildRequestedDeviceList(settings != nullptr ? settings->enabledVRDevices
                                                        : std::vector<basic_string>());
}

VRDeviceManager* GetVRDeviceManager()
{
    return g_VRDeviceManager;
}

void InitializeVRDeviceManagerModule()
{
    if (g_VRDeviceManager != nullptr)
        return;
    RegisterBuiltinVRDevices();
    g_VRDeviceManager = new VRDeviceManager();
}

void CleanupVRDeviceManagerModule()
{
    delete g_VRDeviceManager;
    g_VRDeviceManager = nullptr;
}
