#pragma once

#include "Runtime/Web/Multiplayer/NetBitStream.h"
#include "Runtime/Web/Multiplayer/NetworkRpc.h"
#include "Runtime/Web/Multiplayer/NetworkViewID.h"

#include <cstdint>
#include <string>
#include <vector>

// Packs one message's view state, writing or reading. With a `current` vector the packer works
// in delta mode: every value is compared with the reference state `previous` (values one after
// another: float and int 4 bytes, byte and bool 1, view ID 12, byte string an int32 length then
// the bytes; reads past its end yield zeros) and goes out only when it changed, behind a change
// bit; the values used are stored into `current`, the next reference.
class StatePacker
{
public:
    StatePacker(NetBitStream& stream, bool reading, const std::vector<uint8_t>* previous,
                std::vector<uint8_t>* current, const RpcMessageInfo& info);

    void Float(float& value, float threshold);
    void Int(int32_t& value);
    void Byte(uint8_t& value);
    void Bool(bool& value);
    void ViewID(NetworkViewID& value);
    // On the wire a 16-bit byte count then the bytes; reads of more than kLongestRpcString
    // bytes fail.
    void Bytes(std::string& value);
    void Vector3(float (&value)[3], float threshold);
    void Quaternion(float (&value)[4], float threshold);

    bool IsReading() const { return m_Reading; }
    bool Changed() const { return m_Changed; }
    bool ReadOK() const { return m_ReadOK; }
    const RpcMessageInfo& Info() const { return m_Info; }

private:
    bool DeltaMode() const { return m_Current != nullptr; }
    void PreviousBytes(void* value, size_t size);
    void Store(const void* value, size_t size);
    // Delta mode: the change bit, or false (readOK cleared) when none is left.
    bool ReadChangeBit(bool& changed);

    NetBitStream& m_Stream;
    bool m_Reading;
    const std::vector<uint8_t>* m_Previous;
    size_t m_PreviousPos = 0;
    std::vector<uint8_t>* m_Current;
    bool m_Changed = false;
    bool m_ReadOK = true;
    RpcMessageInfo m_Info;
};
