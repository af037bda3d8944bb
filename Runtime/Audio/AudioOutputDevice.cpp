// The audio manager's output devices: the kit's drivers chosen by identity, and the
// configuration-changed notice that a device switch gives.
#include "Runtime/Audio/AudioManager.h"

#include "Platform/SoundKit/SoundKitResult.h"
#include "Platform/SoundKit/SoundKitTypes.h"
#include "Platform/SoundKit/System.h"
#include "Runtime/Audio/AudioKitCallbacks.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/ScriptCallbackTable.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Scripting/ManagedInvocation.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <algorithm>
#include <cstring>

using namespace Velta::SoundKit;

namespace
{
constexpr std::size_t kGuidBytes = 16;
constexpr int kDriverNameBytes = 64;
constexpr int kMaxNotificationDepth = 2;

bool IsZeroGuid(const std::uint8_t* guid)
{
    return guid == nullptr || std::all_of(guid, guid + kGuidBytes, [](std::uint8_t b) { return b == 0; });
}

bool DriverGuid(System& system, int driver, std::uint8_t* out)
{
    char name[kDriverNameBytes];
    Guid guid{};
    if (system.getDriverInfo(driver, name, kDriverNameBytes, &guid) != kOk)
        return false;
    std::memcpy(out, &guid, kGuidBytes);
    return true;
}
} // namespace

int AudioManager::GetDriverCount() const
{
    if (!m_KitSystem)
        return 0;
    int numDrivers = 0;
    if (!AUDIO_KIT_CHECK(m_KitSystem->getNumDrivers(&numDrivers)))
        return 0;
    return numDrivers;
}

bool AudioManager::SelectDriverByGuid(const std::uint8_t* guid)
{
    if (!m_KitSystem)
        return false;
    if (IsZeroGuid(guid))
    {
        std::memset(m_CurrentDriverGuid, 0, kGuidBytes);
        return m_KitSystem->setDriver(0) == kOk;
    }
    const int count = GetDriverCount();
    int current = 0;
    std::uint8_t currentGuid[kGuidBytes] = {};
    if (m_KitSystem->getDriver(&current) == kOk && DriverGuid(*m_KitSystem, current, currentGuid) &&
        std::memcmp(currentGuid, guid, kGuidBytes) == 0)
        return true;
    for (int driver = 0; driver < count; ++driver)
    {
        std::uint8_t driverGuid[kGuidBytes];
        if (!DriverGuid(*m_KitSystem, driver, driverGuid) ||
            std::memcmp(driverGuid, guid, kGuidBytes) != 0)
            continue;
        const Result result = m_KitSystem->setDriver(driver);
        if (result == kOk)
        {
            std::memcpy(m_CurrentDriverGuid, guid, kGuidBytes);
            MarkConfigurationChanged(true);
            return true;
        }
        if (result == kErrOutputInit)
        {
            m_KitSystem->setDriver(current);
            return false;
        }
    }
    return false;
}

Result KitSystemCallback(System* system, SystemCallbackType type, void*, void* data2)
{
    if (type == kSystemCallbackRecordListChanged)
        return data2 != nullptr ? kErrInvalidParam : kOk;
    if (type != kSystemCallbackDeviceListChanged || system == nullptr)
        return kOk;
    int drivers = 0;
    const Result counted = system->getNumDrivers(&drivers);
    if (counted != kOk)
        return counted;
    AudioManager* manager = GetAudioManagerPointer();
    if (drivers == 0 || manager == nullptr)
        return kOk;
    if (manager->SelectDriverByGuid(manager->GetCurrentDriverGuid()))
        manager->MarkConfigurationChanged(true);
    else
    {
        WarningString(FormatString("Default audio device was changed, but the audio system failed to initialize "
                                   "it (%s). Attempting to reset sound system.",
                                   ResultText(kErrOutputInit)));
        manager->MarkDeviceLost();
    }
    return kOk;
}

void AudioManager::SetRequestedDriverGuid(const std::uint8_t* guid)
{
    if (guid)
        std::memcpy(m_RequestedDriverGuid, guid, kGuidBytes);
    else
        std::memset(m_RequestedDriverGuid, 0, kGuidBytes);
}

void AudioManager::MarkConfigurationChanged(bool deviceWasChanged)
{
    m_ConfigurationChanged = true;
    m_DeviceWasChanged = m_DeviceWasChanged || deviceWasChanged;
}

void AudioManager::DeliverConfigurationChanged()
{
    if (!m_ConfigurationChanged)
        return;
    const bool deviceWasChanged = m_DeviceWasChanged;
    m_ConfigurationChanged = false;
    m_DeviceWasChanged = false;
    if (m_NotificationDepth >= kMaxNotificationDepth)
    {
        ErrorString("It appears that OnAudioConfigurationChanged is being called recursively and "
                    "therefore the calls have been aborted after two recursions. Use the "
                    "deviceWasChanged argument to only call AudioSettings.SetConfiguration in "
                    "response to device changes.");
        return;
    }
    ++m_NotificationDepth;
    GetGlobalCallbacks().audioConfigurationChanged.Invoke();
    const ScriptingMethod* method =
        ScriptingRuntimeIsRunning() ? GetScriptCallbackTable().audioConfigurationChangedCallback
                                    : nullptr;
    if (method)
    {
        ManagedInvocation call = ManagedInvocation::ForMethod(method);
        call.AddBool(deviceWasChanged);
        ScriptingObjectPtr exception;
        call.InvokeChecked(&exception);
    }
    --m_NotificationDepth;
}
