#include "Runtime/Serialization/AnimationCurveSerializeTraits.h"

#include "Runtime/Core/Math/Curves/CurveWrap.h"

std::int32_t StoredPreInfinity(const AnimationCurve& curve)
{
    return ScriptWrapModeToCurveWrap(curve.GetPreWrapMode());
}

std::int32_t StoredPostInfinity(const AnimationCurve& curve)
{
    return ScriptWrapModeToCurveWrap(curve.GetPostWrapMode());
}

void SetStoredPreInfinity(AnimationCurve& curve, std::int32_t storedWrap)
{
    curve.SetPreWrapMode(CurveWrapToScriptWrapMode(storedWrap));
}

void SetStoredPostInfinity(AnimationCurve& curve, std::int32_t storedWrap)
{
    curve.SetPostWrapMode(CurveWrapToScriptWrapMode(storedWrap));
}
