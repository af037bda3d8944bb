#pragma once

#include <cstdint>

// Interface orientations: 1 portrait, 2 portrait upside down, 3 landscape right, 4 landscape
// left, 0 unknown; the bit of an orientation in a mask is 1 << orientation.

// A 2D affine transform (a b; c d) with translation (tx, ty).
struct AffineTransform
{
    double a = 1.0;
    double b = 0.0;
    double c = 0.0;
    double d = 1.0;
    double tx = 0.0;
    double ty = 0.0;
};

AffineTransform RotationTransform(double radians);
AffineTransform ConcatTransforms(const AffineTransform& first, const AffineTransform& second);
AffineTransform InvertTransform(const AffineTransform& transform);

// Values above 4 become 1.
int SanitizeOrientation(std::int64_t orientation);
// A controller's orientation: values of 5 and above read as 1.
int ControllerOrientationOf(std::int64_t interfaceOrientation);
AffineTransform TransformForOrientation(int orientation);
AffineTransform TransformBetweenOrientations(int from, int to);
// The orientation that the rotation turns `orientation` into. A rotation that is not a
// multiple of 90 degrees stops the process.
int OrientationAfterTransform(int orientation, const AffineTransform& transform);
// Whether the orientation's window is wider than tall.
bool IsLandscapeOrientation(int orientation);

// A view that its controller's rotation does not manage: its transform and bounds size.
struct ViewGeometry
{
    AffineTransform transform;
    double width = 0.0;
    double height = 0.0;
};

// Gives the view the transform and bounds of the orientation, seen from a controller in
// `controllerInterfaceOrientation` (from 8.0; before it, from portrait).
void ApplyOrientationTransform(std::int64_t controllerInterfaceOrientation, ViewGeometry& view,
                               int orientation);
