#include "Runtime/Web/ResponseHeadersFuzzInput.h"

#include "tests/FuzzCorpus.h"

#include <gtest/gtest.h>

// Replays the response-header fuzz corpus under the test build's sanitizers: every seed parses
// to headers that write and parse back to themselves.
TEST(ResponseHeadersFuzzReplay, EverySeedParsesToHeadersThatRoundTrip)
{
    ExpectValidFuzzSeedsSucceed("response_headers", ParseResponseHeadersFuzzInput);
}
