#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Vector2.h"

// A list of closed 2D paths (the last point of a path connects to its first), as kept by 2D
// colliders and sprites. Every path that the polygon creates or replaces is allocated with the
// label the polygon was created with.
class Polygon2D
{
public:
    using Path = dynamic_array<Vector2f>;
    using PathList = dynamic_array<Path>;

    explicit Polygon2D(MemLabelIdentifier label);

    MemLabelIdentifier GetLabel() const { return m_Label; }
    int GetPathCount() const { return int(m_Paths.size()); }
    const Path& GetPath(int index) const { return m_Paths[size_t(index)]; }
    const PathList& GetPaths() const { return m_Paths; }
    // The number of points over all paths.
    size_t GetTotalPointCount() const;

    // Exactly count paths afterwards (a negative count is taken as 0): new paths are empty,
    // removed ones release their storage.
    void SetPathCount(int count);

    // Replaces path index with a copy of the points. Index 0 on a polygon without paths
    // creates the first path; any other index outside the list logs an error and changes
    // nothing.
    void SetPath(int index, const Path& points);

    // Replaces all paths with the given outlines, each moved by offset. This is the path-list
    // half of generating the polygon from a sprite's outline.
    void SetPathsFromOutlines(const dynamic_array<Path>& outlines, const Vector2f& offset);

    // Replaces all paths with one regular polygon of pointCount points (none when pointCount
    // is below 1), starting straight above the center and running counter-clockwise.
    void GenerateRegularPolygon(int pointCount, const Vector2f& radii, const Vector2f& center);

    // Keeps only the first path (creating it when there is none) and appends the square
    // (-1, -1), (1, -1), (1, 1), (-1, 1) to it.
    void SetDefaultSquare();

    // Replaces every point with an infinite or NaN coordinate by (0, 0).
    void ZeroNonFinitePoints();

private:
    MemLabelIdentifier m_Label;
    PathList m_Paths;
};
