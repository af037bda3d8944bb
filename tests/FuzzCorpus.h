#pragma once

// The seed corpora of the fuzz targets, tests/data/fuzz/<target>, for the tests that replay
// them under the test build's sanitizers and for the disabled tests that write their seeds.
// A seed's name says what it must do: "valid_*" seeds succeed, "invalid_*" ones are refused;
// some targets name further kinds, and seeds a fuzzer found only have to end without a fault.

#include "Runtime/Core/Log/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline std::filesystem::path FuzzCorpusFolder(const char* target)
{
    return std::filesystem::path(VELTA_TEST_DATA_DIR) / "fuzz" / target;
}

// The whole file; empty when it cannot be read.
inline std::vector<std::uint8_t> ReadFuzzSeed(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
}

inline std::vector<std::uint8_t> ReadFuzzSeed(const char* target, const std::string& name)
{
    return ReadFuzzSeed(FuzzCorpusFolder(target) / name);
}

inline void WriteFuzzSeed(const char* target, const std::string& name,
                          const std::vector<std::uint8_t>& bytes)
{
    const std::filesystem::path folder = FuzzCorpusFolder(target);
    std::filesystem::create_directories(folder);
    std::ofstream file(folder / name, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(file.good()) << folder / name;
}

inline bool HasFuzzSeedPrefix(const std::string& name, const char* prefix)
{
    return name.rfind(prefix, 0) == 0;
}

// Calls visit(name, bytes) for every regular file of the target's corpus, in name order, with
// the name traced. A missing or empty corpus fails the test: a replay that replays nothing
// checks nothing.
template <class Visit>
void ForEachFuzzSeed(const char* target, Visit&& visit)
{
    const std::filesystem::path folder = FuzzCorpusFolder(target);
    if (!std::filesystem::is_directory(folder))
    {
        ADD_FAILURE() << "no fuzz corpus at " << folder;
        return;
    }
    std::vector<std::filesystem::path> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            seeds.push_back(entry.path());
    std::sort(seeds.begin(), seeds.end());
    EXPECT_FALSE(seeds.empty()) << "the fuzz corpus at " << folder << " is empty";
    for (const std::filesystem::path& path : seeds)
    {
        const std::string name = path.filename().string();
        SCOPED_TRACE(name);
        visit(name, ReadFuzzSeed(path));
    }
}

// Replays the corpus through run(data, size), which answers whether the seed did its job;
// every "valid_*" seed must.
template <class Run>
void ExpectValidFuzzSeedsSucceed(const char* target, Run&& run)
{
    ForEachFuzzSeed(target,
                    [&](const std::string& name, const std::vector<std::uint8_t>& bytes)
                    {
                        const bool done = run(bytes.data(), bytes.size());
                        if (HasFuzzSeedPrefix(name, "valid_"))
                        {
                            EXPECT_TRUE(done);
                        }
                    });
}

// Replays the corpus through read(data, size), with the log captured for each seed: no seed
// gives `broken`, "valid_*" seeds give `valid` and "invalid_*" seeds `invalid`.
template <class Result, class Read>
void ExpectFuzzCorpusResultsAsNamed(const char* target, Read read, Result broken, Result valid,
                                    Result invalid)
{
    ForEachFuzzSeed(target,
                    [&](const std::string& name, const std::vector<std::uint8_t>& bytes)
                    {
                        ScopedLogCapture capture;
                        const Result result = read(bytes.data(), bytes.size());
                        EXPECT_NE(result, broken);
                        if (HasFuzzSeedPrefix(name, "valid_"))
                        {
                            EXPECT_EQ(result, valid);
                        }
                        else if (HasFuzzSeedPrefix(name, "invalid_"))
                        {
                            EXPECT_EQ(result, invalid);
                        }
                    });
}
