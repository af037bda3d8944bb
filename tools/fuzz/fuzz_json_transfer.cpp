// Feeds arbitrary bytes to the JSON read transfer as text: parsed (copied and in place), read
// into a record of every value kind the JSON transfers know, written and read back; a second
// write that differs from the first aborts. The input layout and the record are described in
// JsonFuzzInput.h. The seed corpus is tests/data/fuzz/json_transfer.
#include "Runtime/Serialization/Json/JsonFuzzInput.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (ReadJsonFuzzInput(data, size) == JsonFuzzResult::kUnstable)
        std::abort();
    return 0;
}
