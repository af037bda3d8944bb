#include "tests/ScriptApi/Serialization/ScriptFieldTreeTestClasses.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Image.h"

namespace Game
{
using namespace Quenix;

const ClassInfo& StValues::DescribeQuenixClass()
{
    static const FieldInfo fields[] = {
        DescribeField(&StValues::flag, "flag"),       DescribeField(&StValues::byte, "byte"),
        DescribeField(&StValues::letter, "letter"),   DescribeField(&StValues::small, "small"),
        DescribeField(&StValues::number, "number"),   DescribeField(&StValues::ratio, "ratio"),
        DescribeField(&StValues::wide, "wide"),       DescribeField(&StValues::precise, "precise"),
        DescribeField(&StValues::name, "name"),       DescribeField(&StValues::color, "color"),
        DescribeField(&StValues::color32, "color32"), DescribeField(&StValues::bounds, "bounds"),
        DescribeField(&StValues::rect, "rect"),       DescribeField(&StValues::position, "position"),
        DescribeField(&StValues::bytes, "bytes"),     DescribeField(&StValues::shorts, "shorts"),
        DescribeField(&StValues::floats, "floats"),   DescribeField(&StValues::numbers, "numbers"),
        DescribeField(&StValues::words, "words"),     DescribeField(&StValues::inner, "inner"),
        DescribeField(&StValues::points, "points"),   DescribeField(&StValues::inners, "inners"),
        DescribeField(&StValues::target, "target"),
    };
    static const ClassInfo info = DescribeClass<StValues>("", "StValues", fields);
    return info;
}

void RegisterScriptFieldTreeTestClasses()
{
    RegisterScriptFieldTestClasses();
    Image& game = RegisterImage("Game.dll");
    if (game.FindClass("", "StValues") == nullptr)
        game.AddClass(StValues::StaticClass());
}
} // namespace Game
