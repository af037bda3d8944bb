#pragma once

#include "Runtime/Core/Log/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The seed corpus of a fuzz target, tests/data/fuzz/<target>, for the replay tests: every
// regular file with its name, in name order. Empty when the folder is missing.
struct FuzzCorpusFile
{
    std::string name;
    std::vector<std::uint8_t> bytes;
};

inline std::vector<FuzzCorpusFile> ReadFuzzCorpus(const char* target)
{
    const std::filesystem::path folder =
        std::filesystem::path(VELTA_TEST_DATA_DIR) / "fuzz" / target;
    std::vector<FuzzCorpusFile> files;
    if (!std::filesystem::is_directory(folder))
        return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        if (!entry.is_regular_file())
            continue;
        std::ifstream file(entry.path(), std::ios::binary);
        files.push_back({entry.path().filename().string(),
                         std::vector<std::uint8_t>((std::istreambuf_iterator<char>(file)),
                                                   std::istreambuf_iterator<char>())});
    }
    std::sort(files.begin(), files.end(),
              [](const FuzzCorpusFile& a, const FuzzCorpusFile& b) { return a.name < b.name; });
    return files;
}

inline bool FuzzCorpusNameStartsWith(const FuzzCorpusFile& file, const char* prefix)
{
    return file.name.rfind(prefix, 0) == 0;
}

// Replays the corpus of the target through its fuzz entry, with the log captured: no file gives
// `broken`, "valid_*" files give `valid` and "invalid_*" files `invalid`; the others (inputs a
// fuzzer found) only have to be read without a fault.
template <class Result, class Read>
void ExpectFuzzCorpusResultsAsNamed(const char* target, Read read, Result broken, Result valid,
                                    Result invalid)
{
    const std::vector<FuzzCorpusFile> corpus = ReadFuzzCorpus(target);
    ASSERT_FALSE(corpus.empty()) << target;
    for (const FuzzCorpusFile& file : corpus)
    {
        SCOPED_TRACE(file.name);
        ScopedLogCapture capture;
        const Result result = read(file.bytes.data(), file.bytes.size());
        EXPECT_NE(result, broken);
        if (FuzzCorpusNameStartsWith(file, "valid_"))
        {
            EXPECT_EQ(result, valid);
        }
        else if (FuzzCorpusNameStartsWith(file, "invalid_"))
        {
            EXPECT_EQ(result, invalid);
        }
    }
}
