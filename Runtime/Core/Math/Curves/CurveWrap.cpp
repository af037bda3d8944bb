#include "Runtime/Core/Math/Curves/CurveWrap.h"

CurveWrap ScriptWrapModeToCurveWrap(int32_t scriptWrapMode)
{
    switch (scriptWrapMode)
    {
    case 0:
        return kCurveWrapDefault;
    case 2:
        return kCurveWrapRepeat;
    case 4:
        return kCurveWrapPingPong;
    default:
        return kCurveWrapClamp;
    }
}

int32_t CurveWrapToScriptWrapMode(int32_t curveWrap)
{
    switch (curveWrap)
    {
    case kCurveWrapPingPong:
        return 4;
    case kCurveWrapRepeat:
        return 2;
    case kCurveWrapDefault:
        return 0;
    default:
        return 8;
    }
}
