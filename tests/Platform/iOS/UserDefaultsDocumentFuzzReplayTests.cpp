#include "Platform/iOS/UserDefaultsDocumentFuzzInput.h"

#include "tests/FuzzCorpus.h"

#include <gtest/gtest.h>

// Replays the preferences-file fuzz corpus under the test build's sanitizers: "valid_*" files
// read and write back to themselves, "invalid_*" files are refused with the values untouched.
TEST(UserDefaultsDocumentFuzzReplay, CorpusFilesReadOrFailAsTheirNamesSay)
{
    ExpectFuzzCorpusResultsAsNamed("player_prefs", ReadUserDefaultsDocumentFuzzInput,
                                   UserDefaultsDocumentFuzzResult::kBrokenPromise,
                                   UserDefaultsDocumentFuzzResult::kRead,
                                   UserDefaultsDocumentFuzzResult::kRefused);
}
