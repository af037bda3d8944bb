#pragma once

#include "Platform/Quenix/Object.h"

#include <cstdint>

namespace VeltaEngine
{
// Integer offsets from the four edges of a box (the margins and paddings of GUI styles), kept in
// an engine record of four int32: left, right, top, bottom. A RectOffset made by script code owns
// its record and frees it when it goes; one made for a style's record leaves it to the style.
class RectOffset : public Quenix::Object
{
    QUENIX_CLASS(RectOffset, Quenix::Object);

public:
    // A zeroed record of its own.
    RectOffset();
    RectOffset(std::int32_t left, std::int32_t right, std::int32_t top, std::int32_t bottom);
    // The record inside the owner style's native style; nothing is allocated.
    RectOffset(const Quenix::Ref<Quenix::Object>& ownerStyle, void* nativeOffsets);
    ~RectOffset() override;

    std::int32_t get_left();
    void set_left(std::int32_t value);
    std::int32_t get_right();
    void set_right(std::int32_t value);
    std::int32_t get_top();
    void set_top(std::int32_t value);
    std::int32_t get_bottom();
    void set_bottom(std::int32_t value);
    // left + right and top + bottom.
    std::int32_t get_horizontal();
    std::int32_t get_vertical();

    // "RectOffset(left ..., right ..., top ..., bottom ...)".
    Quenix::String ToString() override;

    // The engine record's address; zero when there is none. The engine's calls write it.
    void* m_NativeOffsets = nullptr;
    // The style that owns the record, or null when this object does.
    Quenix::Ref<Quenix::Object> m_OwnerStyle;

private:
    void Init();
    void Cleanup();
};
} // namespace VeltaEngine
