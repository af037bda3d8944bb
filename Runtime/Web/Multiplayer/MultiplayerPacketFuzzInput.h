#pragma once

#include <cstddef>
#include <cstdint>

// The entry that the multiplayer packet fuzz target and its corpus replay share. The bytes are
// read as a packet body three ways: as a run of compact view IDs (every ID read must write back
// and read again to itself), as a player welcome (a read must take exactly the bits its batch
// count calls for), as a bit-stream address followed by an int, never reading past the end, as
// a peer call packet (a call that reads writes back to the same bytes) and as a call payload
// whose arguments decode inside the payload and within their bounds, and as a reference state
// and a delta state message whose values read inside the message, and as a network
// instantiation that reads inside its payload, and as a host-list table that writes back to the
// bytes it was read from. True when those promises hold.
bool ParseMultiplayerPacketFuzzInput(const std::uint8_t* data, std::size_t size);
