#include "tests/ScriptApi/Serialization/ScriptFieldTreeTestClasses.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/ListImpl.h"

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

Ref<SfInner> MakeSfInner(std::int32_t count, const char* label)
{
    Ref<SfInner> inner = New<SfInner>();
    inner->count = count;
    inner->label = String::FromUtf8(label);
    return inner;
}

Ref<StValues> MakeFilledStValues()
{
    Ref<StValues> values = New<StValues>();
    values->flag = true;
    values->byte = 200;
    values->letter = u'A';
    values->small = -12;
    values->number = 123456;
    values->ratio = 0.1f;
    values->wide = -1;
    values->precise = 0.1;
    values->name = String::FromUtf8("pitcher");
    values->color = VeltaEngine::Color(0.1f, 0.2f, 0.3f, 0.4f);
    values->color32.r = 1;
    values->color32.g = 2;
    values->color32.b = 3;
    values->color32.a = 4;
    values->bounds = VeltaEngine::Bounds(VeltaEngine::Vector3(1, 2, 3), VeltaEngine::Vector3(8, 10, 12));
    values->rect = VeltaEngine::Rect(1, 2, 30, 40);
    values->position = VeltaEngine::Vector3(7, 8, 9);
    values->bytes = Array<std::uint8_t>::New(3);
    for (int i = 0; i < 3; ++i)
        values->bytes[i] = static_cast<std::uint8_t>(10 + i);
    values->floats = Array<float>::New(4);
    for (int i = 0; i < 4; ++i)
        values->floats[i] = 0.5f * static_cast<float>(i);
    values->numbers = List<std::int32_t>::New();
    values->numbers.Add(5);
    values->numbers.Add(6);
    values->words = Array<String>::New(2);
    values->words[0] = String::FromUtf8("a");
    values->words[1] = String::FromUtf8("bc");
    values->inner = MakeSfInner(4, "in");
    values->points = List<SfPoint>::New();
    SfPoint point;
    point.x = 1.5f;
    point.offset.c = 3;
    values->points.Add(point);
    values->inners = Array<Ref<SfInner>>::New(2);
    values->inners[0] = MakeSfInner(1, "one");
    values->inners[1] = MakeSfInner(2, "two");
    return values;
}

void RegisterScriptFieldTreeTestClasses()
{
    RegisterScriptFieldTestClasses();
    Image& game = RegisterImage("Game.dll");
    if (game.FindClass("", "StValues") == nullptr)
        game.AddClass(StValues::StaticClass());
}
} // namespace Game
