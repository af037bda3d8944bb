// The kernels of the FMA set that use 256-bit AVX registers, each giving the same bits as its
// float4 body: the lanes run the same operations in the same order. Included by the FMA kernel
// set's translation unit only, inside its target region and after TransformKernelImpl.inl.

namespace simd
{
inline namespace VELTA_FLOAT4_NAMESPACE
{
namespace kernels
{
namespace avx
{
// Columns 2h and 2h + 1 of a * b, for the pair of b columns in bColumns.
inline __m256 CombineColumnPair(const __m256 (&a)[4], __m256 bColumns)
{
    __m256 r = _mm256_mul_ps(a[0], _mm256_permute_ps(bColumns, _MM_SHUFFLE(0, 0, 0, 0)));
    r = _mm256_fmadd_ps(a[1], _mm256_permute_ps(bColumns, _MM_SHUFFLE(1, 1, 1, 1)), r);
    r = _mm256_fmadd_ps(a[2], _mm256_permute_ps(bColumns, _MM_SHUFFLE(2, 2, 2, 2)), r);
    return _mm256_fmadd_ps(a[3], _mm256_permute_ps(bColumns, _MM_SHUFFLE(3, 3, 3, 3)), r);
}

// Two result columns per register; everything is loaded before the first store, so out may
// be a or b.
inline void MultiplyMatrices(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    const __m256 columns[4] = {
        _mm256_broadcast_ps(reinterpret_cast<const __m128*>(a.m_Data)),
        _mm256_broadcast_ps(reinterpret_cast<const __m128*>(a.m_Data + 4)),
        _mm256_broadcast_ps(reinterpret_cast<const __m128*>(a.m_Data + 8)),
        _mm256_broadcast_ps(reinterpret_cast<const __m128*>(a.m_Data + 12))};
    const __m256 b01 = _mm256_loadu_ps(b.m_Data);
    const __m256 b23 = _mm256_loadu_ps(b.m_Data + 8);
    const __m256 r01 = CombineColumnPair(columns, b01);
    const __m256 r23 = CombineColumnPair(columns, b23);
    _mm256_storeu_ps(out.m_Data, r01);
    _mm256_storeu_ps(out.m_Data + 8, r23);
}

inline void MultiplyMatrixArray(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out,
                                int count)
{
    for (int i = 0; i < count; ++i)
        MultiplyMatrices(a[i], b[i], out[i]);
}

inline void MultiplyMatrixArrayWithBase(const Matrix4x4f& base, const Matrix4x4f* a,
                                        const Matrix4x4f* b, Matrix4x4f* out, int count)
{
    for (int i = 0; i < count; ++i)
    {
        Matrix4x4f baseTimesA;
        MultiplyMatrices(base, a[i], baseTimesA);
        MultiplyMatrices(baseTimesA, b[i], out[i]);
    }
}

// Eight packed positions (96 bytes) as three registers, each holding in its low half the
// floats of vertices 0 to 3 and in its high half the same floats of vertices 4 to 7.
struct PositionBlock
{
    __m256 a, b, c;
};

// From the three 32-byte words of a block in memory order, (a | b), (c | a') and (b' | c'),
// where the primed halves belong to vertices 4 to 7, and back.
inline PositionBlock LoadBlock(const float* in)
{
    const __m256 first = _mm256_loadu_ps(in);
    const __m256 second = _mm256_loadu_ps(in + 8);
    const __m256 third = _mm256_loadu_ps(in + 16);
    return {_mm256_blend_ps(first, second, 0xF0), _mm256_permute2f128_ps(first, third, 0x21),
            _mm256_blend_ps(second, third, 0xF0)};
}

inline void StoreBlock(float* out, const PositionBlock& block)
{
    _mm256_storeu_ps(out, _mm256_permute2f128_ps(block.a, block.b, 0x20));
    _mm256_storeu_ps(out + 8, _mm256_blend_ps(block.c, block.a, 0xF0));
    _mm256_storeu_ps(out + 16, _mm256_permute2f128_ps(block.b, block.c, 0x31));
}

// Per half: a = (x0 y0 z0 x1), b = (y1 z1 x2 y2), c = (z2 x3 y3 z3) and back from
// x = (x0 x1 x2 x3), y, z, with two-source shuffles of pairs of lanes.
inline void BlockToComponents(const PositionBlock& block, __m256& x, __m256& y, __m256& z)
{
    // (y0 z0 y1 z1) and (x2 y2 x3 y3)
    const __m256 yz01 = _mm256_shuffle_ps(block.a, block.b, _MM_SHUFFLE(1, 0, 2, 1));
    const __m256 xy23 = _mm256_shuffle_ps(block.b, block.c, _MM_SHUFFLE(2, 1, 3, 2));
    x = _mm256_shuffle_ps(block.a, xy23, _MM_SHUFFLE(2, 0, 3, 0));
    y = _mm256_shuffle_ps(yz01, xy23, _MM_SHUFFLE(3, 1, 2, 0));
    z = _mm256_shuffle_ps(yz01, block.c, _MM_SHUFFLE(3, 0, 3, 1));
}

inline PositionBlock ComponentsToBlock(__m256 x, __m256 y, __m256 z)
{
    // (x0 x2 y0 y2), (z0 z2 x1 x3), (y1 y3 z1 z3)
    const __m256 xy = _mm256_shuffle_ps(x, y, _MM_SHUFFLE(2, 0, 2, 0));
    const __m256 zx = _mm256_shuffle_ps(z, x, _MM_SHUFFLE(3, 1, 2, 0));
    const __m256 yz = _mm256_shuffle_ps(y, z, _MM_SHUFFLE(3, 1, 3, 1));
    return {_mm256_shuffle_ps(xy, zx, _MM_SHUFFLE(2, 0, 2, 0)),
            _mm256_shuffle_ps(yz, xy, _MM_SHUFFLE(3, 1, 2, 0)),
            _mm256_shuffle_ps(zx, yz, _MM_SHUFFLE(3, 1, 3, 1))};
}

// One row of TransformPointFirstFused for eight vertices: m(row, 3) + m(row, 0) * x fused,
// then + m(row, 1) * y and + m(row, 2) * z unfused.
struct MatrixRow
{
    __m256 m0, m1, m2, m3;
};

inline MatrixRow LoadRow(const Matrix4x4f& m, int row)
{
    return {_mm256_set1_ps(m.m_Data[row]), _mm256_set1_ps(m.m_Data[row + 4]),
            _mm256_set1_ps(m.m_Data[row + 8]), _mm256_set1_ps(m.m_Data[row + 12])};
}

inline __m256 TransformRow(const MatrixRow& r, __m256 x, __m256 y, __m256 z)
{
    const __m256 sum = _mm256_add_ps(_mm256_fmadd_ps(r.m0, x, r.m3), _mm256_mul_ps(r.m1, y));
    return _mm256_add_ps(sum, _mm256_mul_ps(r.m2, z));
}

// The source is prefetched 4 KiB ahead: left to the hardware prefetcher, a stream from the
// outer caches or memory arrives too late for this loop. Prefetches never fault, also beyond
// the end.
constexpr std::ptrdiff_t kPrefetchFloats = 1024;

// Transforms the whole blocks of eight of count packed positions; returns how many positions
// it did.
inline std::ptrdiff_t TransformPackedPositionBlocks(const Matrix4x4f& matrix, const float* in,
                                                    float* out, std::ptrdiff_t count)
{
    const MatrixRow rows[3] = {LoadRow(matrix, 0), LoadRow(matrix, 1), LoadRow(matrix, 2)};
    const std::ptrdiff_t blocks = count / 8;
    for (std::ptrdiff_t i = 0; i < blocks; ++i, in += 24, out += 24)
    {
        _mm_prefetch(reinterpret_cast<const char*>(in + kPrefetchFloats), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(in + kPrefetchFloats + 16), _MM_HINT_T0);
        __m256 x, y, z;
        BlockToComponents(LoadBlock(in), x, y, z);
        const PositionBlock result =
            ComponentsToBlock(TransformRow(rows[0], x, y, z), TransformRow(rows[1], x, y, z),
                              TransformRow(rows[2], x, y, z));
        StoreBlock(out, result);
    }
    return blocks * 8;
}

// The positions-only kernel without extra words: tightly packed sources go eight at a time,
// the rest (and other strides) through the float4 body.
void TransformPositions(const void* source, const void* sourceEnd, const void* extraSource,
                        const Matrix4x4f& matrix, void* destination, int sourceStride,
                        const void* tangentSource)
{
    const char* begin = static_cast<const char*>(source);
    const char* end = static_cast<const char*>(sourceEnd);
    if (sourceStride == 12 && end > begin)
    {
        const std::ptrdiff_t done = TransformPackedPositionBlocks(
            matrix, FloatsAt(begin), static_cast<float*>(destination), (end - begin) / 12);
        begin += done * 12;
        destination = static_cast<char*>(destination) + done * 12;
    }
    TransformVertices<kTransformPosition, 0>(begin, end, extraSource, matrix, destination,
                                             sourceStride, tangentSource);
}

constexpr SimdKernelSet MakeSimdKernelSet()
{
    SimdKernelSet set = kernels::MakeSimdKernelSet();
    set.multiplyMatrices = &MultiplyMatrices;
    set.multiplyMatrixArray = &MultiplyMatrixArray;
    set.multiplyMatrixArrayWithBase = &MultiplyMatrixArrayWithBase;
    set.vertexKernels.entries[TransformVertexKernelTable::IndexOf(kTransformPosition, 0)] =
        &TransformPositions;
    return set;
}
} // namespace avx
} // namespace kernels
} // namespace VELTA_FLOAT4_NAMESPACE
} // namespace simd
