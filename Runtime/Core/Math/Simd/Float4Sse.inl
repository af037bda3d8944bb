// The SSE2 part shared by the x86-64 variants of float4; included inside their namespaces.

struct float4
{
    __m128 v;
};

inline float4 Load4(const float* p)
{
    return {_mm_loadu_ps(p)};
}
// Exactly 12 bytes are read; lane w is 0.
inline float4 Load3(const float* p)
{
    const __m128 xy = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(p));
    return {_mm_movelh_ps(xy, _mm_load_ss(p + 2))};
}
inline void Store4(float* p, float4 a)
{
    _mm_storeu_ps(p, a.v);
}
// Exactly 12 bytes are written.
inline void Store3(float* p, float4 a)
{
    _mm_storel_pi(reinterpret_cast<__m64*>(p), a.v);
    _mm_store_ss(p + 2, _mm_movehl_ps(a.v, a.v));
}
template <int Lane>
inline float4 Splat(float4 a)
{
    return {_mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(Lane, Lane, Lane, Lane))};
}
inline float4 Splat(float s)
{
    return {_mm_set1_ps(s)};
}
inline float4 Add(float4 a, float4 b)
{
    return {_mm_add_ps(a.v, b.v)};
}
inline float4 Mul(float4 a, float4 b)
{
    return {_mm_mul_ps(a.v, b.v)};
}
// Lanes x, y, z of xyz and lane w of w.
inline float4 WithW(float4 xyz, float4 w)
{
    const __m128 zw = _mm_shuffle_ps(xyz.v, w.v, _MM_SHUFFLE(3, 3, 2, 2));
    return {_mm_shuffle_ps(xyz.v, zw, _MM_SHUFFLE(2, 0, 1, 0))};
}
