#pragma once

// A gamma-space colour component in linear space: the sRGB curve up to 1, the 2.2 power above.
float GammaToLinearSpace(float value);
