#include "Runtime/Core/Containers/BasicString.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
struct StorageCase
{
    size_t length;
    bool inlineStorage;
    size_t capacity;
};

class BasicStringStorage : public testing::TestWithParam<StorageCase>
{
};

TEST_P(BasicStringStorage, AssignTakesInlineOrExactlySizedBlock)
{
    const std::string text(GetParam().length, 'x');
    basic_string s;
    s.AssignChars(text.data(), text.size());
    EXPECT_EQ(s.IsInline(), GetParam().inlineStorage);
    EXPECT_EQ(s.capacity(), GetParam().capacity);
    EXPECT_EQ(s.size(), text.size());
    EXPECT_STREQ(s.c_str(), text.c_str());
}

INSTANTIATE_TEST_SUITE_P(Lengths, BasicStringStorage,
                         testing::Values(StorageCase{0, true, 15}, StorageCase{15, true, 15},
                                         StorageCase{16, false, 16}, StorageCase{100, false, 100}));

TEST(BasicString, EmptyStringIsInlineAndTerminated)
{
    basic_string s;
    EXPECT_TRUE(s.IsInline());
    EXPECT_EQ(s.size(), 0u);
    EXPECT_STREQ(s.c_str(), "");
    EXPECT_EQ(s.GetLabel(), kMemString);
    EXPECT_EQ(basic_string(kMemTexture).GetLabel(), kMemTexture);
}

TEST(BasicString, NullTextReadsAsEmpty)
{
    EXPECT_TRUE(basic_string(static_cast<const char*>(nullptr)).empty());
    EXPECT_TRUE(basic_string::FromCStringWithLabel(nullptr, kMemTexture).empty());
    basic_string s("text");
    s = static_cast<const char*>(nullptr);
    EXPECT_STREQ(s.c_str(), "");
    s += static_cast<const char*>(nullptr);
    EXPECT_TRUE(s.Equals(static_cast<const char*>(nullptr)));
}

TEST(BasicString, AssignReusesLargeEnoughBlockAndReplacesSmallOne)
{
    basic_string s(std::string(40, 'a').c_str());
    const char* block = s.c_str();
    s = std::string(30, 'b').c_str();
    EXPECT_EQ(s.c_str(), block);
    EXPECT_EQ(s.capacity(), 40u);
    s = std::string(50, 'c').c_str();
    EXPECT_EQ(s.capacity(), 50u);
    EXPECT_EQ(s.size(), 50u);
}

TEST(BasicString, AssigningOwnTailKeepsJustThatTail)
{
    for (const char* text : {"0123456789", "0123456789abcdefghijklmnopqrstuvwxyz"})
    {
        basic_string s(text);
        const size_t length = s.size();
        s.AssignChars(s.c_str() + 4, length - 4);
        EXPECT_STREQ(s.c_str(), text + 4);
        EXPECT_EQ(s.size(), length - 4);
    }
}

TEST(BasicString, AssigningOwnTextNeverReadsPastItsEnd)
{
    basic_string s("abcdefghijklmnopqrstuvwxyz");
    s.AssignChars(s.c_str() + 20, 100);
    EXPECT_STREQ(s.c_str(), "uvwxyz");
}

TEST(BasicString, AppendDoublesCapacityWhenFull)
{
    basic_string s(std::string(20, 'a').c_str());
    ASSERT_EQ(s.capacity(), 20u);
    s.Append("b", 1);
    EXPECT_EQ(s.capacity(), 40u);
    EXPECT_EQ(s.size(), 21u);
    EXPECT_EQ(s[20], 'b');
}

TEST(BasicString, ResizeReservesDoubleOrExactly)
{
    basic_string s(std::string(20, 'a').c_str());
    s.Resize(50, true);
    EXPECT_EQ(s.capacity(), 50u);
    basic_string t(std::string(20, 'a').c_str());
    t.Resize(21, false);
    EXPECT_EQ(t.capacity(), 21u);
    EXPECT_EQ(t.c_str()[21], '\0');
}

TEST(BasicString, AppendingItselfDoublesTheText)
{
    for (const char* text : {"abc", "0123456789", "0123456789abcdefghij"})
    {
        basic_string s(text);
        s.Append(s.c_str(), s.size());
        EXPECT_EQ(std::string(s.c_str()), std::string(text) + text);
        s.Append(s.c_str() + 1, 2);
        EXPECT_EQ(std::string(s.c_str()), std::string(text) + text + std::string(text + 1, 2));
    }
}

TEST(BasicString, ReserveMovesShortTextInlineAndFreesBlock)
{
    basic_string s(std::string(100, 'a').c_str());
    s.Resize(5);
    ASSERT_TRUE(s.IsOwned());
    s.Reserve(10);
    EXPECT_TRUE(s.IsInline());
    EXPECT_STREQ(s.c_str(), "aaaaa");
}

TEST(BasicString, ReserveBelowSizeKeepsEveryCharacter)
{
    basic_string s("abcdefghijklmnopqrstuvwxyz");
    s.Reserve(3);
    EXPECT_STREQ(s.c_str(), "abcdefghijklmnopqrstuvwxyz");
    EXPECT_GE(s.capacity(), s.size());
}

TEST(BasicString, ReserveOnInlineAllocatesAboveFifteen)
{
    basic_string s("abc");
    s.Reserve(15);
    EXPECT_TRUE(s.IsInline());
    s.Reserve(16);
    EXPECT_TRUE(s.IsOwned());
    EXPECT_EQ(s.capacity(), 16u);
    EXPECT_STREQ(s.c_str(), "abc");
}

class BorrowedString : public testing::Test
{
protected:
    // Deliberately not NUL-terminated after the borrowed part.
    char m_Chars[40] = "borrowed characters!XXXXXXXXXXXXXXXXXXX";
    static constexpr size_t kBorrowedLength = 20;
    std::string m_Original{m_Chars};

    basic_string MakeBorrowed()
    {
        basic_string s;
        s.AssignExternal(m_Chars, kBorrowedLength);
        return s;
    }
    void ExpectCharsUntouched() const { EXPECT_EQ(std::string(m_Chars), m_Original); }
};

TEST_F(BorrowedString, RefersWithoutCopying)
{
    basic_string s = MakeBorrowed();
    EXPECT_TRUE(s.IsBorrowed());
    EXPECT_EQ(s.c_str(), m_Chars);
    EXPECT_EQ(s.capacity(), kBorrowedLength);
}

TEST_F(BorrowedString, CopyBorrowsTheSameCharacters)
{
    basic_string s = MakeBorrowed();
    basic_string copy(s);
    EXPECT_TRUE(copy.IsBorrowed());
    EXPECT_EQ(copy.c_str(), m_Chars);
    basic_string assigned;
    assigned = s;
    EXPECT_TRUE(assigned.IsBorrowed());
    EXPECT_EQ(assigned.c_str(), m_Chars);
}

TEST_F(BorrowedString, EraseTakesOwnershipFirst)
{
    basic_string s = MakeBorrowed();
    s.Erase(0, 9);
    EXPECT_FALSE(s.IsBorrowed());
    EXPECT_STREQ(s.c_str(), "characters!");
    ExpectCharsUntouched();
}

TEST_F(BorrowedString, ChangesNeverWriteIntoBorrowedCharacters)
{
    {
        basic_string s = MakeBorrowed();
        s.Resize(8);
        EXPECT_STREQ(s.c_str(), "borrowed");
    }
    {
        basic_string s = MakeBorrowed();
        s.AssignChars(s.c_str() + 9, 10);
        EXPECT_STREQ(s.c_str(), "characters");
    }
    {
        basic_string s = MakeBorrowed();
        s.MutableData()[0] = 'B';
        EXPECT_STREQ(s.c_str(), "Borrowed characters!");
    }
    {
        basic_string s = MakeBorrowed();
        s.Append(s.c_str(), 8);
        EXPECT_STREQ(s.c_str(), "borrowed characters!borrowed");
    }
    ExpectCharsUntouched();
}

TEST_F(BorrowedString, ShortBorrowedTextMovesInlineOnChange)
{
    basic_string s;
    s.AssignExternal(m_Chars, 8);
    s.Append("!", 1);
    EXPECT_STREQ(s.c_str(), "borrowed!");
    ExpectCharsUntouched();
}

TEST(BasicString, SubstringClipsCountAndKeepsLabel)
{
    const basic_string source = basic_string::FromCStringWithLabel("hello world", kMemTexture);
    const basic_string world = basic_string::Substring(source, 6, 100);
    EXPECT_STREQ(world.c_str(), "world");
    EXPECT_EQ(world.GetLabel(), kMemTexture);
    EXPECT_STREQ(basic_string::Substring(source, 50, 2).c_str(), "");
}

TEST(BasicString, EraseClipsCount)
{
    basic_string s("hello world");
    s.Erase(5, 100);
    EXPECT_STREQ(s.c_str(), "hello");
    s.Erase(1, 2);
    EXPECT_STREQ(s.c_str(), "hlo");
    s.Erase(10, 1);
    EXPECT_STREQ(s.c_str(), "hlo");
}

struct FindCase
{
    const char* needle;
    size_t start;
    size_t expected;
};

class BasicStringFind : public testing::TestWithParam<FindCase>
{
};

TEST_P(BasicStringFind, FindsFirstOccurrenceAtOrAfterStart)
{
    const basic_string s("abcabcabc");
    EXPECT_EQ(s.Find(GetParam().needle, GetParam().start), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, BasicStringFind,
                         testing::Values(FindCase{"abc", 0, 0}, FindCase{"abc", 1, 3},
                                         FindCase{"cab", 0, 2},
                                         FindCase{"abcd", 0, basic_string::npos},
                                         FindCase{"", 4, 4}, FindCase{"c", 9, basic_string::npos},
                                         FindCase{"a", 20, basic_string::npos}));

struct CompareCase
{
    const char* a;
    const char* b;
    int sign;
};

class BasicStringCompare : public testing::TestWithParam<CompareCase>
{
};

TEST_P(BasicStringCompare, OrdersByUnsignedBytesThenLength)
{
    const basic_string a(GetParam().a);
    const basic_string b(GetParam().b);
    const int result = a.Compare(b);
    EXPECT_EQ((result > 0) - (result < 0), GetParam().sign);
    EXPECT_EQ(a.Less(b), GetParam().sign < 0);
    EXPECT_EQ(a.Equals(b), GetParam().sign == 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, BasicStringCompare,
                         testing::Values(CompareCase{"abc", "abcd", -1},
                                         CompareCase{"abc", "abc", 0}, CompareCase{"\xc3", "z", 1},
                                         CompareCase{"", "", 0}, CompareCase{"b", "abc", 1}));

TEST(BasicString, ConcatenationsTakeTheStringOperandsLabel)
{
    const basic_string a = basic_string::FromCStringWithLabel("left ", kMemTexture);
    const basic_string b = basic_string::FromCStringWithLabel("right", kMemShader);
    const basic_string ab = basic_string::Concat(a, b);
    EXPECT_STREQ(ab.c_str(), "left right");
    EXPECT_EQ(ab.GetLabel(), kMemTexture);
    const basic_string aText = basic_string::ConcatCString(a, "text");
    EXPECT_STREQ(aText.c_str(), "left text");
    EXPECT_EQ(aText.GetLabel(), kMemTexture);
    const basic_string textB = basic_string::CStringConcat("text ", b);
    EXPECT_STREQ(textB.c_str(), "text right");
    EXPECT_EQ(textB.GetLabel(), kMemShader);
}

TEST(BasicString, CopyTakesOtherLabelUnlessGivenOne)
{
    const basic_string source =
        basic_string::FromCStringWithLabel("a text longer than fifteen", kMemTexture);
    EXPECT_EQ(basic_string(source).GetLabel(), kMemTexture);
    const basic_string relabelled = basic_string::CopyConstructWithLabel(source, kMemShader);
    EXPECT_EQ(relabelled.GetLabel(), kMemShader);
    EXPECT_EQ(relabelled, source);
}

TEST(BasicString, MoveStealsBlockOnlyUnderTheSameLabel)
{
    basic_string source("a text longer than fifteen");
    const char* block = source.c_str();
    basic_string moved(std::move(source));
    EXPECT_EQ(moved.c_str(), block);
    EXPECT_TRUE(source.empty());

    basic_string otherLabel(kMemTexture);
    otherLabel = std::move(moved);
    EXPECT_EQ(otherLabel.GetLabel(), kMemTexture);
    EXPECT_STREQ(otherLabel.c_str(), "a text longer than fifteen");
}

TEST(BasicString, DeallocateLeavesEmptyInlineString)
{
    basic_string s = basic_string::FromCStringWithLabel("a text longer than fifteen", kMemTexture);
    s.Deallocate();
    EXPECT_TRUE(s.IsInline());
    EXPECT_STREQ(s.c_str(), "");
    EXPECT_EQ(s.GetLabel(), kMemTexture);
}

TEST(BasicString, AssignRangeCopiesTheRange)
{
    const char text[] = "0123456789abcdefghij";
    basic_string s("old");
    s.AssignRange(text + 2, text + 19);
    EXPECT_STREQ(s.c_str(), "23456789abcdefghi");
    s.AssignRange(s.c_str() + 10, s.c_str() + 13);
    EXPECT_STREQ(s.c_str(), "cde");
}
} // namespace
