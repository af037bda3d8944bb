#include "Runtime/Meshes/LineBuilder.h"

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Meshes/LineParameters.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr float kPi = 3.14159265358979f;
constexpr float kMinSquaredLength = 1e-6f;
constexpr float kMaxSlope = 100000.0f;

float SqrLength(const Vector2f& v)
{
    return v.x * v.x + v.y * v.y;
}

Vector2f Normalize2D(const Vector2f& v)
{
    const float length = std::sqrt(SqrLength(v));
    return length > 0.0f ? Vector2f(v.x / length, v.y / length) : v;
}

Vector2f Rotate(const Vector2f& v, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return Vector2f(v.x * c - v.y * s, v.x * s + v.y * c);
}

float AwayFromZero(float value)
{
    return std::fabs(value) >= 0.01f ? value : (value < 0.0f ? -0.01f : 0.01f);
}

// The polyline in builder space with its per-slot lengths, normals and miters.
struct LineBuildState
{
    std::vector<Vector3f> slots;
    std::vector<float> lengths;
    std::vector<Vector2f> normals;
    std::vector<Vector2f> miters;
    float totalLength = 0.0f;
    std::uint32_t positions = 0;
    bool loop = false;

    std::uint32_t Last() const { return std::uint32_t(slots.size()) - 1; }
};

void FillSlots(LineBuildState& state, const Matrix4x4f& toBuilder, const Vector3f* positions)
{
    const std::uint32_t n = state.positions;
    if (!state.loop)
    {
        for (std::uint32_t i = 0; i < n; ++i)
            state.slots.push_back(toBuilder.MultiplyPoint3(positions[i]));
        return;
    }
    state.slots.push_back(toBuilder.MultiplyPoint3(positions[n - 1]));
    for (std::uint32_t i = 0; i < n; ++i)
        state.slots.push_back(toBuilder.MultiplyPoint3(positions[i]));
    state.slots.push_back(toBuilder.MultiplyPoint3(positions[0]));
    state.slots.push_back(toBuilder.MultiplyPoint3(positions[n > 1 ? 1 : 0]));
}

void FillSegments(LineBuildState& state, int alignment)
{
    const std::uint32_t count = std::uint32_t(state.slots.size());
    const std::uint32_t last = state.Last();
    state.lengths.assign(count, 0.0f);
    state.normals.assign(count, Vector2f(0.0f, 0.0f));
    bool remembered = false;
    Vector3f rememberedVector(1.0f, 0.0f, 0.0f);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::uint32_t k = std::max<std::uint32_t>(i, 1);
        Vector3f e = count > 1 ? state.slots[k - 1] - state.slots[k] : Vector3f(0.0f, 0.0f, 0.0f);
        const bool zeroLength = state.loop ? (i <= 1 || i == last) : i == 0;
        if (!zeroLength)
            state.lengths[i] = Magnitude(e);
        if (SqrMagnitude(e) >= kMinSquaredLength)
        {
            rememberedVector = e;
            remembered = true;
        }
        else
        {
            Vector3f next(0.0f, 0.0f, 0.0f);
            if (k < last)
                next = state.slots[k] - state.slots[k + 1];
            if (k < last && SqrMagnitude(next) >= kMinSquaredLength)
                e = next;
            else
                e = remembered ? rememberedVector : Vector3f(1.0f, 0.0f, 0.0f);
        }
        Vector2f normal;
        if (alignment == 1)
        {
            normal = Vector2f(e.y, -e.x);
        }
        else
        {
            const Vector3f& slot = state.slots[i];
            const Vector3f p(AwayFromZero(slot.x), AwayFromZero(slot.y), AwayFromZero(slot.z));
            normal = Vector2f(e.z * p.y - e.y * p.z, e.x * p.z - e.z * p.x);
        }
        state.normals[i] = Normalize2D(normal);
    }
    for (float length : state.lengths)
        state.totalLength += length;
    state.totalLength = std::max(state.totalLength, 1e-6f);
    for (std::uint32_t j = 0; j + 2 < count; ++j)
        state.miters.push_back(
            LineBuilder::ComputeMiter(-state.normals[j + 1], -state.normals[j + 2]));
}

// Writes vertices in order and never past the count the caller reserved.
class VertexWriter
{
public:
    VertexWriter(LineVertex* out, std::uint32_t capacity, const Matrix4x4f& toOutput)
        : m_Out(out), m_Capacity(capacity), m_ToOutput(toOutput)
    {
    }
    void Write(const Vector3f& position, ColorRGBA32 color, float u, float v)
    {
        if (m_Written >= m_Capacity)
            return;
        m_Out[m_Written++] = LineVertex{m_ToOutput.MultiplyPoint3(position), color, u, v};
    }

private:
    LineVertex* m_Out;
    std::uint32_t m_Capacity;
    std::uint32_t m_Written = 0;
    const Matrix4x4f& m_ToOutput;
};

struct PointLook
{
    ColorRGBA32 color;
    float u;
    float halfWidth;
};

Vector3f Offset(const Vector3f& p, const Vector2f& direction, float scale)
{
    return Vector3f(p.x + direction.x * scale, p.y + direction.y * scale, p.z);
}

void EmitCap(VertexWriter& writer, const Vector3f& p, const Vector2f& normal, const PointLook& look,
             int capVertices, bool end)
{
    const bool flipped = (end ? 1 : 0) ^ (p.z > 0.0f ? 1 : 0);
    const float step = (flipped ? -kPi : kPi) / float(capVertices + 1);
    for (int k = 0; k <= capVertices + 1; ++k)
    {
        const Vector3f rim = Offset(p, Rotate(normal, float(k) * step), look.halfWidth);
        const float v = float(k) / float(capVertices + 1);
        if (!flipped)
        {
            writer.Write(rim, look.color, look.u, v);
            writer.Write(p, look.color, look.u, 0.5f);
        }
        else
        {
            writer.Write(p, look.color, look.u, 0.5f);
            writer.Write(rim, look.color, look.u, v);
        }
    }
}

void EmitCorner(VertexWriter& writer, const LineBuildState& state, std::uint32_t i,
                const PointLook& look, int cornerVertices, bool onlyLastPair)
{
    const Vector3f& p = state.slots[i];
    const Vector2f& incoming = state.normals[i];
    const Vector2f& outgoing = state.normals[i + 1];
    float delta = std::atan2(outgoing.y, outgoing.x) - std::atan2(incoming.y, incoming.x);
    if (delta > kPi)
        delta -= 2.0f * kPi;
    else if (delta <= -kPi)
        delta += 2.0f * kPi;
    float side = delta < 0.0f ? 1.0f : -1.0f;
    if (p.z > 0.0f)
        side = -side;
    const Vector3f inner = Offset(p, state.miters[i - 1], side * look.halfWidth);
    const float reach = side * 2.0f * look.halfWidth;
    for (int k = onlyLastPair ? cornerVertices : 0; k <= cornerVertices; ++k)
    {
        const Vector3f outer =
            Offset(inner, Rotate(incoming, float(k) * delta / float(cornerVertices)), reach);
        if (reach >= 0.0f)
        {
            writer.Write(inner, look.color, look.u, 1.0f);
            writer.Write(outer, look.color, look.u, 0.0f);
        }
        else
        {
            writer.Write(outer, look.color, look.u, 1.0f);
            writer.Write(inner, look.color, look.u, 0.0f);
        }
    }
}

Vector2f InteriorOffset(const LineBuildState& state, std::uint32_t i, float halfWidth)
{
    const std::uint32_t last = state.Last();
    if (i + 1 < last && state.lengths[i + 1] < halfWidth)
        return (state.miters[i - 1] + state.miters[i]) * 0.5f;
    if (i > 1 && state.lengths[i] < halfWidth)
        return (state.miters[i - 2] + state.miters[i - 1]) * 0.5f;
    return state.miters[i - 1];
}
} // namespace

namespace LineBuilder
{
Vector2f ComputeMiter(const Vector2f& a, const Vector2f& b)
{
    const float m1 = std::clamp(a.x / -a.y, -kMaxSlope, kMaxSlope);
    const float m2 = std::clamp(-b.x / b.y, -kMaxSlope, kMaxSlope);
    Vector2f miter = a;
    if (std::fabs(m1 - m2) >= 1e-5f)
    {
        const float x = (b.y - a.y + m1 * a.x - m2 * b.x) / (m1 - m2);
        const Vector2f q(x, a.y + m1 * (x - a.x));
        const float t = std::min(std::clamp(50.0f * SqrLength(a - b), 0.0f, 1.0f),
                                 std::clamp(50.0f * SqrLength(a + b), 0.0f, 1.0f));
        miter = a + (q - a) * t;
    }
    const float squared = SqrLength(miter);
    if (squared > 16.0f)
        miter = miter * (4.0f / std::sqrt(squared));
    return miter;
}

std::uint32_t VertexCount(std::uint32_t pointCount, const LineParameters& parameters, bool loop)
{
    const std::uint32_t n = loop ? (pointCount > 0 ? pointCount - 1 : 0) : pointCount;
    if (n < 2)
        return 0;
    const std::uint32_t corners = std::uint32_t(std::clamp(parameters.numCornerVertices, 0,
                                                           LineParameters::kMaxCornerOrCapVertices));
    const std::uint32_t caps = std::uint32_t(std::clamp(parameters.numCapVertices, 0,
                                                        LineParameters::kMaxCornerOrCapVertices));
    if (loop)
        return 2 * n + 2 + 2 * corners * n;
    return 2 * n + 2 * corners * (n - 2) + (caps >= 1 ? 4 * caps + 8 : 0);
}

void BuildGeometry(LineVertex* out, const LineParameters& parameters, const Matrix4x4f& toBuilder,
                   const Matrix4x4f& toOutput, const Vector3f* positions, std::uint32_t pointCount,
                   bool loop)
{
    const std::uint32_t capacity = VertexCount(pointCount, parameters, loop);
    if (capacity == 0)
        return;
    LineBuildState state;
    state.loop = loop;
    state.positions = loop ? pointCount - 1 : pointCount;
    FillSlots(state, toBuilder, positions);
    FillSegments(state, parameters.alignment);

    const int corners = std::clamp(parameters.numCornerVertices, 0, LineParameters::kMaxCornerOrCapVertices);
    const int caps = std::clamp(parameters.numCapVertices, 0, LineParameters::kMaxCornerOrCapVertices);
    const int textureMode = parameters.textureMode >= 0 && parameters.textureMode <= 3 ? parameters.textureMode : 0;
    const std::uint32_t n = state.positions;
    const std::uint32_t first = loop ? 1 : 0;
    const std::uint32_t lastEmitted = loop ? n + 1 : n - 1;
    const std::uint32_t last = state.Last();
    const float c = loop ? float(n + 1) : float(n) - 2.0f;
    VertexWriter writer(out, capacity, toOutput);
    float distance = 0.0f;
    for (std::uint32_t i = first; i <= lastEmitted; ++i)
    {
        if (i > first)
            distance += state.lengths[i];
        const float t = textureMode <= 1 ? distance / state.totalLength : float(i) / (c + 1.0f);
        const float u01 = std::clamp(t, 0.0f, 1.0f);
        PointLook look;
        look.color = parameters.colorGradient.Evaluate32(u01);
        look.halfWidth = parameters.widthCurve.EvaluateUncached(u01) * parameters.widthMultiplier * 0.5f;
        look.u = textureMode == 1 ? t * state.totalLength : (textureMode == 3 ? t * (c + 1.0f) : t);
        const Vector3f& p = state.slots[i];
        const bool endPoint = !loop && (i == 0 || i == last);
        if (endPoint)
        {
            const Vector2f& normal = state.normals[std::min(i + 1, last)];
            if (i == 0 && caps > 0)
                EmitCap(writer, p, normal, look, caps, false);
            writer.Write(Offset(p, normal, -look.halfWidth), look.color, look.u, 1.0f);
            writer.Write(Offset(p, normal, look.halfWidth), look.color, look.u, 0.0f);
            if (i == last && caps > 0)
                EmitCap(writer, p, normal, look, caps, true);
            continue;
        }
        if (corners > 0)
        {
            EmitCorner(writer, state, i, look, corners, loop && i == first);
            continue;
        }
        const Vector2f offset = InteriorOffset(state, i, look.halfWidth);
        writer.Write(Offset(p, offset, look.halfWidth), look.color, look.u, 1.0f);
        writer.Write(Offset(p, offset, -look.halfWidth), look.color, look.u, 0.0f);
    }
}
} // namespace LineBuilder
