#pragma once

class ImageView;

// The resampling paths of ImageView::BlitFrom. The images have pixels and differ in size.

// Point or bilinear scaling between two integer formats, in a working format chosen by mode.
void ScaleIntegerImage(const ImageView& source, const ImageView& destination, int mode);
// Bilinear scaling with a half or float format on either side.
void ScaleFloatImage(const ImageView& source, const ImageView& destination);
// Filtered resampling (any sizes; equal sizes crop).
void BlitFilteredImage(const ImageView& source, const ImageView& destination, bool sRGB);
