#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// What the replay tests of the fuzz corpora share: every regular file of
// tests/data/fuzz/<target>, by name, with its bytes. Returns how many files it visited.
template <class Visit>
int ForEachFuzzCorpusFile(const char* target, Visit visit)
{
    const std::filesystem::path corpus =
        std::filesystem::path(VELTA_TEST_DATA_DIR) / "fuzz" / target;
    EXPECT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
    if (!std::filesystem::is_directory(corpus))
        return 0;
    int visited = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus))
    {
        if (!entry.is_regular_file())
            continue;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        std::ifstream file(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                              std::istreambuf_iterator<char>());
        visit(name, bytes);
        ++visited;
    }
    return visited;
}

inline bool HasFuzzCorpusPrefix(const std::string& name, const char* prefix)
{
    return name.rfind(prefix, 0) == 0;
}
