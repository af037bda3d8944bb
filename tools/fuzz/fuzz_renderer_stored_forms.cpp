// Feeds arbitrary bytes to the stored forms of billboard assets, trail renderers and skinned
// mesh renderers (the first byte picks the class), in both byte orders, then uses and writes
// the object; aborts when a read object breaks a promise (RendererFuzzInputs.h). The seed
// corpus is tests/data/fuzz/renderer_stored_forms.
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/MeshClassRegistration.h"
#include "Runtime/Meshes/Renderers/RendererClassRegistration.h"
#include "Runtime/Meshes/Renderers/RendererFuzzInputs.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/Object.h"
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
    RegisterRendererClasses();
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    GetMessageHandlerRegistry().Initialize(GetTypeRegistry(), &Object::s_TypeRecord);
    GetTypeRegistry()->InitializeAllClasses();
    GetMessageHandlerRegistry().BuildHandledBits();
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool started = StartObjectModel();
    (void)started;
    ScopedLogCapture capture;
    if (ReadRendererFuzzInput(data, size) == RendererFuzzResult::kBroken)
        std::abort();
    return 0;
}
