#include "Runtime/Web/Crc32.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
uint32_t Crc32Of(const char* text)
{
    return Crc32Final(Crc32Update(Crc32Initial(), text, std::strlen(text)));
}

TEST(Crc32, MatchesTheStandardCheckValues)
{
    EXPECT_EQ(Crc32Of("123456789"), 0xCBF43926u);
    EXPECT_EQ(Crc32Of(""), 0u);
    EXPECT_EQ(Crc32Of("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
}

TEST(Crc32, UpdatesInPiecesLikeInOneGo)
{
    const char* text = "123456789";
    uint32_t crc = Crc32Initial();
    crc = Crc32Update(crc, text, 4);
    crc = Crc32Update(crc, text + 4, 5);
    EXPECT_EQ(Crc32Final(crc), 0xCBF43926u);
}
} // namespace
