#pragma once

// The video module as the player core reaches it, through GetIVideoInterface (null before the
// module starts and after it shuts down). Main thread only.
class IVideo
{
public:
    virtual ~IVideo() = default;

    // Copies each enabled player's latest frame into its render texture, in list order.
    virtual void UpdateRenderTextures() = 0;
    // Pauses every playing player (true) or plays again the ones the pause stopped (false).
    virtual void SetPaused(bool paused) = 0;
    // Steps the playbacks; nothing in the engine calls it through the interface.
    virtual void UpdatePlaybacks() = 0;
};
