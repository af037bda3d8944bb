// Feeds arbitrary bytes to the JSON read transfer as text: parsed (copied and in place), read
// into a record of every value kind the JSON transfers know, written and read back; a second
// write that differs from the first aborts. The input layout and the record are described in
// JsonFuzzInput.h. The seed corpus is tests/data/fuzz/json_transfer.
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Serialization/Json/JsonFuzzInput.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Arrays read from other kinds of node log an error each; printing them would cost most of
    // the time of a run.
    ScopedLogCapture capture;
    if (ReadJsonFuzzInput(data, size) == JsonFuzzResult::kUnstable)
        std::abort();
    return 0;
}
