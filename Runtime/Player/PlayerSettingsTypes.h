#pragma once

#include "Runtime/Objects/PPtr.h"

#include <cstdint>

// The value types of the player settings' stored fields.

// A reference stored under a class's reference type name ("PPtr<Texture2D>"), held as an
// instance id whatever the class: the settings only keep such references alive.
template <const char* kTypeName>
struct PlayerSettingsReference
{
    PPtr<Object> reference;

    static const char* TypeName() { return kTypeName; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        reference.Transfer(transfer);
    }
};

inline constexpr char kTexture2DReferenceTypeName[] = "PPtr<Texture2D>";
inline constexpr char kSpriteReferenceTypeName[] = "PPtr<Sprite>";
inline constexpr char kObjectReferenceTypeName[] = "PPtr<Object>";
using Texture2DReference = PlayerSettingsReference<kTexture2DReferenceTypeName>;
using SpriteReference = PlayerSettingsReference<kSpriteReferenceTypeName>;
using ObjectReference = PlayerSettingsReference<kObjectReferenceTypeName>;

struct PlayerSettingsGUID
{
    std::uint32_t data[4] = {0, 0, 0, 0};

    static const char* TypeName() { return "GUID"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(data[0], "data[0]");
        transfer.Transfer(data[1], "data[1]");
        transfer.Transfer(data[2], "data[2]");
        transfer.Transfer(data[3], "data[3]");
    }
};

struct SplashScreenLogo
{
    SpriteReference logo;
    float duration = 2.0f;

    static const char* TypeName() { return "SplashScreenLogo"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(logo, "logo");
        transfer.Transfer(duration, "duration");
        transfer.Align();
    }
};

struct AspectRatios
{
    bool ratio4x3 = true;
    bool ratio5x4 = true;
    bool ratio16x10 = true;
    bool ratio16x9 = true;
    bool others = true;

    static const char* TypeName() { return "AspectRatios"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(ratio4x3, "4:3");
        transfer.Transfer(ratio5x4, "5:4");
        transfer.Transfer(ratio16x10, "16:10");
        transfer.Transfer(ratio16x9, "16:9");
        transfer.Transfer(others, "Others");
        transfer.Align();
    }
};

struct DeviceNone
{
    static const char* TypeName() { return "DeviceNone"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Align();
    }
};

// The cardboard record: depth format and transition view.
struct CardboardSettings
{
    std::int32_t depthFormat = 0;
    bool enableTransitionView = false;

    static const char* TypeName() { return "Google"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(depthFormat, "depthFormat");
        transfer.Align();
        transfer.Transfer(enableTransitionView, "enableTransitionView");
    }
};

// The daydream record, stored under the same type name as the cardboard one.
struct DaydreamSettings
{
    std::int32_t depthFormat = 0;
    bool useSustainedPerformanceMode = false;

    static const char* TypeName() { return "Google"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(depthFormat, "depthFormat");
        transfer.Transfer(useSustainedPerformanceMode, "useSustainedPerformanceMode");
        transfer.Align();
    }
};

struct HoloLensSettings
{
    std::int32_t depthFormat = 1;

    static const char* TypeName() { return "HoloLens"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(depthFormat, "depthFormat");
    }
};

struct VRSettings
{
    DeviceNone none;
    CardboardSettings cardboard;
    DaydreamSettings daydream;
    HoloLensSettings hololens;

    static const char* TypeName() { return "VRSettings"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(none, "none");
        transfer.Align();
        transfer.Transfer(cardboard, "cardboard");
        transfer.Align();
        transfer.Transfer(daydream, "daydream");
        transfer.Align();
        transfer.Transfer(hololens, "hololens");
        transfer.Align();
    }
};
