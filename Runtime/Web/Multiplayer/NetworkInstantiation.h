#pragma once

#include "Runtime/Web/Multiplayer/NetBitStream.h"
#include "Runtime/Web/Multiplayer/NetworkViewID.h"

#include <cstdint>
#include <vector>

// The internal calls of the multiplayer layer.
static const char kCallNetworkInstantiate[] = "__RPCNetworkInstantiate";
static const char kCallReceiveViewIDBatch[] = "__RPCReceiveViewIDBatch";
static const char kCallRequestViewIDBatch[] = "__RPCRequestViewIDBatch";
static const char kCallNetworkDestroy[] = "__RPCNetworkDestroy";

// What a network instantiation names: the group of the copy's views, the prefab's asset GUID,
// the component to clone (255: the game object itself), where, and the view IDs of the copy's
// network views in depth-first order.
struct NetworkInstantiation
{
    static const uint8_t kWholeObject = 255;

    int32_t group = 0;
    uint32_t guid[4] = {0, 0, 0, 0};
    uint8_t component = kWholeObject;
    float position[3] = {0, 0, 0};
    float rotation[4] = {0, 0, 0, 1};
    std::vector<NetworkViewID> viewIDs;

    void Write(NetBitStream& stream) const;
    // False for a short payload, a negative count or more view IDs than the payload can hold.
    bool Read(NetBitStream& stream);
};
