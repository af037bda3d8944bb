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

// The source fields of one vertex, loaded.
struct VertexInput
{
    float4 position, normal, tangent;
};

template <int Group, int ExtraWords, bool Last>
inline VertexInput LoadVertex(const char* source, const char* tangent)
{
    using Layout = VertexLayout<Group, ExtraWords>;
    VertexInput in{};
    in.position = LoadField3(source, Last);
    if constexpr (Layout::kHasNormal)
        in.normal = LoadField3(source + 12, Last);
    if constexpr (Layout::kHasTangent)
        in.tangent = Load4(FloatsAt(tangent));
    return in;
}

template <int Group, int ExtraWords, bool Last>
inline void StoreVertex(const MatrixColumns& m, const VertexInput& in, const char* extra,
                        char* destination)
{
    using Layout = VertexLayout<Group, ExtraWords>;
    const float4 position =
        Group == 0 ? TransformPointFirstFused(m, in.position) : TransformPointFused(m, in.position);
    StoreField3(destination, position, Last && Layout::kSize == 12);
    if constexpr (Layout::kHasNormal)
        StoreField3(destination + 12, TransformDirection(m, in.normal),
                    Last && Layout::kSize == 24);
    if constexpr (ExtraWords > 0)
        std::memcpy(destination + Layout::kExtraOffset, extra, Layout::kExtraBytes);
    if constexpr (Layout::kHasTangent)
        Store4(FloatsAt(destination + Layout::kTangentOffset),
               WithW(TransformDirection(m, in.tangent), in.tangent));
}

// The addresses of vertex i in the streams of one kernel call.
struct VertexStreams
{
    const char* source;
    const char* extra;
    const char* tangent;
    char* destination;
    std::ptrdiff_t stride;
    std::ptrdiff_t destinationSize;

    const char* Source(std::ptrdiff_t i) const { return source + i * stride; }
    // Unused streams may be null, so their addresses are formed only when they are read.
    const char* Extra(std::ptrdiff_t i) const { return extra ? extra + i * stride : nullptr; }
    const char* Tangent(std::ptrdiff_t i) const { return tangent ? tangent + i * stride : nullptr; }
    char* Destination(std::ptrdiff_t i) const { return destination + i * destinationSize; }
};

// The stream functions take their matrix and stream addresses by value: held in locals, the
// compiler knows that the destination stores cannot change them and keeps them in registers.
template <int Group, int ExtraWords>
inline void TransformStream(const MatrixColumns m, const VertexStreams s, std::ptrdiff_t count)
{
    for (std::ptrdiff_t i = 0; i + 1 < count; ++i)
        StoreVertex<Group, ExtraWords, false>(
            m, LoadVertex<Group, ExtraWords, false>(s.Source(i), s.Tangent(i)), s.Extra(i),
            s.Destination(i));
    const std::ptrdiff_t last = count - 1;
    StoreVertex<Group, ExtraWords, true>(
        m, LoadVertex<Group, ExtraWords, true>(s.Source(last), s.Tangent(last)), s.Extra(last),
        s.Destination(last));
}

// The same results, with every vertex loaded before the previous one is stored. When the
// destination lies at the source's offset within a 4 KiB page, a load that follows a store to
// the same low 12 address bits waits for it, which halves the speed of the plain order.
template <int Group, int ExtraWords>
inline void TransformStreamLoadingAhead(const MatrixColumns m, const VertexStreams s,
                                        std::ptrdiff_t count)
{
    const std::ptrdiff_t last = count - 1;
    VertexInput current = last == 0
                              ? LoadVertex<Group, ExtraWords, true>(s.Source(0), s.Tangent(0))
                              : LoadVertex<Group, ExtraWords, false>(s.Source(0), s.Tangent(0));
    for (std::ptrdiff_t i = 0; i + 1 < last; ++i)
    {
        const VertexInput next =
            LoadVertex<Group, ExtraWords, false>(s.Source(i + 1), s.Tangent(i + 1));
        StoreVertex<Group, ExtraWords, false>(m, current, s.Extra(i), s.Destination(i));
        current = next;
    }
    if (last > 0)
    {
        const VertexInput next =
            LoadVertex<Group, ExtraWords, true>(s.Source(last), s.Tangent(last));
        StoreVertex<Group, ExtraWords, false>(m, current, s.Extra(last - 1),
                                              s.Destination(last - 1));
        current = next;
    }
    StoreVertex<Group, ExtraWords, true>(m, current, s.Extra(last), s.Destination(last));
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
    const VertexStreams streams = {begin,
                                   ExtraWords > 0 ? static_cast<const char*>(extraSource) : nullptr,
                                   Layout::kHasTangent ? static_cast<const char*>(tangentSource)
                                                       : nullptr,
                                   static_cast<char*>(destination),
                                   sourceStride,
                                   Layout::kSize};
    const std::uintptr_t pageOffsetDifference =
        (reinterpret_cast<std::uintptr_t>(destination) - reinterpret_cast<std::uintptr_t>(source)) &
        4095u;
    if (pageOffsetDifference < 4)
        TransformStreamLoadingAhead<Group, ExtraWords>(m, streams, count);
    else
        TransformStream<Group, ExtraWords>(m, streams, count);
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
