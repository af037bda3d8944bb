#pragma once

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"

#include <cstdint>

class SharedMeshData;
class Sprite;
struct JobFence;

enum SpriteDrawMode : std::int32_t
{
    kSpriteDrawModeSimple = 0,
    kSpriteDrawModeSliced = 1,
    kSpriteDrawModeTiled = 2,
};

// One of the up to nine pieces the sprite's borders cut it into, with where it is drawn.
struct SpriteSlice
{
    std::int32_t sliceIndex = 0; // column + 3 x row, from the bottom left
    Vector2f srcOffset;          // from the sprite rectangle's bottom-left corner
    Vector2f srcSize;
    Vector2f dstPos;             // bottom-left corner in local space
    Vector2f dstSize;
};

inline constexpr int kMaxSpriteSlices = 9;
inline constexpr std::uint32_t kMaxSlicedSpriteVertices = 65534;
inline constexpr std::uint32_t kMaxSlicedSpriteIndices = 196604;

// Cuts the drawn area of size (either component may be negative) into the slices of the
// border (left, bottom, right, top), all in local units. Returns the slice count.
int ComputeSpriteSlices(const Vector4f& border, const Vector2f& origin, const Vector2f& size,
                        const Vector2f& spriteSize, SpriteSlice (&slices)[kMaxSpriteSlices]);

// The tile counts of a slice per axis: whole tiles in the adaptive mode, fractional ones in
// the continuous mode, one tile when sliced.
Vector2f SliceTileCounts(const SpriteSlice& slice, std::int32_t drawMode, bool adaptive,
                         float threshold);
// The size of one tile of the slice.
Vector2f SliceTileSize(const SpriteSlice& slice, std::int32_t drawMode, bool adaptive,
                       const Vector2f& tileCounts);

void CountSliceGeometry(float threshold, std::int32_t drawMode, bool adaptive,
                        const SpriteSlice* slices, int count, std::uint32_t& indices,
                        std::uint32_t& vertices);

// The data of one generation job, one block that the job frees when it is done.
struct SliceGenerationJob
{
    Vector4f uvRect; // uA, vA, uB, vB
    float threshold[4];
    Vector2f spriteSize;
    SharedMeshData* mesh; // one reference held
    std::int32_t drawMode;
    std::int32_t sliceCount;
    bool adaptive;
    SpriteSlice slices[kMaxSpriteSlices];

    static void Run(void* data);
};

// Writes positions, UVs and indices of every slice into the job's mesh, which is sized for
// them already.
void GenerateSliceGeometry(const SliceGenerationJob& job);

// Sizes the mesh for the sliced or tiled sprite and schedules the job that fills it on the
// fence. Takes over the caller's mesh reference. False when it wrote one stretched quad
// instead (too many or no vertices).
bool BuildSlicedSprite(JobFence& fence, SharedMeshData* mesh, const Vector2f& size,
                       std::int32_t drawMode, bool adaptive, const Sprite& sprite,
                       float threshold);
