// Feeds arbitrary bytes to the stored mesh's read (with its compressed block and packed bit
// vectors), in both byte orders, then lists, bounds, uploads and writes the mesh; aborts when a
// read mesh breaks a promise (MeshFuzzInputs.h). The seed corpus is tests/data/fuzz/mesh.
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/MeshClassRegistration.h"
#include "Runtime/Meshes/MeshFuzzInputs.h"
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
    if (ReadMeshFuzzInput(data, size) == MeshFuzzResult::kBroken)
        std::abort();
    return 0;
}
