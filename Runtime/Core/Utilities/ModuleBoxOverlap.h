#pragma once

// A box of the raycast interface's batched queries: centre and half extents.
struct OverlapBox
{
    float center[3];
    float halfExtent[3];
};

// Four boxes in rows: x of all four, then y, then z.
struct OverlapBoxQuad
{
    float center[3][4];
    float halfExtent[3][4];
};

// True when any of the four boxes overlaps any of the `count` listed boxes. Two boxes overlap
// when on every axis the distance of their centres is at most the sum of their half extents
// (touching counts). Stops at the first overlap; a count of 0 or less gives false.
bool AnyBoxOverlap(const OverlapBoxQuad& quad, const OverlapBox* boxes, int count);
