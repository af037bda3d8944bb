#include "Classes/PlayerCommandLineFuzzInput.h"

#include "tests/FuzzCorpus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Replays the fuzz corpus under the test build's sanitizers. "accepted_*" command lines are
// accepted, "refused_*" refused; none breaks the limits of the options, and the others
// (inputs that once failed) only have to keep them.
TEST(PlayerCommandLineFuzzReplay, CorpusCommandLinesParseAsTheirNamesSay)
{
    ForEachFuzzSeed("player_command_line",
                    [](const std::string& name, const std::vector<std::uint8_t>& bytes)
                    {
                        const PlayerCommandLineFuzzResult result =
                            ParsePlayerCommandLineFuzzInput(bytes.data(), bytes.size());
                        EXPECT_NE(result, PlayerCommandLineFuzzResult::kBroken);
                        if (HasFuzzSeedPrefix(name, "accepted_"))
                            EXPECT_EQ(result, PlayerCommandLineFuzzResult::kAccepted);
                        else if (HasFuzzSeedPrefix(name, "refused_"))
                            EXPECT_EQ(result, PlayerCommandLineFuzzResult::kRefused);
                    });
}
} // namespace
