// Feeds arbitrary bytes to the script-field transfer as the stored fields of a script object
// with every kind of field: read natively and byte-swapped, then written, read and written
// again. The seed corpus is tests/data/fuzz/script_fields.

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptFieldsFuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
bool StartScriptRuntime()
{
    InitializeObjectModel();
    RegisterAllEngineClasses();
    RegisterQuenixManagerClass();
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    RegisterScriptFieldsFuzzClasses();
    if (!ScriptingRuntimeInitialize(0, nullptr))
        std::abort();
    auto* manager = static_cast<QuenixManager*>(
        ProduceObject(QuenixManager::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    manager->m_AssemblyNames.push_back(basic_string("Game.dll"));
    SetManagerInSlot(kQuenixManagerSlot, manager);
    manager->ActivateAfterLoad(0);
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool started = StartScriptRuntime();
    (void)started;
    if (ReadScriptFieldsFuzzInput(data, size) == kScriptFieldsRewriteDiffers)
        std::abort();
    return 0;
}
