// Fuzzes the stored reads of an animator controller (stream reads in both byte orders and the
// read guided by its type tree) and of its compiled constant alone; what was read is walked and
// written again. The input layout is described in ControllerFuzzInput.h; the seed corpus is
// tests/data/fuzz/animator_controller.
#include "Runtime/Animation/ControllerFuzzInput.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ReadControllerFuzzInput(data, size);
    return 0;
}
