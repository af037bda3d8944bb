#include "Runtime/Meshes/Sprites/AlphaOutlineTracer.h"

#include "Runtime/GfxDevice/SpriteOutlineBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

bool AlphaOutlineTracer::WorkingSet(std::int32_t x, std::int32_t y) const
{
    if (x < 0 || y < 0 || x >= m_GridWidth || y >= m_GridHeight)
        return false;
    return m_Working[std::size_t(x) + std::size_t(y) * std::size_t(m_GridWidth)] != 0;
}

void AlphaOutlineTracer::Toggle(std::int32_t x, std::int32_t y)
{
    if (x < 0 || y < 0 || x >= m_GridWidth || y >= m_GridHeight)
        return;
    std::uint8_t& corner = m_Working[std::size_t(x) + std::size_t(y) * std::size_t(m_GridWidth)];
    corner ^= 1u;
}

void AlphaOutlineTracer::Clear(std::int32_t x, std::int32_t y)
{
    if (x < 0 || y < 0 || x >= m_GridWidth || y >= m_GridHeight)
        return;
    m_Working[std::size_t(x) + std::size_t(y) * std::size_t(m_GridWidth)] = 0;
}

void AlphaOutlineTracer::Trace(const std::uint8_t* pixels, std::int32_t width,
                               std::int32_t height, std::uint8_t alphaThreshold,
                               bool holeDetection, std::uint32_t dilation, float tolerance,
                               float offset)
{
    m_Paths.clear();
    if (pixels == nullptr || width <= 0 || height <= 0)
        return;
    const SpriteOutlineBitmap reference(pixels, width, height, alphaThreshold, dilation);
    m_Reference = &reference.Corners();
    m_GridWidth = reference.Width();
    m_GridHeight = reference.Height();
    m_Working.assign(std::size_t(m_GridWidth) * std::size_t(m_GridHeight), 0);
    for (std::size_t i = 0; i < m_Working.size(); ++i)
        m_Working[i] = m_Reference->Test(i) ? 1 : 0;
    m_SearchFrom = 0;

    float total = 0.0f;
    Traced outline;
    while (TraceNextOutline(outline))
    {
        const bool hole = outline.sign == OutlinePath::kHole;
        if (hole && !holeDetection)
            continue;
        if (hole && tolerance < 0.0f && outline.area < float(width * height) * 0.25f)
            continue;
        m_Paths.emplace_back(outline.points, width, height, outline.sign, outline.area, offset);
        total += hole ? -outline.area : outline.area;
    }
    m_Reference = nullptr;
    m_Working.clear();
    if (tolerance < 0.0f)
        tolerance = AutoTolerance(total);
    for (OutlinePath& path : m_Paths)
    {
        path.Simplify(tolerance);
        path.SnapToPixels();
    }
}

bool AlphaOutlineTracer::TraceNextOutline(Traced& outline)
{
    // Erasing an outline only changes corners at or after its start, so the search for the
    // next start goes on from there.
    for (;;)
    {
        outline.points.clear();
        std::size_t start = m_SearchFrom;
        while (start < m_Working.size() && m_Working[start] == 0)
            ++start;
        if (start >= m_Working.size())
            return false;
        m_SearchFrom = start;
        OutlinePoint first;
        first.x = float(std::int32_t(start % std::size_t(m_GridWidth)));
        first.y = float(std::int32_t(start / std::size_t(m_GridWidth)));
        outline.sign = m_Reference->Test(start) ? OutlinePath::kOuter : OutlinePath::kHole;

        OutlinePoint previous = first;
        previous.x -= 1.0f;
        OutlinePoint current = first;
        float area = 0.0f;
        // A walk visits each corner at most once per side it borders.
        const std::size_t stepLimit = m_Working.size() * 4 + 8;
        for (std::size_t step = 0; step < stepLimit; ++step)
        {
            outline.points.push_back(OutlinePoint{current.x, current.y});
            OutlinePoint next;
            if (!FindNextNeighbour(previous, current, next))
                break;
            area += (current.x * next.y - current.y * next.x) * 0.5f;
            if (next.x == first.x && next.y == first.y)
                break;
            previous = current;
            current = next;
        }
        EraseTracedOutline(outline.points);
        if (std::abs(area) < 4.0f)
            continue;
        const bool outer = outline.sign == OutlinePath::kOuter;
        if ((area < 0.0f && outer) || (area > 0.0f && !outer))
            std::reverse(outline.points.begin(), outline.points.end());
        outline.area = std::abs(area);
        return true;
    }
}

bool AlphaOutlineTracer::FindNextNeighbour(const OutlinePoint& previous,
                                           const OutlinePoint& current, OutlinePoint& next) const
{
    const int code = OutlineDirectionCode(previous.x - current.x, previous.y - current.y);
    const int first = kOutlineStartDirection[code];
    if (first < 0)
        return false;
    for (int k = 0; k < 8; ++k)
    {
        const int* step = kOutlineDirections[(first + k) % 8];
        const std::int32_t x = std::int32_t(current.x) + step[0];
        const std::int32_t y = std::int32_t(current.y) + step[1];
        if (WorkingSet(x, y))
        {
            next = OutlinePoint{float(x), float(y)};
            return true;
        }
    }
    return false;
}

void AlphaOutlineTracer::EraseTracedOutline(const OutlinePoints& points)
{
    const std::size_t n = points.size();
    if (n == 0)
        return;
    const std::int32_t x0 = std::int32_t(points[0].x);
    float previousY = points[n - 1].y;
    std::size_t j = 0;
    for (;;)
    {
        float x = points[j].x;
        const float y = points[j].y;
        ++j;
        bool crossing = false;
        while (j < n)
        {
            if (points[j].y != y)
            {
                crossing = true;
                break;
            }
            if ((points[j].x > x && previousY < y) || (points[j].x < x && previousY > y))
                x = points[j].x;
            ++j;
        }
        const std::int32_t from = std::min(std::int32_t(x), x0);
        const std::int32_t to = std::max(std::int32_t(x), x0);
        for (std::int32_t k = from; k < to; ++k)
            Toggle(k, std::int32_t(y));
        if (crossing && previousY != y && points[j].y == previousY && from < to)
            for (std::int32_t k = from; k < to; ++k)
                Toggle(k, std::int32_t(y));
        if (j >= n)
            break;
        previousY = y;
    }
    for (const OutlinePoint& p : points)
        Clear(std::int32_t(p.x), std::int32_t(p.y));
}

float AlphaOutlineTracer::AutoTolerance(float total) const
{
    float weight = 0.0f;
    for (const OutlinePath& path : m_Paths)
        weight += path.Sign() == OutlinePath::kHole ? 2.0f : float(path.Points().size()) - 2.0f;
    if (weight <= 0.0f)
        return 0.0f;
    return std::clamp(1.0f - 0.00040690103f * total / weight, 0.0f, 1.0f);
}

bool AlphaOutlineTracer::GetBounds(Rectf& bounds) const
{
    if (m_Paths.empty())
        return false;
    float minX = m_Paths[0].Bounds()[0], minY = m_Paths[0].Bounds()[1];
    float maxX = m_Paths[0].Bounds()[2], maxY = m_Paths[0].Bounds()[3];
    for (const OutlinePath& path : m_Paths)
    {
        minX = std::min(minX, path.Bounds()[0]);
        minY = std::min(minY, path.Bounds()[1]);
        maxX = std::max(maxX, path.Bounds()[2]);
        maxY = std::max(maxY, path.Bounds()[3]);
    }
    bounds = Rectf{minX, minY, maxX - minX, maxY - minY};
    return true;
}

OutlinePoints AlphaOutlineTracer::CopyCleaned(std::size_t index) const
{
    OutlinePoints points = m_Paths[index].Points();
    RemoveCollinearPoints(points);
    return points;
}
