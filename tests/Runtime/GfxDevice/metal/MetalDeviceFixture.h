#pragma once

#include "Platform/Metal/MetalLayerSettings.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "tests/Platform/Metal/MetalDevicesReleased.h"
#include "tests/Runtime/GfxDevice/metal/MetalTestPrograms.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

// Before the first Metal device: only Mesa's software Vulkan driver is used, under the
// validation layers when they are installed.
inline void PinSoftwareVulkanDriver()
{
    static const bool pinned = [] {
#ifdef VELTA_LAVAPIPE_ICD
        setenv("VK_ICD_FILENAMES", VELTA_LAVAPIPE_ICD, 1);
#endif
#ifdef VELTA_METAL_VALIDATION_INSTALLED
        setenv("VELTA_METAL_VALIDATION", "1", 1);
#endif
        // The loader unloads the driver with the last instance; keeping it mapped until exit
        // lets the leak checker see what the driver still holds then.
        dlopen("libvulkan_lvp.so", RTLD_NOW | RTLD_NODELETE);
        return true;
    }();
    (void)pinned;
}

// The Metal device with a small back buffer, current for the test.
class MetalDeviceTest : public ::testing::Test
{
protected:
    static constexpr int kWidth = 32;
    static constexpr int kHeight = 32;

    void SetUp() override
    {
        PinSoftwareVulkanDriver();
        m_ValidationErrorsBefore = MetalLayerValidationErrors();
        {
            ScopedLogCapture quiet;
            m_Device.reset(static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal()));
        }
        ASSERT_NE(m_Device, nullptr) << "no Vulkan device for the Metal layer";
        SetGfxDevice(m_Device.get());
        m_Device->SetBackBufferSize(kWidth, kHeight);
        m_Device->SetViewportRect({0, 0, kWidth, kHeight});
        Matrix4x4f identity;
        identity.SetIdentity();
        m_Device->StoreViewMatrix(identity);
        m_Device->StoreProjectionMatrix(identity);
        m_Device->UpdateDerivedMatrices();
    }

    void TearDown() override
    {
        SetGfxDevice(nullptr);
        m_Device.reset();
        TextureIdMap::Uninitialize();
        EXPECT_EQ(MetalLayerValidationErrors(), m_ValidationErrorsBefore);
    }

    GpuProgram* BuildProgram(GpuProgramType type, const char* entry, const char* source,
                             GpuProgramParameters* parameters = nullptr)
    {
        const std::string bytes = MetalProgramBytes(entry, source);
        GpuProgramSource program;
        program.data = bytes.data();
        program.dataSize = bytes.size();
        program.parameters = parameters;
        return m_Device->BuildGpuProgram(type, program);
    }

    MetalDevicesReleased m_ReleasedAtEnd;
    std::unique_ptr<GfxDeviceMetal> m_Device;
    int m_ValidationErrorsBefore = 0;
};
