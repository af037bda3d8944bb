#pragma once

#include <cstdint>

class AwakeFromLoadQueue;

// The play session: started by the first scene load, paused and resumed with the player,
// stopped at quit and cleanup. Its id, foreground time and the time it went to the background
// are kept in the preferences store, so that a launch within 30 minutes of leaving continues
// the same session. Every change is announced on the connect session-state list. Main thread.
class VeltaConnectService
{
public:
    enum ConnectSessionState : std::int32_t
    {
        kStopped = 0,
        kStarted = 1,
        kPaused = 2,
        kResumed = 3,
    };
    static constexpr std::int64_t kSessionTimeoutMs = 1800000;

    VeltaConnectService();
    ~VeltaConnectService();
    VeltaConnectService(const VeltaConnectService&) = delete;
    VeltaConnectService& operator=(const VeltaConnectService&) = delete;

    void SetSessionState(ConnectSessionState state);
    std::int64_t GetElapsedMs() const;
    static std::uint64_t NewSessionId();
    // Without restore, copies the stored cloud user id and session numbers; with restore,
    // writes the copies that are set back to the store.
    static void KeepValues(bool restore);

    ConnectSessionState GetState() const { return m_State; }
    std::uint64_t GetSessionId() const { return m_SessionId; }

private:
    static void OnPlayerPause(void* service, bool paused);
    static void OnStop(void* service);
    static void OnSceneLoaded(void* service, int sceneHandle, AwakeFromLoadQueue& queue,
                              int loadKind);

    bool m_Registered = false;
    ConnectSessionState m_State = kStopped;
    std::uint64_t m_SessionId = 0;
    std::int64_t m_ElapsedMs = 0;
    std::int64_t m_ResumeTime = 0;
    std::int64_t m_BackgroundTime = 0;
};

// The process's service, made at engine start-up; null before and after.
VeltaConnectService* GetVeltaConnectService();
void CreateVeltaConnectService();
void DestroyVeltaConnectService();
