// The kernel bodies, written once over float4. Each kernel-set translation unit includes this
// file once, after Float4.h has defined the float4 variant it compiles for; the bodies land in
// that variant's namespace. The translation unit must include Matrix4x4.h, SimdKernelSet.h,
// <cstring> and <utility> first.

namespace simd
{
inline namespace VELTA_FLOAT4_NAMESPACE
{
namespace kernels
{
struct MatrixColumns
{
    float4 c0, c1, c2, c3;
};

inline MatrixColumns LoadColumns(const Matrix4x4f& m)
{
    return {Load4(m.m_Data), Load4(m.m_Data + 4), Load4(m.m_Data + 8), Load4(m.m_Data + 12)};
}

// ((c0 * b.x + c1 * b.y) + c2 * b.z) + c3 * b.w, each addition fused.
inline float4 CombineColumns(const MatrixColumns& a, float4 b)
{
    float4 r = Mul(a.c0, Splat<0>(b));
    r = MulAdd(a.c1, Splat<1>(b), r);
    r = MulAdd(a.c2, Splat<2>(b), r);
    return MulAdd(a.c3, Splat<3>(b), r);
}

inline void MultiplyMatrices(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    const MatrixColumns columns = LoadColumns(a);
    const float4 r0 = CombineColumns(columns, Load4(b.m_Data));
    const float4 r1 = CombineColumns(columns, Load4(b.m_Data + 4));
    const float4 r2 = CombineColumns(columns, Load4(b.m_Data + 8));
    const float4 r3 = CombineColumns(columns, Load4(b.m_Data + 12));
    Store4(out.m_Data, r0);
    Store4(out.m_Data + 4, r1);
    Store4(out.m_Data + 8, r2);
    Store4(out.m_Data + 12, r3);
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

// c3 + c0 * p.x fused, then + c1 * p.y and + c2 * p.z unfused.
inline float4 TransformPointFirstFused(const MatrixColumns& m, float4 p)
{
    float4 r = MulAdd(m.c0, Splat<0>(p), m.c3);
    r = Add(r, Mul(m.c1, Splat<1>(p)));
    return Add(r, Mul(m.c2, Splat<2>(p)));
}

// ((c3 + c0 * p.x) + c1 * p.y) + c2 * p.z, each step fused.
inline float4 TransformPointFused(const MatrixColumns& m, float4 p)
{
    float4 r = MulAdd(m.c0, Splat<0>(p), m.c3);
    r = MulAdd(m.c1, Splat<1>(p), r);
    return MulAdd(m.c2, Splat<2>(p), r);
}

// (c0 * v.x + c1 * v.y) + c2 * v.z, the second and third steps fused.
inline float4 TransformDirection(const MatrixColumns& m, float4 v)
{
    float4 r = Mul(m.c0, Splat<0>(v));
    r = MulAdd(m.c1, Splat<1>(v), r);
    return MulAdd(m.c2, Splat<2>(v), r);
}

inline const float* FloatsAt(const char* p)
{
    return reinterpret_cast<const float*>(p);
}
inline float* FloatsAt(char* p)
{
    return reinterpret_cast<float*>(p);
}

// 16-byte loads and stores spill into the next field or vertex, which is read or rewritten
// afterwards; on the last vertex the trailing 12-byte fields are read and written exactly.
inline float4 LoadField3(const char* p, bool exact)
{
    return exact ? Load3(FloatsAt(p)) : Load4(FloatsAt(p));
}
inline void StoreField3(char* p, float4 v, bool exact)
{
    if (exact)
        Store3(FloatsAt(p), v);
    else
        Store4(FloatsAt(p), v);
}

template <int Group, int ExtraWords>
struct VertexLayout
{
    static constexpr bool kHasNormal = Group >= 1;
    static constexpr bool kHasTangent = Group == 2;
    static constexpr int kExtraBytes = 4 * ExtraWords;
    static constexpr int kExtraOffset = kHasNormal ? 24 : 12;
    static constexpr int kTangentOffset = kExtraOffset + kExtraBytes;
    static constexpr int kSize = kTangentOffset + (kHasTangent ? 16 : 0);
};

template <int Group, int ExtraWords, bool Last>
inline void TransformOneVertex(const MatrixColumns& m, const char* source, const char* extra,
                               const char* tangent, char* destination)
{
    using Layout = VertexLayout<Group, ExtraWords>;
    const float4 p = LoadField3(source, Last);
    const float4 position = Group == 0 ? TransformPointFirstFused(m, p) : TransformPointFused(m, p);
    StoreField3(destination, position, Last && Layout::kSize == 12);
    if constexpr (Layout::kHasNormal)
    {
        const float4 normal = TransformDirection(m, LoadField3(source + 12, Last));
        StoreField3(destination + 12, normal, Last && Layout::kSize == 24);
    }
    if constexpr (ExtraWords > 0)
        std::memcpy(destination + Layout::kExtraOffset, extra, Layout::kExtraBytes);
    if constexpr (Layout::kHasTangent)
    {
        const float4 t = Load4(FloatsAt(tangent));
        Store4(FloatsAt(destination + Layout::kTangentOffset), WithW(TransformDirection(m, t), t));
    }
}

template <int Group, int ExtraWords>
void TransformVertices(const void* source, const void* sourceEnd, const void* extraSource,
                       const Matrix4x4f& matrix, void* destination, int sourceStride,
                       const void* tangentSource)
{
    using Layout = VertexLayout<Group, ExtraWords>;
    const char* begin = static_cast<const char*>(source);
    const char* end = static_cast<const char*>(sourceEnd);
    if (sourceStride <= 0 || end <= begin)
        return;
    const std::ptrdiff_t count = (end - begin) / sourceStride;
    if (count == 0)
        return;

    const MatrixColumns m = LoadColumns(matrix);
    const char* extra = static_cast<const char*>(extraSource);
    const char* tangent = static_cast<const char*>(tangentSource);
    char* out = static_cast<char*>(destination);
    // Unused streams may be null, so their addresses are formed only when the layout reads them.
    auto extraAt = [extra](std::ptrdiff_t offset)
    { return ExtraWords > 0 ? extra + offset : nullptr; };
    auto tangentAt = [tangent](std::ptrdiff_t offset)
    { return Layout::kHasTangent ? tangent + offset : nullptr; };

    std::ptrdiff_t offset = 0;
    for (std::ptrdiff_t i = 0; i + 1 < count; ++i, offset += sourceStride)
        TransformOneVertex<Group, ExtraWords, false>(m, begin + offset, extraAt(offset),
                                                     tangentAt(offset), out + i * Layout::kSize);
    TransformOneVertex<Group, ExtraWords, true>(
        m, begin + offset, extraAt(offset), tangentAt(offset), out + (count - 1) * Layout::kSize);
}

template <int... Index>
constexpr TransformVertexKernelTable MakeVertexKernelTable(std::integer_sequence<int, Index...>)
{
    return {{&TransformVertices<Index / 6, Index % 6>...}};
}

constexpr int kSpriteSourceSize = 20;

template <int Channels>
void TransformSprites(const void* source, const void* sourceEnd, const Matrix4x4f& matrix,
                      void* destination, std::uint32_t colour)
{
    constexpr bool hasNormal = Channels >= kSpritePositionNormal;
    constexpr bool hasTangent = Channels == kSpritePositionNormalTangent;
    constexpr int colourOffset = hasNormal ? 24 : 12;
    constexpr int size = colourOffset + 12 + (hasTangent ? 16 : 0);

    const char* begin = static_cast<const char*>(source);
    const char* end = static_cast<const char*>(sourceEnd);
    if (end <= begin)
        return;
    const std::ptrdiff_t count = (end - begin) / kSpriteSourceSize;

    const MatrixColumns m = LoadColumns(matrix);
    const float normal[3] = {-matrix.m_Data[8], -matrix.m_Data[9], -matrix.m_Data[10]};
    const float tangent[4] = {matrix.m_Data[0], matrix.m_Data[1], matrix.m_Data[2], -1.0f};
    char* out = static_cast<char*>(destination);
    for (std::ptrdiff_t i = 0; i < count; ++i, out += size)
    {
        // The position's 16-byte load and store stay inside the vertex: the texture
        // coordinates follow in the source, and the next field is written afterwards.
        const char* in = begin + i * kSpriteSourceSize;
        Store4(FloatsAt(out), TransformPointFirstFused(m, Load4(FloatsAt(in))));
        if constexpr (hasNormal)
            std::memcpy(out + 12, normal, sizeof(normal));
        std::memcpy(out + colourOffset, &colour, 4);
        std::memcpy(out + colourOffset + 4, in + 12, 8);
        if constexpr (hasTangent)
            std::memcpy(out + colourOffset + 12, tangent, sizeof(tangent));
    }
}

template <int Bones>
struct InfluenceRecord;

template <>
struct InfluenceRecord<1>
{
    std::int32_t index[1];
};

template <>
struct InfluenceRecord<2>
{
    float weight[2];
    std::int32_t index[2];
};

template <>
struct InfluenceRecord<4>
{
    float weight[4];
    std::int32_t index[4];
};

// The weighted sum of the record's bone matrices, added in index order (unfused).
template <int Bones>
inline MatrixColumns BlendBones(const Matrix4x4f* bones, const char* record)
{
    InfluenceRecord<Bones> influence;
    std::memcpy(&influence, record, sizeof(influence));
    if constexpr (Bones == 1)
    {
        return LoadColumns(bones[influence.index[0]]);
    }
    else
    {
        MatrixColumns sum = LoadColumns(bones[influence.index[0]]);
        const float4 w0 = Splat(influence.weight[0]);
        sum = {Mul(sum.c0, w0), Mul(sum.c1, w0), Mul(sum.c2, w0), Mul(sum.c3, w0)};
        for (int b = 1; b < Bones; ++b)
        {
            const MatrixColumns bone = LoadColumns(bones[influence.index[b]]);
            const float4 w = Splat(influence.weight[b]);
            sum = {Add(sum.c0, Mul(bone.c0, w)), Add(sum.c1, Mul(bone.c1, w)),
                   Add(sum.c2, Mul(bone.c2, w)), Add(sum.c3, Mul(bone.c3, w))};
        }
        return sum;
    }
}

// ((S0 * p.x + S1 * p.y) + S2 * p.z) + S3, the second and third steps fused.
inline float4 SkinPoint(const MatrixColumns& s, float4 p)
{
    return Add(TransformDirection(s, p), s.c3);
}

template <int Channels>
struct SkinLayout
{
    static constexpr bool kHasNormal = Channels != kSkinPosition;
    static constexpr bool kHasTangent = Channels == kSkinPositionNormalTangent;
    static constexpr int kSize = 12 + (kHasNormal ? 12 : 0) + (kHasTangent ? 16 : 0);
};

template <int Bones, int Channels, bool Last>
inline void SkinOneVertex(const Matrix4x4f* bones, const char* in, const char* record, char* out)
{
    using Layout = SkinLayout<Channels>;
    const MatrixColumns s = BlendBones<Bones>(bones, record);
    const bool positionLast = Last && !Layout::kHasNormal;
    StoreField3(out, SkinPoint(s, LoadField3(in, positionLast)), positionLast);
    if constexpr (Layout::kHasNormal)
    {
        const bool normalLast = Last && !Layout::kHasTangent;
        StoreField3(out + 12, TransformDirection(s, LoadField3(in + 12, normalLast)), normalLast);
    }
    if constexpr (Layout::kHasTangent)
    {
        const float4 t = Load4(FloatsAt(in + 24));
        Store4(FloatsAt(out + 24), WithW(TransformDirection(s, t), t));
    }
}

template <int Bones, int Channels>
void SkinVertexStream(const Matrix4x4f* bones, const void* source, const void* sourceEnd,
                      const void* influences, void* destination)
{
    constexpr int size = SkinLayout<Channels>::kSize;
    constexpr int recordSize = sizeof(InfluenceRecord<Bones>);
    const char* begin = static_cast<const char*>(source);
    const char* end = static_cast<const char*>(sourceEnd);
    if (end <= begin)
        return;
    const std::ptrdiff_t count = (end - begin) / size;
    if (count == 0)
        return;
    const char* records = static_cast<const char*>(influences);
    char* out = static_cast<char*>(destination);
    for (std::ptrdiff_t i = 0; i + 1 < count; ++i)
        SkinOneVertex<Bones, Channels, false>(bones, begin + i * size, records + i * recordSize,
                                              out + i * size);
    const std::ptrdiff_t last = count - 1;
    SkinOneVertex<Bones, Channels, true>(bones, begin + last * size, records + last * recordSize,
                                         out + last * size);
}

template <int Bones>
constexpr void FillSkinKernels(SkinVertexKernel (&row)[kSkinChannelsCount])
{
    row[kSkinPositionNormal] = &SkinVertexStream<Bones, kSkinPositionNormal>;
    row[kSkinPosition] = &SkinVertexStream<Bones, kSkinPosition>;
    row[kSkinPositionNormalTangent] = &SkinVertexStream<Bones, kSkinPositionNormalTangent>;
}

constexpr SimdKernelSet MakeSimdKernelSet()
{
    SimdKernelSet set{};
    set.multiplyMatrices = &MultiplyMatrices;
    set.multiplyMatrixArray = &MultiplyMatrixArray;
    set.multiplyMatrixArrayWithBase = &MultiplyMatrixArrayWithBase;
    set.vertexKernels = MakeVertexKernelTable(
        std::make_integer_sequence<int, TransformVertexKernelTable::kEntryCount>());
    set.spriteKernels[kSpritePosition] = &TransformSprites<kSpritePosition>;
    set.spriteKernels[kSpritePositionNormal] = &TransformSprites<kSpritePositionNormal>;
    set.spriteKernels[kSpritePositionNormalTangent] =
        &TransformSprites<kSpritePositionNormalTangent>;
    FillSkinKernels<1>(set.skinKernels[0]);
    FillSkinKernels<2>(set.skinKernels[1]);
    FillSkinKernels<4>(set.skinKernels[2]);
    return set;
}
} // namespace kernels
} // namespace VELTA_FLOAT4_NAMESPACE
} // namespace simd
