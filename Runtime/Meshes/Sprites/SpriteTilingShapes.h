#pragma once

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Meshes/Sprites/SlicedSpriteGeometry.h"
#include "Runtime/Meshes/Sprites/SpriteTilingProperty.h"

#include <cstdint>
#include <vector>

class Polygon2D;
struct JobFence;

// Collider shapes laid out the way a sliced or tiled sprite is drawn. A shape given over the
// plain sprite (its pivot at the origin, size oldSize) is cut by the border lines into the nine
// regions, and each region is re-laid into its slices at newSize: stretched when sliced,
// repeated when tiled.

using TilingPath = std::vector<Vector2f>;
using TilingShape = std::vector<TilingPath>;

// The border lines and the rectangle of the plain sprite, relative to the pivot.
struct SpriteTilingFrame
{
    float lines[2][2];   // [axis][0 low border line, 1 high border line]
    float rectMin[2];
    float rectMax[2];

    explicit SpriteTilingFrame(const SpriteTilingProperty& tiling);
    // Column or row 0, 1 or 2 of a coordinate: a point on a line belongs to the upper side.
    int Band(int axis, float value) const;
    int Region(const Vector2f& point) const { return Band(0, point.x) + 3 * Band(1, point.y); }
    // The bottom-left corner of a region.
    Vector2f Origin(int region) const;
};

// Cuts every path of the source into the nine regions: path p of a region holds the part of
// source path p inside it, relative to the region's origin, with points on the crossed border
// lines added. Regions without a path of two points come out empty.
void SplitOutlineIntoSliceRegions(const SpriteTilingFrame& frame, const TilingShape& source,
                                  TilingShape (&regions)[kMaxSpriteSlices]);

// The job data of one tiling request.
struct ColliderTilingJob
{
    TilingShape regions[kMaxSpriteSlices];
    TilingShape outputs[kMaxSpriteSlices];
    SpriteSlice slices[kMaxSpriteSlices];
    int sliceCount = 0;
    SpriteTilingProperty tiling;
    float mergeDistance = 0.0f;
    std::int32_t minimumPointCount = 1;
    bool box = false;
    Polygon2D* output = nullptr;
    // The box corners, for the box request.
    Vector2f corners[2];
};

// Lays the slice's region paths out in every tile of the slice into job.outputs[slice].
void TileSliceRegionPaths(ColliderTilingJob& job, int slice);
// Appends the non-empty output paths of every slice to the caller's polygon, in slice order.
void CollectTiledPaths(ColliderTilingJob& job);
// The box request: the rectangle pieces of the two corners, written to the caller's polygon.
void TileBoxCorners(ColliderTilingJob& job);

// Schedules the tiling of the source's paths on the fence, one job per slice; the output polygon
// receives the pieces once the fence completes. Paths of fewer than minimumPointCount points are
// dropped; points closer than mergeDistance are merged.
void ScheduleSpriteTilingPaths(JobFence& fence, const SpriteTilingProperty& tiling,
                               std::int32_t minimumPointCount, const Polygon2D& source,
                               Polygon2D& output, float mergeDistance);
// Schedules the tiling of the rectangle from minimum to maximum (in the plain sprite's frame):
// quadrilateral paths, one per slice or tile piece, once the fence completes.
void ScheduleSpriteTilingRectangle(JobFence& fence, const SpriteTilingProperty& tiling,
                                   const Vector2f& minimum, const Vector2f& maximum,
                                   Polygon2D& output, float mergeDistance);
