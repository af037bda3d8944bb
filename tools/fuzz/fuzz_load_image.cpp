// Feeds arbitrary bytes to script code's Texture2D.LoadImage through its internal call, then
// reads the pixels back; aborts when the load breaks its promises (ScriptLoadImageFuzzInput.h).
// The seed corpus is tests/data/fuzz/load_image.
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Scripting/ScriptLoadImageFuzzInput.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "ScriptApi/ScriptApiRegistration.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
bool StartScriptRuntime()
{
    static GfxDeviceNull device;
    SetGfxDevice(&device);
    GetGraphicsCaps().maxTextureSize = 16384;
    GetGraphicsCaps().npotSupport = 2;
    InitializeObjectModel();
    RegisterAllEngineClasses();
    RegisterQuenixManagerClass();
    RegisterTextureClasses();
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    Texture::InitializeClass();
    RegisterScriptApiClasses();
    if (!ScriptingRuntimeInitialize(0, nullptr))
        std::abort();
    auto* manager = static_cast<QuenixManager*>(
        ProduceObject(QuenixManager::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    manager->m_AssemblyNames.push_back(basic_string("VeltaEngine.dll"));
    SetManagerInSlot(kQuenixManagerSlot, manager);
    manager->ActivateAfterLoad(0);
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool started = StartScriptRuntime();
    (void)started;
    ScopedLogCapture capture;
    if (LoadScriptImageFuzzInput(data, size) == ScriptLoadImageResult::kBroken)
        std::abort();
    return 0;
}
