#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A network address as the multiplayer layer keeps it: the IPv4 address in network byte order
// (as the socket layer stores it) and the port in host order. The all-zero value is unassigned.
struct NetAddress
{
    uint32_t ipNetworkOrder = 0;
    uint16_t port = 0;

    bool IsAssigned() const { return ipNetworkOrder != 0 || port != 0; }
    bool operator==(const NetAddress& other) const
    {
        return ipNetworkOrder == other.ipNetworkOrder && port == other.port;
    }
    bool operator!=(const NetAddress& other) const { return !(*this == other); }
};

// "a.b.c.d:port".
std::vector<char> NetAddressText(const NetAddress& address);
std::string NetAddressString(const NetAddress& address);
// "a.b.c.d", the numeric host alone.
std::string NetHostString(const NetAddress& address);
// printf-style text of up to 511 characters, for the layer's log messages.
std::string NetFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The multiplayer layer's bit stream. Bits are packed from the most significant bit of each
// byte; 16, 32 and 64-bit integers and 32-bit floats go most significant byte first. Reads
// never run past the written bits: a read that would answers false and leaves the read
// position where it was.
class NetBitStream
{
public:
    NetBitStream() = default;
    // A stream to read the given bytes from.
    NetBitStream(const uint8_t* data, size_t size);
    // A stream to read the first `bits` bits of the bytes from (all of them when there are fewer).
    NetBitStream(std::vector<uint8_t>&& bytes, size_t bits);

    void WriteBit(bool value);
    // The low `count` bits of value (count 0 to 32), most significant first.
    void WriteBits(uint32_t value, unsigned count);
    void WriteUInt8(uint8_t value) { WriteBits(value, 8); }
    void WriteUInt16(uint16_t value) { WriteBits(value, 16); }
    void WriteUInt32(uint32_t value) { WriteBits(value, 32); }
    void WriteInt32(int32_t value) { WriteBits(static_cast<uint32_t>(value), 32); }
    void WriteUInt64(uint64_t value);
    void WriteFloat(float value);
    void WriteBytes(const uint8_t* data, size_t size);
    // The IPv4 address with every bit inverted, its bytes in network order, then the port.
    void WriteAddress(const NetAddress& address);

    bool ReadBit(bool& value);
    bool ReadBits(unsigned count, uint32_t& value);
    bool ReadUInt8(uint8_t& value);
    bool ReadUInt16(uint16_t& value);
    bool ReadUInt32(uint32_t& value);
    bool ReadInt32(int32_t& value);
    bool ReadUInt64(uint64_t& value);
    bool ReadFloat(float& value);
    bool ReadBytes(uint8_t* data, size_t size);
    bool ReadAddress(NetAddress& address);

    size_t BitsWritten() const { return m_WriteBit; }
    size_t BitsLeft() const { return m_WriteBit - m_ReadBit; }
    size_t ReadPosition() const { return m_ReadBit; }
    void SetReadPosition(size_t bit) { m_ReadBit = bit <= m_WriteBit ? bit : m_WriteBit; }
    // The written bytes; the last one is padded with zero bits.
    const std::vector<uint8_t>& Bytes() const { return m_Data; }
    void Reset();
    // Drops the written bits past `bits` (a packet's payload may end inside its last byte).
    void Truncate(size_t bits);
    // Appends the bits of `from` from its read position on, leaving `from` as it was.
    void WriteRemainingBits(const NetBitStream& from) { WriteBitsFrom(from, from.m_ReadBit); }
    // Appends the bits of `from` from the given bit on.
    void WriteBitsFrom(const NetBitStream& from, size_t startBit);

private:
    // Room for a typical message at the first write, so small streams grow once.
    void ReserveFirst()
    {
        if (m_Data.capacity() == 0)
            m_Data.reserve(64);
    }

    std::vector<uint8_t> m_Data;
    size_t m_WriteBit = 0;
    size_t m_ReadBit = 0;
};
