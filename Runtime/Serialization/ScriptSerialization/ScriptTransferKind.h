#pragma once

#include <cstdint>

// The code of one transfer kind as the script-field machinery sees it: the low byte is the
// kind, the high byte carries flags. Command lists are built and cached per code.
using ScriptTransferKind = std::uint16_t;

inline constexpr ScriptTransferKind kScriptTransferStreamRead = 1;
inline constexpr ScriptTransferKind kScriptTransferStreamReadSwap = 2;
inline constexpr ScriptTransferKind kScriptTransferStreamWrite = 3;
inline constexpr ScriptTransferKind kScriptTransferSafeRead = 5;
inline constexpr ScriptTransferKind kScriptTransferTypeTreeBuild = 6;
inline constexpr ScriptTransferKind kScriptTransferRemap = 7;
inline constexpr ScriptTransferKind kScriptTransferJsonWrite = 8;
inline constexpr ScriptTransferKind kScriptTransferJsonRead = 9;
// Flag byte 1: only fields that can hold object references produce commands.
inline constexpr ScriptTransferKind kScriptTransferReferencesOnly = 0x100;
inline constexpr ScriptTransferKind kScriptTransferRemapReferences = kScriptTransferRemap | kScriptTransferReferencesOnly;

inline constexpr std::uint8_t ScriptTransferKindByte(ScriptTransferKind code)
{
    return static_cast<std::uint8_t>(code & 0xFF);
}
inline constexpr bool IsReferencesOnly(ScriptTransferKind code)
{
    return (code & kScriptTransferReferencesOnly) != 0;
}
