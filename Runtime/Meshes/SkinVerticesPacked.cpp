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

using KernelFunction = void (*)(const SkinDeformJob&, const std::uint8_t*, std::uint8_t*);

KernelFunction Pick(int bones, int attributes)
{
    static const KernelFunction table[3][3] = {
        {&Kernel<1, 1>, &Kernel<1, 2>, &Kernel<1, 3>},
        {&Kernel<2, 1>, &Kernel<2, 2>, &Kernel<2, 3>},
        {&Kernel<4, 1>, &Kernel<4, 2>, &Kernel<4, 3>},
    };
    const int row = bones == 1 ? 0 : (bones == 2 ? 1 : (bones == 4 ? 2 : -1));
    return row < 0 ? nullptr : table[row][attributes - 1];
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
