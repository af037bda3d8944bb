#include "Runtime/Web/Cloud/RestResponseFuzzInput.h"

#include "tests/FuzzCorpus.h"

#include <gtest/gtest.h>

// Replays the REST response fuzz corpus under the test build's sanitizers.
TEST(RestResponseFuzzReplay, EverySeedKeepsTheReadersPromises)
{
    ExpectValidFuzzSeedsSucceed("rest_response", ParseRestResponseFuzzInput);
}
