#pragma once

class SharedLightData;
struct PassContext;

// The main light's constants of a forward base pass: "_WorldSpaceLightPos0" as the direction
// towards the light (w = 0) and "_LightColor0" as its final colour, with its light-type
// keyword; without a main light both are zero and no light keyword is on. Cookies, vertex
// lights and per-object occlusion are not part of it.
void SetupForwardBaseMainLight(const SharedLightData* mainLight, PassContext& context);
