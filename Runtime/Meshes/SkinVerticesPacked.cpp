#include "Runtime/Meshes/SkinVerticesPacked.h"

#include "Runtime/Meshes/BoneInfluence.h"
#include "Runtime/Meshes/SkinDeformJob.h"

#include <cstdint>
#include <cstring>
#include <immintrin.h>

namespace
{
// A blended matrix as its four columns.
struct Columns
{
    __m128 c0, c1, c2, c3;
};

inline void AddWeighted(Columns& m, const Matrix4x4f& bone, float weight)
{
    const __m128 w = _mm_set1_ps(weight);
    const float* p = bone.m_Data;
    m.c0 = _mm_add_ps(m.c0, _mm_mul_ps(_mm_load_ps(p), w));
    m.c1 = _mm_add_ps(m.c1, _mm_mul_ps(_mm_load_ps(p + 4), w));
    m.c2 = _mm_add_ps(m.c2, _mm_mul_ps(_mm_load_ps(p + 8), w));
    m.c3 = _mm_add_ps(m.c3, _mm_mul_ps(_mm_load_ps(p + 12), w));
}

inline Columns Load(const Matrix4x4f& bone)
{
    const float* p = bone.m_Data;
    return {_mm_load_ps(p), _mm_load_ps(p + 4), _mm_load_ps(p + 8), _mm_load_ps(p + 12)};
}

inline Columns Zero()
{
    const __m128 z = _mm_setzero_ps();
    return {z, z, z, z};
}

inline __m128 Rotate(const Columns& m, const float* v)
{
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(m.c0, _mm_set1_ps(v[0])),
                                 _mm_mul_ps(m.c1, _mm_set1_ps(v[1]))),
                      _mm_mul_ps(m.c2, _mm_set1_ps(v[2])));
}

inline void Store3(float* out, __m128 v)
{
    alignas(16) float r[4];
    _mm_store_ps(r, v);
    std::memcpy(out, r, 12);
}

template <int Bones>
inline Columns Blend(const SkinDeformJob& job, std::uint32_t vertex)
{
    const Matrix4x4f* matrices = job.boneMatrices;
    const std::uint32_t count = std::uint32_t(job.boneCount);
    if constexpr (Bones == 1)
    {
        const std::uint32_t index = static_cast<const std::uint32_t*>(job.influences)[vertex];
        if (index < count)
            return Load(matrices[index]);
        return {_mm_setr_ps(1, 0, 0, 0), _mm_setr_ps(0, 1, 0, 0), _mm_setr_ps(0, 0, 1, 0),
                _mm_setr_ps(0, 0, 0, 1)};
    }
    else if constexpr (Bones == 2)
    {
        const BoneInfluence2& b = static_cast<const BoneInfluence2*>(job.influences)[vertex];
        Columns m = Zero();
        for (int k = 0; k < 2; ++k)
            if (std::uint32_t(b.boneIndex[k]) < count)
                AddWeighted(m, matrices[b.boneIndex[k]], b.weight[k]);
        return m;
    }
    else
    {
        const BoneInfluence& b = static_cast<const BoneInfluence*>(job.influences)[vertex];
        Columns m = Zero();
        for (int k = 0; k < 4; ++k)
            if (std::uint32_t(b.boneIndex[k]) < count)
                AddWeighted(m, matrices[b.boneIndex[k]], b.weight[k]);
        return m;
    }
}

// Attributes: 1 position, 2 position and normal, 3 position, normal and tangent.
template <int Bones, int Attributes>
void Kernel(const SkinDeformJob& job, const std::uint8_t* source, std::uint8_t* destination)
{
    constexpr std::uint32_t stride = Attributes == 1 ? 12 : (Attributes == 2 ? 24 : 40);
    for (std::uint32_t v = 0; v < job.vertexCount; ++v)
    {
        const float* in = reinterpret_cast<const float*>(source + std::size_t(v) * stride);
        float* out = reinterpret_cast<float*>(destination + std::size_t(v) * stride);
        alignas(16) float vertex[10];
        std::memcpy(vertex, in, stride);
        const Columns m = Blend<Bones>(job, v);
        Store3(out, _mm_add_ps(Rotate(m, vertex), m.c3));
        if constexpr (Attributes >= 2)
            Store3(out + 3, Rotate(m, vertex + 3));
        if constexpr (Attributes == 3)
        {
            Store3(out + 6, Rotate(m, vertex + 6));
            out[9] = vertex[9];
        }
    }
}


#if defined(__x86_64__)
// The same kernels with 256-bit lanes and fused multiply-adds, for processors that have them:
// a blended matrix is two registers (columns 0|1 and 2|3), so each bone costs two fused
// multiply-adds and each transform one multiply, one fused multiply-add and a fold of the halves.
#define VELTA_AVX_FMA __attribute__((target("avx2,fma")))

struct Columns8
{
    __m256 low, high;
};

VELTA_AVX_FMA inline void AddWeighted8(Columns8& m, const Matrix4x4f& bone, float weight)
{
    const __m256 w = _mm256_set1_ps(weight);
    m.low = _mm256_fmadd_ps(_mm256_loadu_ps(bone.m_Data), w, m.low);
    m.high = _mm256_fmadd_ps(_mm256_loadu_ps(bone.m_Data + 8), w, m.high);
}

template <int Bones>
VELTA_AVX_FMA inline Columns8 Blend8(const SkinDeformJob& job, std::uint32_t vertex)
{
    const Matrix4x4f* matrices = job.boneMatrices;
    const std::uint32_t count = std::uint32_t(job.boneCount);
    Columns8 m{_mm256_setzero_ps(), _mm256_setzero_ps()};
    if constexpr (Bones == 1)
    {
        const std::uint32_t index = static_cast<const std::uint32_t*>(job.influences)[vertex];
        if (index < count)
            return {_mm256_loadu_ps(matrices[index].m_Data), _mm256_loadu_ps(matrices[index].m_Data + 8)};
        return {_mm256_setr_ps(1, 0, 0, 0, 0, 1, 0, 0), _mm256_setr_ps(0, 0, 1, 0, 0, 0, 0, 1)};
    }
    else if constexpr (Bones == 2)
    {
        const BoneInfluence2& b = static_cast<const BoneInfluence2*>(job.influences)[vertex];
        for (int k = 0; k < 2; ++k)
            if (std::uint32_t(b.boneIndex[k]) < count)
                AddWeighted8(m, matrices[b.boneIndex[k]], b.weight[k]);
    }
    else
    {
        const BoneInfluence& b = static_cast<const BoneInfluence*>(job.influences)[vertex];
        for (int k = 0; k < 4; ++k)
            if (std::uint32_t(b.boneIndex[k]) < count)
                AddWeighted8(m, matrices[b.boneIndex[k]], b.weight[k]);
    }
    return m;
}

// m x (v.x, v.y, v.z, last): columns 0|1 times x|y plus columns 2|3 times z|last, halves added.
VELTA_AVX_FMA inline __m128 Apply8(const Columns8& m, __m128 v, float last)
{
    const __m256 wide = _mm256_castps128_ps256(v);
    const __m256 xy = _mm256_permutevar8x32_ps(wide, _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1));
    const __m256 zz = _mm256_permutevar8x32_ps(wide, _mm256_setr_epi32(2, 2, 2, 2, 2, 2, 2, 2));
    const __m256 zl = _mm256_blend_ps(zz, _mm256_set1_ps(last), 0xF0);
    const __m256 r = _mm256_fmadd_ps(m.low, xy, _mm256_mul_ps(m.high, zl));
    return _mm_add_ps(_mm256_castps256_ps128(r), _mm256_extractf128_ps(r, 1));
}

VELTA_AVX_FMA inline void Store3Avx(float* out, __m128 v)
{
    alignas(16) float r[4];
    _mm_store_ps(r, v);
    std::memcpy(out, r, 12);
}

template <int Bones, int Attributes>
VELTA_AVX_FMA void SkinOneAvx(const SkinDeformJob& job, std::uint32_t v, const float* in, float* out)
{
    const Columns8 m = Blend8<Bones>(job, v);
    Store3Avx(out, Apply8(m, _mm_loadu_ps(in), 1.0f));
    if constexpr (Attributes >= 2)
        Store3Avx(out + 3, Apply8(m, _mm_loadu_ps(in + 3), 0.0f));
    if constexpr (Attributes == 3)
    {
        Store3Avx(out + 6, Apply8(m, _mm_loadu_ps(in + 6), 0.0f));
        out[9] = in[9];
    }
}

// Whole 16-byte loads reach past the last vertex's own bytes, so that vertex is skinned from a
// padded copy.
template <int Bones, int Attributes>
VELTA_AVX_FMA void KernelAvx(const SkinDeformJob& job, const std::uint8_t* source, std::uint8_t* destination)
{
    constexpr std::uint32_t stride = Attributes == 1 ? 12 : (Attributes == 2 ? 24 : 40);
    const std::uint32_t count = job.vertexCount;
    for (std::uint32_t v = 0; v + 1 < count; ++v)
        SkinOneAvx<Bones, Attributes>(job, v, reinterpret_cast<const float*>(source + std::size_t(v) * stride),
                                      reinterpret_cast<float*>(destination + std::size_t(v) * stride));
    if (count == 0)
        return;
    alignas(16) float in[12] = {};
    alignas(16) float out[12] = {};
    std::memcpy(in, source + std::size_t(count - 1) * stride, stride);
    SkinOneAvx<Bones, Attributes>(job, count - 1, in, out);
    std::memcpy(destination + std::size_t(count - 1) * stride, out, stride);
}

bool HasAvxFma()
{
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return has;
}
#endif

using KernelFunction = void (*)(const SkinDeformJob&, const std::uint8_t*, std::uint8_t*);

KernelFunction Pick(int bones, int attributes)
{
    static const KernelFunction table[3][3] = {
        {&Kernel<1, 1>, &Kernel<1, 2>, &Kernel<1, 3>},
        {&Kernel<2, 1>, &Kernel<2, 2>, &Kernel<2, 3>},
        {&Kernel<4, 1>, &Kernel<4, 2>, &Kernel<4, 3>},
    };
    const int row = bones == 1 ? 0 : (bones == 2 ? 1 : (bones == 4 ? 2 : -1));
    if (row < 0)
        return nullptr;
#if defined(__x86_64__)
    static const KernelFunction wide[3][3] = {
        {&KernelAvx<1, 1>, &KernelAvx<1, 2>, &KernelAvx<1, 3>},
        {&KernelAvx<2, 1>, &KernelAvx<2, 2>, &KernelAvx<2, 3>},
        {&KernelAvx<4, 1>, &KernelAvx<4, 2>, &KernelAvx<4, 3>},
    };
    if (HasAvxFma())
        return wide[row][attributes - 1];
#endif
    return table[row][attributes - 1];
}
} // namespace

bool SkinVerticesPacked(const SkinDeformJob& job, const unsigned char* source)
{
    if (job.boneMatrices == nullptr || job.influences == nullptr || job.destination == nullptr)
        return false;
    const bool normals = job.hasNormals != 0;
    const bool tangents = job.hasTangents != 0;
    if (tangents && !normals)
        return false;
    const int attributes = tangents ? 3 : (normals ? 2 : 1);
    const std::uint32_t stride = attributes == 1 ? 12u : (attributes == 2 ? 24u : 40u);
    if (job.sourceStride != stride || job.destinationStride != stride)
        return false;
    if (normals && job.normalOffset != 12)
        return false;
    if (tangents && job.tangentOffset != 24)
        return false;
    const KernelFunction kernel = Pick(job.bonesPerVertex, attributes);
    if (kernel == nullptr)
        return false;
    kernel(job, source, job.destination);
    return true;
}
