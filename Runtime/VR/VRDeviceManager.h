#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

class VRDevice;
struct VRDeviceDefinition;

// Decides which registered stereo device to load: the requested names are tried in order until
// one is made (and, when asked, initialises). The device it holds is published in the
// IVRDevice slot; the slot is emptied before a device is destroyed. Main thread.
class VRDeviceManager
{
public:
    VRDeviceManager();
    ~VRDeviceManager();

    // Unloads the current device, then tries the names in order; names without a registered
    // definition are skipped and "None" stops the search with no device. With `initialize`, a
    // device whose initialisation fails is shut down, withdrawn from the slot and destroyed, and
    // the next name is tried.
    void LoadDevices(const std::vector<basic_string>& names, bool initialize);
    // Saves the device's render scales under its name, shuts it down, empties the slot and
    // destroys it.
    void UnloadDevice();
    // Before the first scene loads: the current device is dropped when it is no longer the
    // first requested name; an uninitialised one is initialised, and when that leaves nothing
    // initialised the requested names are loaded with initialisation.
    void InitializePendingDevice();

    VRDevice* GetDevice() const { return m_Device.get(); }
    const basic_string& GetCurrentDeviceName() const { return m_CurrentDeviceName; }
    bool IsInitialized() const { return m_Initialized; }

private:
    std::unique_ptr<VRDevice> TryDevice(const VRDeviceDefinition& definition, bool initialize);
    void AdoptDevice(std::unique_ptr<VRDevice> device, const basic_string& name, bool initialize);

    std::unique_ptr<VRDevice> m_Device;
    basic_string m_CurrentDeviceName;
    bool m_Initialized = false;
    std::map<basic_string, std::pair<float, float>> m_RenderScales;
};

// The enabled devices (the build settings' list), with the comma-separated names of a "-vrmode"
// launch argument put in front; ["None"] when nothing is enabled.
std::vector<basic_string> BuildRequestedDeviceList(const std::vector<basic_string>& enabled);
std::vector<basic_string> BuildRequestedDeviceList();

// Null before the VR module starts and after it shuts down.
VRDeviceManager* GetVRDeviceManager();
// The module's start registers the built-in devices and makes the manager (no device loaded);
// its clean-up unloads the device and frees the manager.
void InitializeVRDeviceManagerModule();
void CleanupVRDeviceManagerModule();
