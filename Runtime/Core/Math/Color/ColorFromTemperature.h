#pragma once

struct ColorRGBA;

// The colour of a black body at the given temperature in kelvin (alpha 1). Temperatures are
// taken within [1000, 40000].
ColorRGBA ColorFromTemperature(float kelvin);
