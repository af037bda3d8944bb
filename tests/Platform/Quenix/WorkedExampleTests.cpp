#include "Example/ScoreTicker.h"

#include "Platform/Quenix/Box.h"
#include "Platform/Quenix/ClassQueries.h"
#include "Platform/Quenix/Collector.h"
#include "Platform/Quenix/EnumeratorPromise.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/Reflection.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Thrown.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace Quenix;
using namespace Quenix::Literals;

Image& GameImage()
{
    static Image& image = [] () -> Image& {
        Image& game = RegisterImage("Assembly-Game.dll");
        game.AddClass(Game::ScoreTicker::StaticClass());
        game.AddClass(ClassOf<Game::TickerState>());
        return game;
    }();
    return image;
}

TEST(QuenixWorkedExample, TheEngineFindsTheClassAndItsMembersByName)
{
    const ClassInfo* ticker = GameImage().FindClass("", "ScoreTicker");
    ASSERT_EQ(ticker, &Game::ScoreTicker::StaticClass());
    EXPECT_NE(FindField(ticker, "label")->flags & kSerializeField, 0u);
    EXPECT_EQ(FindField(ticker, "state")->Type(), GameImage().FindClass("", "TickerState"));
    EXPECT_NE(FindField(ticker, "history")->flags & kFieldReference, 0u);
    const MethodInfo* create = FindMethod(ticker, "Create", 2, kSearchNoInstance);
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->ParameterType(0), &ClassOf<String>());
}

TEST(QuenixWorkedExample, ItRunsAsTheScriptWould)
{
    Ref<Game::ScoreTicker> ticker = Game::ScoreTicker::Create("Home"_qs, 5);
    std::string seen;
    ticker->changed += Delegate<void(std::int32_t)>::From([&seen](std::int32_t value) { seen += std::to_string(value); });
    ticker->Add(2);
    Enumerator counting = ticker->CountUp(3);
    while (counting.MoveNext())
    {
    }
    EXPECT_EQ(seen, "367");
    EXPECT_EQ(ToUtf8(ticker->get_Text()), "Home:    7 / 7 (Finished)");
    EXPECT_THROW(Game::ScoreTicker::Create("Away"_qs, -1), Thrown<System::ArgumentOutOfRangeException>);
    // Called by name, as a message or a by-name callback would be.
    Ref<Object> text = InvokeMember(ticker->GetClass(), "get_Text"_qs, 0x134, ticker.Get(), nullptr);
    EXPECT_EQ(ToUtf8(String(static_cast<StringObject*>(text.Get()))), "Home:    7 / 7 (Finished)");
}
} // namespace
