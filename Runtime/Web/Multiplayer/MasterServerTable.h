#pragma once

#include "Runtime/Web/Multiplayer/NetBitStream.h"

#include <cstdint>
#include <string>
#include <vector>

// The messages of the master server's table service.
enum MasterServerMessage : uint8_t
{
    kTableQuery = 75,
    kTableUpdateRow = 76,
    kTableRemoveRow = 77,
    kTableQueryResult = 78,
    kTableUnknownTable = 79,
    kTableIncorrectPassword = 80,
    kMasterRowIdentifier = 200,
    kMasterRedirectNotice = 201,
    kMasterTextNotice = 202
};

// One cell of a table row: numeric, text or binary, or no value.
struct TableCell
{
    enum Kind : uint8_t
    {
        kNone = 0,
        kNumeric = 1,
        kText = 2,
        kBinary = 3
    };
    std::string column;
    Kind kind = kNone;
    double number = 0;
    std::string bytes; // text or binary

    bool HasValue() const { return kind != kNone; }
    bool operator==(const TableCell& other) const;
    bool operator!=(const TableCell& other) const { return !(*this == other); }
};

static const size_t kLongestTableName = 32;
static const size_t kLongestCellBytes = 4096;
static const size_t kMostTableRows = 4096;
static const size_t kMostRowCells = 64;

// A cell on the wire: its kind (8 bits), then a 64-bit number, or a 16-bit byte count and the
// bytes.
void WriteTableCell(NetBitStream& stream, const TableCell& cell);
bool ReadTableCell(NetBitStream& stream, TableCell& cell);
void WriteTableText(NetBitStream& stream, const std::string& text, size_t longest);
bool ReadTableText(NetBitStream& stream, std::string& text, size_t longest);
// A table or column name, through the string compressor, at most kLongestTableName bytes.
void WriteTableName(NetBitStream& stream, const std::string& name);
bool ReadTableName(NetBitStream& stream, std::string& name);

// A query result: a 32-bit row count, then each row's 8-bit cell count and cells. Reads refuse
// more than kMostTableRows rows or kMostRowCells cells in a row.
void WriteTableRows(NetBitStream& stream, const std::vector<std::vector<TableCell>>& rows);
bool ReadTableRows(NetBitStream& stream, std::vector<std::vector<TableCell>>& rows);

// A listed host, read from one result row.
struct HostData
{
    int natFlag = 0;
    std::string typeName;
    std::string displayName;
    int currentPlayers = 0;
    int maxPlayers = 0;
    std::vector<std::string> addressTexts;
    int portNumber = 0;
    bool hasPassword = false;
    std::string commentText;
    std::string peerIdText;
};
