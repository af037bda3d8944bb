#include "Classes/PlayerCommandLineFuzzInput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// Replays the fuzz corpus under the test build's sanitizers. "accepted_*" command lines are
// accepted, "refused_*" refused; none breaks the limits of the options, and the others
// (inputs that once failed) only have to keep them.
TEST(PlayerCommandLineFuzzReplay, CorpusCommandLinesParseAsTheirNamesSay)
{
    const std::filesystem::path corpus =
        std::filesystem::path(VELTA_TEST_DATA_DIR) / "fuzz" / "player_command_line";
    ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus))
    {
        if (!entry.is_regular_file())
            continue;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> bytes = ReadWholeFile(entry.path());
        const PlayerCommandLineFuzzResult result =
            ParsePlayerCommandLineFuzzInput(bytes.data(), bytes.size());
        EXPECT_NE(result, PlayerCommandLineFuzzResult::kBroken);
        if (StartsWith(name, "accepted_"))
            EXPECT_EQ(result, PlayerCommandLineFuzzResult::kAccepted);
        else if (StartsWith(name, "refused_"))
            EXPECT_EQ(result, PlayerCommandLineFuzzResult::kRefused);
        ++replayed;
    }
    EXPECT_GT(replayed, 0);
}
} // namespace
