#pragma once

#include "Platform/PhysicsKit/KitMesh.h"

#include <cstdint>
#include <vector>

namespace Velta::Kit
{
// One sample of a height field: its height and the material indices of the two triangles of
// the cell it starts (bit 7 of the first: the cell's diagonal runs the other way).
struct KitHeightFieldSample
{
    std::int16_t height = 0;
    std::uint8_t materialIndex0 = 0;
    std::uint8_t materialIndex1 = 0;
};

// Rows run along x, columns along z; samples are stored row after row.
struct KitHeightFieldDesc
{
    std::uint32_t nbRows = 0;
    std::uint32_t nbColumns = 0;
    std::vector<KitHeightFieldSample> samples;
    float thickness = -1;
    float convexEdgeThreshold = 0;
};

// A grid of heights whose first sample lies at the shape's origin, shared by the shapes that
// use it like the other cooked meshes.
class KitHeightField final : public KitMeshBase
{
public:
    static constexpr std::uint32_t kMaxSamples = 1u << 24;
    // Null, with an invalid-parameter error, for fewer than two rows or columns, a sample count
    // that does not match, or more than kMaxSamples samples.
    static KitHeightField* create(const KitHeightFieldDesc& desc);
    std::uint32_t getNbRows() const { return m_Rows; }
    std::uint32_t getNbColumns() const { return m_Columns; }
    float getHeight(std::uint32_t row, std::uint32_t column) const;
    float getMinHeight() const { return m_MinHeight; }
    float getMaxHeight() const { return m_MaxHeight; }
    // Heights laid out as Bullet's terrain reads them: x (rows) fastest.
    const std::vector<float>& bulletHeights() const { return m_BulletHeights; }

private:
    KitHeightField() = default;
    ~KitHeightField() override = default;

    std::uint32_t m_Rows = 0;
    std::uint32_t m_Columns = 0;
    std::vector<float> m_BulletHeights;
    float m_MinHeight = 0;
    float m_MaxHeight = 0;
};
} // namespace Velta::Kit
