#pragma once

// The seed files of the storage fuzz targets, for their replays in the suite: reading and
// writing them, and running a whole corpus through a target's function.

#include "tests/Runtime/Storage/Archive/ArchiveTestBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

inline Bytes ReadCorpusFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void WriteCorpusFile(const std::filesystem::path& folder, const std::string& name,
                            const Bytes& bytes)
{
    std::filesystem::create_directories(folder);
    std::ofstream file(folder / name, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Runs every seed of the folder through run(bytes), which answers whether the seed did its
// job; a seed whose name begins with valid_ must. Answers how many seeds there were.
template <class Run>
size_t ReplayCorpus(const std::filesystem::path& folder, Run&& run)
{
    size_t seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        if (!entry.is_regular_file())
            continue;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const bool done = run(ReadCorpusFile(entry.path()));
        if (name.rfind("valid_", 0) == 0)
        {
            EXPECT_TRUE(done);
        }
        ++seeds;
    }
    return seeds;
}
