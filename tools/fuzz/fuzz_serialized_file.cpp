// Feeds arbitrary bytes to the serialized-file reader as a file held in memory: the header and
// metadata are checked and parsed, the types matched, and every producible object read. The
// seed corpus is tests/data/fuzz/serialized_file.

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Storage/SerializedFile/SerializedFileFuzzInput.h"

#include <cstddef>
#include <cstdint>

namespace
{
bool StartObjectModel()
{
    InitializeObjectModel();
    RegisterAllEngineClasses();
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool started = StartObjectModel();
    (void)started;
    ReadSerializedFileFuzzInput(data, size);
    return 0;
}
