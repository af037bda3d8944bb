#pragma once

#include <vector>

// The spinning activity indicator as it stands in its first frame: twelve spokes around the
// centre, fading clockwise, blended over an RGBA image (top row first). Style 0 is the large
// white indicator (37 points across), 1 the white one and 2 the grey one (20 points);
// pixelsPerPoint scales the points to the image.
void DrawActivityIndicator(std::vector<unsigned char>& rgba, int width, int height, int style,
                           float pixelsPerPoint);
