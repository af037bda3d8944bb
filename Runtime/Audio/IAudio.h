#pragma once

// The audio module's interface to the rest of the engine; its one implementation is
// AudioModule, published through GetIAudioInterface while the module runs. The instance is
// freed as plain memory: the interface has no virtual destructor.
class IAudio
{
public:
    virtual void SetListenerPause(bool paused) = 0;
    virtual void SetPlayerPause(bool paused) = 0;
    virtual void FixedUpdate() = 0;
    virtual void Update() = 0;
    virtual bool IsAudioDisabled() = 0;

protected:
    ~IAudio() = default;
};
