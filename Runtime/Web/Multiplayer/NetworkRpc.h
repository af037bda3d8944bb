#pragma once

#include "Runtime/Web/Multiplayer/NetBitStream.h"
#include "Runtime/Web/Multiplayer/NetworkViewID.h"

#include <cstdint>
#include <string>
#include <vector>

// Call modes: bit 2 buffered, bits 1 and 0 the target.
enum RpcTarget : uint32_t
{
    kRpcServer = 0,
    kRpcOthers = 1,
    kRpcAll = 2,
    kRpcPlayer = 3
};
static const uint32_t kRpcBuffered = 4;

static const uint8_t kMessageKitCall = 11;

// A call as the peer carries it inside message 11: the call name, the sender's timestamp in
// milliseconds and the payload bits.
struct KitCall
{
    std::string name;
    uint64_t timestampMs = 0;
    std::vector<uint8_t> payload;
    uint32_t payloadBits = 0;

    static const size_t kLongestName = 255;

    // [11][uint64 timestamp][uint8 name length][name][uint32 bit count][payload bytes].
    void Write(NetBitStream& stream) const;
    // The same record for a call whose payload is a stream's written bits.
    static void Write(NetBitStream& stream, const std::string& name, uint64_t timestampMs,
                      const NetBitStream& payload);
    // Reads a whole packet, identifier included. False for a short or inconsistent packet
    // (a bit count that is not what the packet's remaining bytes hold).
    bool Read(const uint8_t* data, size_t size);
};

// The head of a call's payload.
struct RpcHeader
{
    NetworkViewID viewID;
    uint32_t mode = 0;
    bool relay = false;
    int32_t targetPlayer = -1;

    uint32_t Target() const { return mode & 3u; }
    bool Buffered() const { return (mode & kRpcBuffered) != 0; }
    bool Write(NetBitStream& stream) const;
    bool Read(NetBitStream& stream);
};

// The parameter types a call method may take.
enum RpcParameterKind
{
    kRpcBool,
    kRpcInt,
    kRpcFloat,
    kRpcString,
    kRpcNetworkPlayer,
    kRpcNetworkViewID,
    kRpcVector3,
    kRpcQuaternion,
    kRpcMessageInfo,
    kRpcArrayOfBool,
    kRpcArrayOfByte,
    kRpcArrayOfInt,
    kRpcArrayOfFloat,
    kRpcArrayOfNetworkPlayer,
    kRpcArrayOfNetworkViewID,
    kRpcArrayOfVector3,
    kRpcArrayOfQuaternion,
    kRpcUnsupported
};

// What a message-info parameter is filled with on receipt.
struct RpcMessageInfo
{
    double timestamp = 0;
    int sender = -1;
    NetworkViewID viewID;
};

// One decoded argument; only the members of its kind are meaningful.
struct RpcArgument
{
    RpcParameterKind kind = kRpcUnsupported;
    bool boolean = false;
    int32_t integer = 0;
    float floats[4] = {0, 0, 0, 0};
    std::string text;
    NetworkViewID viewID;
    RpcMessageInfo info;
    // Arrays: the element count and the elements' bytes as they lie in memory.
    int32_t count = 0;
    std::vector<uint8_t> elements;
};

static const size_t kLongestRpcString = 4096;

size_t RpcArrayElementSize(RpcParameterKind kind);
// A string argument, through the string compressor. Longer texts are cut to
// kLongestRpcString bytes when written; longer counts fail the read.
void WriteRpcString(NetBitStream& stream, const std::string& text);
bool ReadRpcString(NetBitStream& stream, std::string& text);
void WriteRpcArray(NetBitStream& stream, RpcParameterKind kind, const void* elements,
                   int32_t count);
// Decodes the arguments of a method with these parameter kinds. False, for an unsupported kind
// or a payload that runs short (an array count larger than the payload can hold included).
bool DecodeRpcArguments(NetBitStream& stream, const std::vector<RpcParameterKind>& kinds,
                        const RpcMessageInfo& info, std::vector<RpcArgument>& arguments);
