#include "Runtime/Shaders/ChromaformProgram.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace
{
ShaderKeywordSet Set(std::initializer_list<int> indices)
{
    ShaderKeywordSet set;
    for (int index : indices)
        set.Enable(index);
    return set;
}

// A program of variants compiled for the given keyword sets; released at the end.
struct TestProgram
{
    Chromaform::Program* program = new Chromaform::Program(4, 1);
    std::vector<Chromaform::SubProgram*> variants;

    explicit TestProgram(std::initializer_list<ShaderKeywordSet> sets)
    {
        for (const ShaderKeywordSet& set : sets)
        {
            auto subProgram =
                std::make_unique<Chromaform::SubProgram>(0, set, dynamic_array<std::uint8_t>());
            variants.push_back(subProgram.get());
            program->AddSubProgram(std::move(subProgram));
        }
    }
    ~TestProgram() { program->Release(); }
};

constexpr int kA = 40, kB = 41, kC = 42;
} // namespace

TEST(ChromaformProgram, TheBestScoringVariantWinsAndTheEarliestOfEqualScores)
{
    const struct
    {
        std::initializer_list<ShaderKeywordSet> variants;
        ShaderKeywordSet requested;
        int expected;
    } cases[] = {
        {{Set({}), Set({kA}), Set({kA, kB, kC})}, Set({kA, kB}), 1},
        {{Set({kA}), Set({kB})}, Set({kA, kB}), 0},
        {{Set({kA}), Set({})}, Set({}), 1},
    };
    for (const auto& c : cases)
    {
        TestProgram program(c.variants);
        int status = -1;
        EXPECT_EQ(program.program->SelectSubProgram(c.requested, nullptr, &status),
                  program.variants[c.expected]);
        EXPECT_EQ(status, Chromaform::Program::kSelectFine);
        // The second choice comes from the cache and agrees.
        EXPECT_EQ(program.program->SelectSubProgram(c.requested, nullptr, &status),
                  program.variants[c.expected]);
    }
}

TEST(ChromaformProgram, UnsupportedVariantsAreSkippedAndRemoved)
{
    TestProgram program({Set({kA}), Set({})});
    program.program->MarkUnsupported(Set({kA}));
    EXPECT_EQ(program.program->FindBestSubProgram(Set({kA})), program.variants[1]);
    program.program->MarkUnsupported(Set({}));
    EXPECT_EQ(program.program->SelectSubProgram(Set({kA}), nullptr, nullptr), nullptr);

    dynamic_array<ShaderKeywordSet> unsupported;
    unsupported.PushBack(Set({kA}));
    EXPECT_TRUE(program.program->UsesUnsupported(unsupported));
    program.program->RemoveSubPrograms(unsupported);
    EXPECT_EQ(program.program->GetSubProgramCount(), 1);
    EXPECT_FALSE(program.program->UsesUnsupported(unsupported));
}

TEST(ChromaformProgram, KeywordSetsHashWithTheSharedSeed)
{
    EXPECT_EQ(Chromaform::HashKeywordSet(Set({})), Chromaform::HashKeywordSet(Set({})));
    EXPECT_NE(Chromaform::HashKeywordSet(Set({kA})), Chromaform::HashKeywordSet(Set({kB})));
}
