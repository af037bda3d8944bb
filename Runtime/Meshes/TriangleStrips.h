#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"

#include <cstdint>

struct SubMesh;

// Conversions from triangle strips (and quads) to triangle lists. Triangle k of a strip uses
// indices k, k + 1, k + 2; odd triangles are written with their first two indices swapped so
// that all keep the first one's winding, and degenerate triangles are skipped.
std::uint32_t CountStripTriangles(const std::uint16_t* indices, std::uint32_t count);
// Returns the number of indices written.
std::uint32_t TriangleStripToList(const std::uint16_t* indices, std::uint32_t count,
                                  std::uint16_t* destination);
std::uint32_t TriangleStripToList32(const std::uint16_t* indices, std::uint32_t count,
                                    std::uint32_t* destination);
void AppendStripAsTriangles16(const std::uint16_t* indices, std::uint32_t count,
                              dynamic_array<std::uint16_t>& triangles);
void AppendStripAsTriangles32(const std::uint16_t* indices, std::uint32_t count,
                              dynamic_array<std::int32_t>& triangles);
// Appends a triangle-list copy of every strip and quad sub-mesh to the index bytes and records
// where it lies in the sub-mesh; the sub-meshes' own ranges are kept.
void ConvertSubMeshesToTriangleLists(dynamic_array<SubMesh>& subMeshes,
                                     dynamic_array<std::uint8_t>& indexBytes);
