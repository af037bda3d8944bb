#pragma once

#include "ScriptApi/VeltaEngine/Object.h"

namespace VeltaEngine
{
// The script-side handle of a text asset: its content as text or as raw bytes.
class TextAsset : public Object
{
    QUENIX_CLASS(TextAsset, Object);

public:
    TextAsset() = default;
    // The content up to its first zero byte.
    Quenix::String get_text();
    // Every byte of the content.
    Quenix::Array<std::uint8_t> get_bytes();
    Quenix::String ToString() override { return get_text(); }
};
} // namespace VeltaEngine
