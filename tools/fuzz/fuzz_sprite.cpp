// Feeds arbitrary bytes to the stored sprite's read (with its render data and mesh),
// in both byte orders, then prepares, measures, outlines and writes the sprite; aborts when a
// read sprite breaks a promise (SpriteFuzzInputs.h). The seed corpus is tests/data/fuzz/sprite.
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/MeshClassRegistration.h"
#include "Runtime/Meshes/Sprites/SpriteFuzzInputs.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/TypeRegistry.h"

#include <cstdint>
#include <cstdlib>

namespace
{
bool StartObjectModel()
{
    static GfxDeviceNull device;
    SetGfxDevice(&device);
    InitializeObjectModel();
    RegisterAllEngineClasses();
    RegisterMeshClasses();
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool started = StartObjectModel();
    (void)started;
    ScopedLogCapture capture;
    if (ReadSpriteFuzzInput(data, size) == SpriteFuzzResult::kBroken)
        std::abort();
    return 0;
}
