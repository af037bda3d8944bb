#include "Runtime/Meshes/Sprites/SpriteTilingShapes.h"

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/Geometry/Polygon2D.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace
{
constexpr float kDuplicateDistanceSquared = 1e-10f;
constexpr float kEdgeTolerance = 1e-6f;
// Requests that would lay out more tiles than this in one slice produce nothing.
constexpr double kMaxTilesPerSlice = 1 << 20;

float Axis(const Vector2f& v, int axis)
{
    return axis == 0 ? v.x : v.y;
}
float& Axis(Vector2f& v, int axis)
{
    return axis == 0 ? v.x : v.y;
}

float DistanceSquared(const Vector2f& a, const Vector2f& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Appends unless the point repeats the path's last or first point.
void AppendDistinct(TilingPath& path, const Vector2f& point)
{
    if (!path.empty() && (DistanceSquared(point, path.back()) <= kDuplicateDistanceSquared ||
                          DistanceSquared(point, path.front()) <= kDuplicateDistanceSquared))
        return;
    path.push_back(point);
}

// Appends unless some point of the path lies within the merge distance.
void AppendMerged(TilingPath& path, const Vector2f& point, float mergeSquared)
{
    for (const Vector2f& existing : path)
        if (DistanceSquared(existing, point) <= mergeSquared)
            return;
    path.push_back(point);
}

TilingPath& RegionPath(TilingShape& region, std::size_t index)
{
    if (region.size() <= index)
        region.resize(index + 1);
    return region[index];
}

// The low and high bounds of band b on an axis; the outer sides are unbounded.
void BandBounds(const SpriteTilingFrame& frame, int axis, int band, float& low, float& high)
{
    low = band == 0 ? -std::numeric_limits<float>::infinity() : frame.lines[axis][band - 1];
    high = band == 2 ? std::numeric_limits<float>::infinity() : frame.lines[axis][band];
}

// Whether the sides of a region's band are border lines between regions (rather than the
// sprite's outer edges).
void InnerSides(const SpriteTilingFrame& frame, int axis, int band, bool& low, bool& high)
{
    low = band > 0 && frame.lines[axis][band - 1] > frame.rectMin[axis] + kEdgeTolerance;
    high = band < 2 && frame.lines[axis][band] < frame.rectMax[axis] - kEdgeTolerance;
}

// The layout of one slice's tiles.
struct SliceTiles
{
    Vector2f tileSize;
    Vector2f scale;
    int columns = 0;
    int rows = 0;
    float partial[2] = {0.0f, 0.0f}; // fraction of the last tile per axis, 0 when whole
    bool inner[2][2] = {{false, false}, {false, false}};

    bool Valid() const { return columns > 0 && rows > 0; }
    Vector2f Offset(int column, int row) const
    {
        return Vector2f(float(column) * tileSize.x, float(row) * tileSize.y);
    }
};

SliceTiles LayoutSlice(const ColliderTilingJob& job, const SpriteSlice& slice)
{
    SliceTiles tiles;
    if (!(slice.srcSize.x > 0.0f) || !(slice.srcSize.y > 0.0f))
        return tiles;
    const SpriteTilingProperty& tiling = job.tiling;
    const Vector2f counts = SliceTileCounts(slice, tiling.drawMode, tiling.adaptiveTiling,
                                            tiling.adaptiveTilingThreshold);
    tiles.tileSize = SliceTileSize(slice, tiling.drawMode, tiling.adaptiveTiling, counts);
    tiles.scale = Vector2f(tiles.tileSize.x / slice.srcSize.x, tiles.tileSize.y / slice.srcSize.y);
    const bool continuous = tiling.drawMode == kSpriteDrawModeTiled && !tiling.adaptiveTiling;
    double whole[2];
    for (int axis = 0; axis < 2; ++axis)
    {
        const float n = std::fabs(Axis(counts, axis));
        if (!std::isfinite(n))
            return SliceTiles();
        double cells = std::max(1.0, double(std::floor(n)));
        if (continuous)
        {
            const float fraction = n - std::floor(n);
            if (fraction > kEdgeTolerance)
            {
                tiles.partial[axis] = fraction;
                cells = std::floor(n) + 1.0;
            }
        }
        whole[axis] = cells;
    }
    if (whole[0] * whole[1] > kMaxTilesPerSlice)
        return SliceTiles();
    tiles.columns = int(whole[0]);
    tiles.rows = int(whole[1]);
    return tiles;
}

// One region path laid into one tile (whole or partial) of the slice.
void LayPathInTile(const ColliderTilingJob& job, const SpriteSlice& slice, const SliceTiles& tiles,
                   int column, int row, const TilingPath& path, TilingPath& out)
{
    const float mergeSquared = job.mergeDistance * job.mergeDistance;
    const Vector2f origin(slice.dstPos.x + float(column) * tiles.tileSize.x,
                          slice.dstPos.y + float(row) * tiles.tileSize.y);
    const bool partialAxis[2] = {tiles.partial[0] > 0.0f && column == tiles.columns - 1,
                                 tiles.partial[1] > 0.0f && row == tiles.rows - 1};
    if (!partialAxis[0] && !partialAxis[1])
    {
        for (const Vector2f& p : path)
        {
            Vector2f mapped;
            for (int axis = 0; axis < 2; ++axis)
            {
                const float src = Axis(slice.srcSize, axis);
                const float scale = Axis(tiles.scale, axis);
                const float v = Axis(p, axis);
                const float d = v - src * 0.5f;
                const bool inside = (v >= 0.0f && v <= src) || (v < 0.0f && tiles.inner[axis][0]) ||
                                    (v > src && tiles.inner[axis][1]);
                // Beyond an outer edge the distance past the edge is kept unscaled.
                const float q = inside ? scale * d
                                       : std::copysign(scale * src * 0.5f + std::fabs(d) - src * 0.5f, d);
                Axis(mapped, axis) = Axis(origin, axis) + Axis(tiles.tileSize, axis) * 0.5f + q;
            }
            AppendMerged(out, mapped, mergeSquared);
        }
        return;
    }

    const Vector2f extent((partialAxis[0] ? tiles.partial[0] : 1.0f) * tiles.tileSize.x,
                          (partialAxis[1] ? tiles.partial[1] : 1.0f) * tiles.tileSize.y);
    auto clampIntoExtent = [&](Vector2f v)
    {
        v.x = std::clamp(v.x, 0.0f, extent.x);
        v.y = std::clamp(v.y, 0.0f, extent.y);
        return v;
    };
    Vector2f previous = path.empty() ? Vector2f(0.0f, 0.0f) : path.back();
    for (const Vector2f& p : path)
    {
        Vector2f kept = p;
        bool cut = false;
        for (int axis = 0; axis < 2; ++axis)
        {
            float& v = Axis(kept, axis);
            v = std::max(v, 0.0f);
            if (v > Axis(extent, axis))
            {
                // Cut by the partial tile's edge; past the sprite's outer edge it is clamped.
                if (partialAxis[axis] && !job.box)
                    cut = true;
                else
                    v = Axis(extent, axis);
            }
        }
        if (job.box)
            kept = clampIntoExtent(p);
        if (!cut)
        {
            AppendMerged(out, Vector2f(origin.x + kept.x, origin.y + kept.y), mergeSquared);
            previous = p;
            continue;
        }
        // The crossings of the segment from the previous point with the extent's cutting edges.
        Vector2f crossings[2];
        int crossingCount = 0;
        for (int axis = 0; axis < 2; ++axis)
        {
            if (!partialAxis[axis])
                continue;
            const float edge = Axis(extent, axis);
            const float a = Axis(previous, axis);
            const float b = Axis(p, axis);
            if ((a <= edge) == (b <= edge) || a == b)
                continue;
            const float t = (edge - a) / (b - a);
            const Vector2f hit(previous.x + t * (p.x - previous.x), previous.y + t * (p.y - previous.y));
            crossings[crossingCount++] = clampIntoExtent(hit);
        }
        if (crossingCount == 2 &&
            DistanceSquared(crossings[1], previous) < DistanceSquared(crossings[0], previous))
            std::swap(crossings[0], crossings[1]);
        for (int i = 0; i < crossingCount; ++i)
            AppendMerged(out, Vector2f(origin.x + crossings[i].x, origin.y + crossings[i].y),
                         mergeSquared);
        previous = p;
    }
}

// Every path of the region shape in every tile of the slice, one output path each, tiles from
// the bottom row up and left to right.
void LayShapeInSlice(const ColliderTilingJob& job, const SpriteTilingFrame& frame,
                     const SpriteSlice& slice, const TilingShape& shape, TilingShape& out,
                     SliceTiles* layout = nullptr)
{
    SliceTiles tiles = LayoutSlice(job, slice);
    InnerSides(frame, 0, slice.sliceIndex % 3, tiles.inner[0][0], tiles.inner[0][1]);
    InnerSides(frame, 1, slice.sliceIndex / 3, tiles.inner[1][0], tiles.inner[1][1]);
    if (layout != nullptr)
        *layout = tiles;
    if (!tiles.Valid())
        return;
    for (int row = 0; row < tiles.rows; ++row)
        for (int column = 0; column < tiles.columns; ++column)
            for (const TilingPath& path : shape)
            {
                if (path.empty())
                    continue;
                TilingPath laid;
                LayPathInTile(job, slice, tiles, column, row, path, laid);
                if (std::int32_t(laid.size()) >= job.minimumPointCount)
                    out.push_back(std::move(laid));
            }
}

void FillSlices(ColliderTilingJob& job)
{
    const SpriteTilingProperty& t = job.tiling;
    const Vector2f origin(-t.pivot.x * t.newSize.x, -t.pivot.y * t.newSize.y);
    job.sliceCount = ComputeSpriteSlices(t.border, origin, t.newSize, t.oldSize, job.slices);
}

const SpriteSlice* FindSlice(const ColliderTilingJob& job, int region)
{
    for (int i = 0; i < job.sliceCount; ++i)
        if (job.slices[i].sliceIndex == region)
            return &job.slices[i];
    return nullptr;
}

// A slice for a region the drawn sprite lacks (a border of zero size).
const SpriteSlice* FallbackSlice(const ColliderTilingJob& job, int region)
{
    static const std::vector<int> kFallbacks[kMaxSpriteSlices] = {
        {}, {0, 2}, {}, {6, 0}, {1, 3, 5, 7}, {8, 2}, {}, {8, 6}, {}};
    for (int candidate : kFallbacks[region])
        if (const SpriteSlice* slice = FindSlice(job, candidate))
            return slice;
    return nullptr;
}

// The column (axis 0) or row of a box corner, never a border band of zero size.
int BoxBand(const SpriteTilingFrame& frame, int axis, float v)
{
    const float low = frame.lines[axis][0];
    const float high = frame.lines[axis][1];
    const float edge = frame.rectMax[axis];
    if (v >= high && std::fabs(high - edge) > kEdgeTolerance)
        return 2;
    if (v >= low && std::fabs(low - edge) > kEdgeTolerance)
        return 1;
    if (low <= frame.rectMin[axis] + kEdgeTolerance)
        return 1;
    return 0;
}

void AppendRectangle(Polygon2D& output, const Vector2f& a, const Vector2f& b)
{
    Polygon2D::Path path(output.GetLabel());
    path.PushBack(Vector2f(a.x, a.y));
    path.PushBack(Vector2f(a.x, b.y));
    path.PushBack(Vector2f(b.x, b.y));
    path.PushBack(Vector2f(b.x, a.y));
    const int index = output.GetPathCount();
    output.SetPathCount(index + 1);
    output.SetPath(index, path);
}
} // namespace

SpriteTilingFrame::SpriteTilingFrame(const SpriteTilingProperty& tiling)
{
    const float w = tiling.oldSize.x;
    const float h = tiling.oldSize.y;
    const float px = tiling.pivot.x * w;
    const float py = tiling.pivot.y * h;
    lines[0][0] = tiling.border.x - px;
    lines[0][1] = w - tiling.border.z - px;
    lines[1][0] = tiling.border.y - py;
    lines[1][1] = h - tiling.border.w - py;
    rectMin[0] = -px;
    rectMin[1] = -py;
    rectMax[0] = w - px;
    rectMax[1] = h - py;
}

int SpriteTilingFrame::Band(int axis, float value) const
{
    if (value >= lines[axis][1])
        return 2;
    if (value >= lines[axis][0])
        return 1;
    return 0;
}

Vector2f SpriteTilingFrame::Origin(int region) const
{
    const int column = region % 3;
    const int row = region / 3;
    return Vector2f(column == 0 ? rectMin[0] : lines[0][column - 1],
                    row == 0 ? rectMin[1] : lines[1][row - 1]);
}

void SplitOutlineIntoSliceRegions(const SpriteTilingFrame& frame, const TilingShape& source,
                                  TilingShape (&regions)[kMaxSpriteSlices])
{
    for (std::size_t p = 0; p < source.size(); ++p)
    {
        const TilingPath& points = source[p];
        const std::size_t n = points.size();
        for (std::size_t k = 0; k < n; ++k)
        {
            const Vector2f& a = points[(k + n - 1) % n];
            const Vector2f& b = points[k];
            const int regionA = frame.Region(a);
            const Vector2f originA = frame.Origin(regionA);
            AppendDistinct(RegionPath(regions[regionA], p), Vector2f(a.x - originA.x, a.y - originA.y));
            if (regionA == frame.Region(b))
                continue;

            // Crossings with each border line between the two points' bands, clamped into the
            // six regions along that line.
            std::vector<Vector2f> collected[kMaxSpriteSlices];
            for (int axis = 0; axis < 2; ++axis)
            {
                const int bandA = frame.Band(axis, Axis(a, axis));
                const int bandB = frame.Band(axis, Axis(b, axis));
                const int other = 1 - axis;
                for (int line = std::min(bandA, bandB); line < std::max(bandA, bandB); ++line)
                {
                    const float value = frame.lines[axis][line];
                    const float t = (value - Axis(a, axis)) / (Axis(b, axis) - Axis(a, axis));
                    Vector2f crossing;
                    Axis(crossing, axis) = value;
                    Axis(crossing, other) = Axis(a, other) + t * (Axis(b, other) - Axis(a, other));
                    for (int side = line; side <= line + 1; ++side)
                        for (int band = 0; band < 3; ++band)
                        {
                            float low, high;
                            BandBounds(frame, other, band, low, high);
                            Vector2f clamped = crossing;
                            Axis(clamped, other) = std::clamp(Axis(crossing, other), low, high);
                            const int region = axis == 0 ? side + 3 * band : band + 3 * side;
                            collected[region].push_back(clamped);
                        }
                }
            }
            for (int region = 0; region < kMaxSpriteSlices; ++region)
            {
                std::vector<Vector2f>& points = collected[region];
                if (points.empty())
                    continue;
                std::stable_sort(points.begin(), points.end(),
                                 [&](const Vector2f& x, const Vector2f& y)
                                 { return DistanceSquared(x, a) < DistanceSquared(y, a); });
                const Vector2f origin = frame.Origin(region);
                TilingPath& path = RegionPath(regions[region], p);
                for (const Vector2f& point : points)
                    AppendDistinct(path, Vector2f(point.x - origin.x, point.y - origin.y));
            }
        }
    }
    for (TilingShape& region : regions)
    {
        const bool usable = std::any_of(region.begin(), region.end(),
                                        [](const TilingPath& path) { return path.size() >= 2; });
        if (!usable)
            region.clear();
    }
}

void TileSliceRegionPaths(ColliderTilingJob& job, int slice)
{
    const SpriteSlice& s = job.slices[slice];
    const TilingShape& region = job.regions[s.sliceIndex];
    if (region.empty())
        return;
    LayShapeInSlice(job, SpriteTilingFrame(job.tiling), s, region, job.outputs[slice]);
}

void CollectTiledPaths(ColliderTilingJob& job)
{
    Polygon2D& output = *job.output;
    for (int slice = 0; slice < job.sliceCount; ++slice)
        for (const TilingPath& laid : job.outputs[slice])
        {
            if (laid.empty())
                continue;
            Polygon2D::Path path(output.GetLabel());
            for (const Vector2f& point : laid)
                path.PushBack(point);
            const int index = output.GetPathCount();
            output.SetPathCount(index + 1);
            output.SetPath(index, path);
        }
}

void TileBoxCorners(ColliderTilingJob& job)
{
    const SpriteTilingFrame frame(job.tiling);
    FillSlices(job);
    int regions[2];
    const SpriteSlice* slices[2] = {nullptr, nullptr};
    for (int c = 0; c < 2; ++c)
    {
        regions[c] = BoxBand(frame, 0, job.corners[c].x) + 3 * BoxBand(frame, 1, job.corners[c].y);
        slices[c] = FindSlice(job, regions[c]);
        if (slices[c] == nullptr)
            slices[c] = FallbackSlice(job, regions[c]);
    }
    for (int c = 0; c < 2; ++c)
        if (slices[c] == nullptr && regions[c] % 2 == 0 && regions[c] != 4)
            slices[c] = slices[1 - c];
    if (slices[0] == nullptr || slices[1] == nullptr)
        return;

    // Each corner mapped into every tile of its slice.
    bool insideMiddle = false;
    TilingShape mapped[2];
    SliceTiles tiles[2];
    for (int c = 0; c < 2; ++c)
    {
        for (int axis = 0; axis < 2; ++axis)
        {
            const float low = frame.lines[axis][0];
            const float high = frame.lines[axis][1];
            const float v = Axis(job.corners[c], axis);
            if (high - low >= kEdgeTolerance && v > low && v < high)
                insideMiddle = true;
        }
        const Vector2f origin = frame.Origin(slices[c]->sliceIndex);
        const TilingShape corner{
            TilingPath{Vector2f(job.corners[c].x - origin.x, job.corners[c].y - origin.y)}};
        LayShapeInSlice(job, frame, *slices[c], corner, mapped[c], &tiles[c]);
        if (mapped[c].empty())
            return;
    }

    Polygon2D& output = *job.output;
    if (job.tiling.drawMode != kSpriteDrawModeTiled || !insideMiddle)
    {
        AppendRectangle(output, mapped[0][0][0], mapped[1][0][0]);
        return;
    }
    // One rectangle per tile of the larger grid; a tile one corner's slice lacks takes that
    // slice's tile position.
    const int columns = std::max(tiles[0].columns, tiles[1].columns);
    const int rows = std::max(tiles[0].rows, tiles[1].rows);
    auto position = [&](int c, int column, int row)
    {
        if (column < tiles[c].columns && row < tiles[c].rows)
            return mapped[c][std::size_t(row) * tiles[c].columns + column][0];
        const Vector2f offset = tiles[c].Offset(column, row);
        return Vector2f(slices[c]->dstPos.x + offset.x, slices[c]->dstPos.y + offset.y);
    };
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            AppendRectangle(output, position(0, column, row), position(1, column, row));
}

void ScheduleSpriteTilingPaths(JobFence& fence, const SpriteTilingProperty& tiling,
                               std::int32_t minimumPointCount, const Polygon2D& source,
                               Polygon2D& output, float mergeDistance)
{
    auto* job = new ColliderTilingJob();
    job->tiling = tiling;
    job->mergeDistance = mergeDistance;
    job->minimumPointCount = minimumPointCount;
    job->output = &output;
    TilingShape shape;
    for (const Polygon2D::Path& path : source.GetPaths())
        shape.emplace_back(path.begin(), path.end());
    SplitOutlineIntoSliceRegions(SpriteTilingFrame(tiling), shape, job->regions);
    FillSlices(*job);
    if (job->sliceCount == 0)
    {
        delete job;
        return;
    }
    ScheduleJobWithFence(
        fence,
        [](void* data, unsigned index)
        { TileSliceRegionPaths(*static_cast<ColliderTilingJob*>(data), int(index)); },
        job, job->sliceCount,
        [](void* data)
        {
            auto* tilingJob = static_cast<ColliderTilingJob*>(data);
            CollectTiledPaths(*tilingJob);
            delete tilingJob;
        });
}

void ScheduleSpriteTilingRectangle(JobFence& fence, const SpriteTilingProperty& tiling,
                                   const Vector2f& minimum, const Vector2f& maximum,
                                   Polygon2D& output, float mergeDistance)
{
    auto* job = new ColliderTilingJob();
    job->tiling = tiling;
    job->mergeDistance = mergeDistance;
    job->minimumPointCount = 1;
    job->box = true;
    job->output = &output;
    job->corners[0] = minimum;
    job->corners[1] = maximum;
    ScheduleJob(fence,
                [](void* data)
                {
                    auto* tilingJob = static_cast<ColliderTilingJob*>(data);
                    TileBoxCorners(*tilingJob);
                    delete tilingJob;
                },
                job);
}
