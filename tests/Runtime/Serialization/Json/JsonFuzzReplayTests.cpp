#include "Runtime/Serialization/Json/JsonFuzzInput.h"

#include "tests/FuzzCorpus.h"

#include <gtest/gtest.h>

// Replays the fuzz corpus under the test build's sanitizers: "valid_*" texts parse and
// round-trip, "invalid_*" ones do not parse, and no text round-trips unstably.
TEST(JsonFuzzReplay, CorpusFilesReadOrFailAsTheirNamesSay)
{
    ExpectFuzzCorpusResultsAsNamed("json_transfer", ReadJsonFuzzInput, JsonFuzzResult::kUnstable,
                                   JsonFuzzResult::kParsed, JsonFuzzResult::kNotParsed);
}
