#include "Runtime/Core/Math/Curves/CurveWrap.h"

#include <gtest/gtest.h>

namespace
{
struct WrapCase
{
    int scriptValue;
    CurveWrap stored;
    int readBack;
};

TEST(CurveWrap, ScriptValuesMapToStoredModesAndBack)
{
    const WrapCase cases[] = {
        {0, kCurveWrapDefault, 0}, {1, kCurveWrapClamp, 8},    {2, kCurveWrapRepeat, 2},
        {3, kCurveWrapClamp, 8},   {4, kCurveWrapPingPong, 4}, {8, kCurveWrapClamp, 8},
        {-1, kCurveWrapClamp, 8},  {5, kCurveWrapClamp, 8},
    };
    for (const WrapCase& c : cases)
    {
        EXPECT_EQ(ScriptWrapModeToCurveWrap(c.scriptValue), c.stored) << c.scriptValue;
        EXPECT_EQ(CurveWrapToScriptWrapMode(c.stored), c.readBack) << c.scriptValue;
    }
    EXPECT_EQ(CurveWrapToScriptWrapMode(17), 8);
    EXPECT_EQ(CurveWrapToScriptWrapMode(-3), 8);
}
} // namespace
