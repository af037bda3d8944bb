#pragma once

#include <functional>

// The timer that drives frames: it fires its action once every `frame interval` refreshes of
// the 60 Hz screen, while it is neither paused nor invalidated. The application's run loop
// fires it; the headless platform fires it from its clock.
class DisplayLink
{
public:
    static constexpr double kScreenRefreshRate = 60.0;

    explicit DisplayLink(std::function<void()> action) : m_Action(std::move(action)) {}

    void SetFrameInterval(int interval) { m_FrameInterval = interval < 1 ? 1 : interval; }
    int FrameInterval() const { return m_FrameInterval; }
    void SetPaused(bool paused) { m_Paused = paused; }
    bool IsPaused() const { return m_Paused; }
    void Invalidate() { m_Valid = false; }
    bool IsValid() const { return m_Valid; }
    // Seconds between two firings on the real clock.
    double Period() const { return double(m_FrameInterval) / kScreenRefreshRate; }

    void Fire()
    {
        if (m_Valid && !m_Paused && m_Action)
            m_Action();
    }

private:
    std::function<void()> m_Action;
    int m_FrameInterval = 1;
    bool m_Paused = false;
    bool m_Valid = true;
};
