#include "ScriptApi/VeltaEngine/Random.h"

#include "Platform/Quenix/InternalCallTable.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Thrown.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "ScriptApi/VeltaEngine/Vector2.h"

#include <gtest/gtest.h>

#include <string>

using VeltaEngine::Random;
using VeltaEngine::Vector2;

namespace
{
// Stand-ins for the engine's calls (registered by another family), recording what they get.
int g_RangeMin = 0, g_RangeMax = 0;

int FakeRandomRangeInt(int min, int max)
{
    g_RangeMin = min;
    g_RangeMax = max;
    return min + 1;
}

void FakeGetRandomUnitCircle(Vector2* point)
{
    *point = Vector2(0.6f, -0.8f);
}

// The wrappers' own call slots: a slot keeps the first function it bound for the process.
using ValueCall = VeltaEngine::InternalCall<"VeltaEngine.Random::get_value()", float()>;
using FloatRangeCall =
    VeltaEngine::InternalCall<"VeltaEngine.Random::Range(System.Single,System.Single)", float(float, float)>;
using IntegerRangeCall =
    VeltaEngine::InternalCall<"VeltaEngine.Random::RandomRangeInt(System.Int32,System.Int32)", int(int, int)>;
using UnitCircleCall =
    VeltaEngine::InternalCall<"VeltaEngine.Random::GetRandomUnitCircle(VeltaEngine.Vector2&)", void(Vector2*)>;

std::string MissingMethodText(void (*call)())
{
    try
    {
        call();
    }
    catch (const Quenix::Thrown<System::MissingMethodException>& e)
    {
        return Quenix::ToUtf8(e.Object()->get_Message());
    }
    return "no exception";
}
} // namespace

// Run on its own (as the suite runs every test), each call below is still unbound here; after
// another test in the same process bound one, its slot keeps that binding.
TEST(Random, CallsOfAnUnregisteredFamilyRaiseMissingMethodWithTheirSignature)
{
    if (ValueCall::Bound() != nullptr || FloatRangeCall::Bound() != nullptr)
        GTEST_SKIP() << "an earlier test in this process bound the calls";
    InternalCallTable empty;
    InternalCallTable::ScopedProcessTable scope(empty);
    EXPECT_EQ(MissingMethodText([] { Random::get_value(); }), "VeltaEngine.Random::get_value()");
    EXPECT_EQ(MissingMethodText([] { Random::Range(1.0f, 2.0f); }),
              "VeltaEngine.Random::Range(System.Single,System.Single)");
    // No failure is kept: the next call tries again.
    EXPECT_EQ(MissingMethodText([] { Random::get_value(); }), "VeltaEngine.Random::get_value()");
}

TEST(Random, IntegerRangeAndUnitCircleGoThroughTheirCalls)
{
    if (IntegerRangeCall::Bound() != nullptr || UnitCircleCall::Bound() != nullptr)
        GTEST_SKIP() << "an earlier test in this process bound the calls";
    InternalCallTable table;
    InternalCallTable::ScopedProcessTable scope(table);
    table.Add("VeltaEngine.Random::RandomRangeInt",
              reinterpret_cast<const void*>(&FakeRandomRangeInt));
    table.Add("VeltaEngine.Random::GetRandomUnitCircle",
              reinterpret_cast<const void*>(&FakeGetRandomUnitCircle));
    EXPECT_EQ(Random::Range(5, 9), 6);
    EXPECT_EQ(g_RangeMin, 5);
    EXPECT_EQ(g_RangeMax, 9);
    const Vector2 point = Random::GetPointInUnitCircle();
    EXPECT_EQ(point.x, 0.6f);
    EXPECT_EQ(point.y, -0.8f);
}
