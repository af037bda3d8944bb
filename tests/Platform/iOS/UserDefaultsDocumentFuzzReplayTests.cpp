#include "Platform/iOS/UserDefaultsDocumentFuzzInput.h"

#include "tests/FuzzCorpus.h"

#include <gtest/gtest.h>

// Replays the preferences-file fuzz corpus under the test build's sanitizers. "valid_*" files
// read and write back to themselves, "invalid_*" files are refused with the values untouched;
// the others (inputs the fuzzer found) only have to keep those promises.
TEST(UserDefaultsDocumentFuzzReplay, CorpusFilesReadOrFailAsTheirNamesSay)
{
    const std::vector<FuzzCorpusFile> corpus = ReadFuzzCorpus("player_prefs");
    ASSERT_FALSE(corpus.empty());
    for (const FuzzCorpusFile& file : corpus)
    {
        SCOPED_TRACE(file.name);
        const UserDefaultsDocumentFuzzResult result =
            ReadUserDefaultsDocumentFuzzInput(file.bytes.data(), file.bytes.size());
        EXPECT_NE(result, UserDefaultsDocumentFuzzResult::kBrokenPromise);
        if (FuzzCorpusNameStartsWith(file, "valid_"))
        {
            EXPECT_EQ(result, UserDefaultsDocumentFuzzResult::kRead);
        }
        else if (FuzzCorpusNameStartsWith(file, "invalid_"))
        {
            EXPECT_EQ(result, UserDefaultsDocumentFuzzResult::kRefused);
        }
    }
}
