#pragma once

#include <cstdint>

// How a curve continues before its first key and after its last key, as stored in the curve.
enum CurveWrap : int32_t
{
    kCurveWrapPingPong = 0, // time reflects back and forth over the key range
    kCurveWrapRepeat = 1,   // time wraps modulo the key range
    kCurveWrapClamp = 2,    // the first or last key's value holds
    // Evaluates like repeat (through the uncached path); kept apart so that the script value
    // 0 reads back as 0.
    kCurveWrapDefault = 3,
};

// The script API's wrap-mode numbers: 0 default, 1 and 3 clamp, 2 repeat, 4 ping-pong; any
// other number clamps.
CurveWrap ScriptWrapModeToCurveWrap(int32_t scriptWrapMode);

// The number that scripts read back: ping-pong 4, repeat 2, default 0, clamp (and any
// unknown stored value) 8.
int32_t CurveWrapToScriptWrapMode(int32_t curveWrap);
