#pragma once

struct ColorRGBA;
struct Vector3f;
struct Vector4f;

// Third-order real spherical harmonics of red, green and blue light: 27 coefficients, channel
// major (red 0..8, green 0..8, blue 0..8). Within a channel, coefficient 0 is the constant
// band, 1..3 the linear band and 4..8 the quadratic band.
struct SphericalHarmonicsL2
{
    static constexpr int kCoefficientsPerChannel = 9;
    static constexpr int kCoefficientCount = 27;
    static constexpr int kShaderConstantCount = 7;

    float sh[kCoefficientCount] = {};

    float& Coefficient(int channel, int k) { return sh[channel * kCoefficientsPerChannel + k]; }
    float Coefficient(int channel, int k) const
    {
        return sh[channel * kCoefficientsPerChannel + k];
    }

    void Clear();
    void Add(const SphericalHarmonicsL2& other);
    void AddWeighted(const SphericalHarmonicsL2& other, float weight);

    // Adds a uniform ambient colour (r, g, b) to the constant band.
    void AddAmbient(const Vector3f& color);

    // Adds a directional light; the direction is used as given, not normalised.
    void AddDirectionalLight(const Vector3f& direction, const ColorRGBA& color);

    // The seven vectors that shaders read: per channel (c3, c1, c2, c0 - c6) for red, green and
    // blue, then (c4, c5, 3 c6, c7) per channel, then (red c8, green c8, blue c8, 1).
    void GetShaderConstants(Vector4f out[kShaderConstantCount]) const;
};
