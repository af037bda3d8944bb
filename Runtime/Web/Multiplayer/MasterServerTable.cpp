#include "Runtime/Web/Multiplayer/MasterServerTable.h"

#include "Runtime/Web/Multiplayer/StringCompressor.h"

#include <cstring>

bool TableCell::operator==(const TableCell& other) const
{
    return kind == other.kind && number == other.number && bytes == other.bytes;
}

void WriteTableText(NetBitStream& stream, const std::string& text, size_t longest)
{
    const size_t length = text.size() < longest ? text.size() : longest;
    stream.WriteUInt16(static_cast<uint16_t>(length));
    stream.WriteBytes(reinterpret_cast<const uint8_t*>(text.data()), length);
}

bool ReadTableText(NetBitStream& stream, std::string& text, size_t longest)
{
    uint16_t length = 0;
    if (!stream.ReadUInt16(length) || length > longest || stream.BitsLeft() / 8 < length)
        return false;
    text.assign(length, '\0');
    stream.ReadBytes(reinterpret_cast<uint8_t*>(&text[0]), length);
    return true;
}

void WriteTableName(NetBitStream& stream, const std::string& name)
{
    StringCompressor::Default().Write(stream, name, kLongestTableName);
}

bool ReadTableName(NetBitStream& stream, std::string& name)
{
    return StringCompressor::Default().Read(stream, name, kLongestTableName);
}

void WriteTableCell(NetBitStream& stream, const TableCell& cell)
{
    stream.WriteUInt8(cell.kind);
    if (cell.kind == TableCell::kNumeric)
    {
        uint64_t bits;
        std::memcpy(&bits, &cell.number, sizeof(bits));
        stream.WriteUInt64(bits);
    }
    else if (cell.kind != TableCell::kNone)
        WriteTableText(stream, cell.bytes, kLongestCellBytes);
}

bool ReadTableCell(NetBitStream& stream, TableCell& cell)
{
    uint8_t kind = 0;
    if (!stream.ReadUInt8(kind) || kind > TableCell::kBinary)
        return false;
    cell.kind = static_cast<TableCell::Kind>(kind);
    cell.number = 0;
    cell.bytes.clear();
    if (cell.kind == TableCell::kNumeric)
    {
        uint64_t bits = 0;
        if (!stream.ReadUInt64(bits))
            return false;
        std::memcpy(&cell.number, &bits, sizeof(bits));
        return true;
    }
    return cell.kind == TableCell::kNone || ReadTableText(stream, cell.bytes, kLongestCellBytes);
}

void WriteTableRows(NetBitStream& stream, const std::vector<std::vector<TableCell>>& rows)
{
    stream.WriteUInt32(static_cast<uint32_t>(rows.size()));
    for (const auto& row : rows)
    {
        stream.WriteUInt8(static_cast<uint8_t>(row.size()));
        for (const TableCell& cell : row)
            WriteTableCell(stream, cell);
    }
}

bool ReadTableRows(NetBitStream& stream, std::vector<std::vector<TableCell>>& rows)
{
    rows.clear();
    uint32_t count = 0;
    // Every row takes at least its 8-bit cell count.
    if (!stream.ReadUInt32(count) || count > kMostTableRows || stream.BitsLeft() / 8 < count)
        return false;
    for (uint32_t r = 0; r < count; ++r)
    {
        uint8_t cells = 0;
        if (!stream.ReadUInt8(cells) || cells > kMostRowCells)
            return false;
        std::vector<TableCell> row(cells);
        for (TableCell& cell : row)
            if (!ReadTableCell(stream, cell))
                return false;
        rows.push_back(std::move(row));
    }
    return true;
}
