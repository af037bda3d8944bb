#pragma once

#include "Runtime/Objects/TypeRecord.h"

// The pseudo-types that serve only as parameter types of engine messages; they are registered
// first, have no base and no factory, and are indexed after every class.
struct MessageParameterTypes
{
    static TypeRecord Int;
    static TypeRecord Bool;
    static TypeRecord Float;
    static TypeRecord QuenixObject;
    static TypeRecord Collision;
    static TypeRecord Vector3f;
    static TypeRecord RootMotionData;
    static TypeRecord Collision2D;
    static TypeRecord AudioMixerLiveUpdateFloat;
    static TypeRecord AudioMixerLiveUpdateBool;
    static TypeRecord Polygon2D;
    static TypeRecord Void;
    static TypeRecord SpriteTilingProperty;

    static void RegisterAll();
};
