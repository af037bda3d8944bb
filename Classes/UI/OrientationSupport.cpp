#include "Classes/UI/OrientationSupport.h"

#include "Platform/iOS/OsVersion.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
constexpr double kPi = 3.14159265358979323846;

int Rotated(int orientation, int rotDeg)
{
    static constexpr int k90[] = {3, 4, 2, 1};
    static constexpr int kMinus90[] = {4, 3, 1, 2};
    static constexpr int k180[] = {2, 1, 4, 3};
    const int* table = rotDeg == 90 ? k90 : rotDeg == -90 ? kMinus90 : k180;
    return table[orientation - 1];
}
} // namespace

AffineTransform RotationTransform(double radians)
{
    AffineTransform t;
    t.a = std::cos(radians);
    t.b = std::sin(radians);
    t.c = -std::sin(radians);
    t.d = std::cos(radians);
    return t;
}

AffineTransform ConcatTransforms(const AffineTransform& t1, const AffineTransform& t2)
{
    AffineTransform r;
    r.a = t1.a * t2.a + t1.b * t2.c;
    r.b = t1.a * t2.b + t1.b * t2.d;
    r.c = t1.c * t2.a + t1.d * t2.c;
    r.d = t1.c * t2.b + t1.d * t2.d;
    r.tx = t1.tx * t2.a + t1.ty * t2.c + t2.tx;
    r.ty = t1.tx * t2.b + t1.ty * t2.d + t2.ty;
    return r;
}

AffineTransform InvertTransform(const AffineTransform& t)
{
    const double determinant = t.a * t.d - t.b * t.c;
    if (determinant == 0.0)
        return t;
    AffineTransform r;
    r.a = t.d / determinant;
    r.b = -t.b / determinant;
    r.c = -t.c / determinant;
    r.d = t.a / determinant;
    r.tx = (t.c * t.ty - t.d * t.tx) / determinant;
    r.ty = (t.b * t.tx - t.a * t.ty) / determinant;
    return r;
}

int SanitizeOrientation(std::int64_t orientation)
{
    return orientation > 4 || orientation < 0 ? 1 : int(orientation);
}

int ControllerOrientationOf(std::int64_t interfaceOrientation)
{
    return interfaceOrientation < 5 && interfaceOrientation >= 0 ? int(interfaceOrientation) : 1;
}

AffineTransform TransformForOrientation(int orientation)
{
    switch (orientation)
    {
    case 2:
        return RotationTransform(kPi);
    case 3:
        return RotationTransform(kPi / 2.0);
    case 4:
        return RotationTransform(-kPi / 2.0);
    default:
        return AffineTransform();
    }
}

AffineTransform TransformBetweenOrientations(int from, int to)
{
    return ConcatTransforms(InvertTransform(TransformForOrientation(from)),
                            TransformForOrientation(to));
}

int OrientationAfterTransform(int orientation, const AffineTransform& transform)
{
    const float angle = std::atan2(float(transform.b), float(transform.a));
    const int rotDeg = int(std::lround(double(angle) * 57.29577951308232));
    if (!(rotDeg == 0 || rotDeg == 90 || rotDeg == -90 || rotDeg == 180 || rotDeg == -180))
    {
        std::fprintf(stderr, "Assertion failed: %s\n",
                     "rotDeg == 0 || rotDeg == 90 || rotDeg == -90 || rotDeg == 180 || "
                     "rotDeg == -180");
        std::abort();
    }
    if (rotDeg == 0)
        return orientation;
    if (orientation < 1 || orientation > 4)
    {
        std::printf("rotation unhandled: %d\n", rotDeg);
        return orientation;
    }
    return Rotated(orientation, rotDeg == -180 ? 180 : rotDeg);
}

bool IsLandscapeOrientation(int orientation)
{
    return orientation == 3 || orientation == 4;
}

void ApplyOrientationTransform(std::int64_t controllerInterfaceOrientation, ViewGeometry& view,
                               int orientation)
{
    const AffineTransform t =
        GetOsVersionFlags().atLeast8
            ? TransformBetweenOrientations(ControllerOrientationOf(controllerInterfaceOrientation),
                                           orientation)
            : TransformForOrientation(orientation);
    const double w = view.width;
    const double h = view.height;
    const AffineTransform m = ConcatTransforms(InvertTransform(view.transform), t);
    view.transform = t;
    view.width = std::fabs(w * m.a + h * m.c);
    view.height = std::fabs(w * m.b + h * m.d);
}
