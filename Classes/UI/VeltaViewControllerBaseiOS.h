#pragma once

#include <cstdint>

// The view controllers that host the engine view: one that rotates with the device within the
// orientations the engine allows, and four fixed to one orientation each (1 to 4).
class VeltaViewController
{
public:
    // 0: the autorotating controller; 1 to 4: fixed to that orientation.
    explicit VeltaViewController(int fixedOrientation);

    int FixedOrientation() const { return m_FixedOrientation; }
    bool IsAutorotating() const { return m_FixedOrientation == 0; }
    // The mask of supported orientations. The autorotating controller answers only while the
    // engine autorotates; otherwise the process stops on the misuse.
    std::int32_t SupportedInterfaceOrientations() const;
    // A fixed controller sets the application's orientation to its own.
    void ViewWillAppear();
    bool ShouldAutorotate() const { return true; }
    bool PrefersStatusBarHidden() const { return true; }
    int PreferredStatusBarStyle() const { return 0; }
    // Edges 1 top, 2 left, 4 bottom, 8 right, as the player settings defer them.
    std::int32_t PreferredScreenEdgesDeferringSystemGestures() const;
    bool PrefersHomeIndicatorAutoHidden() const;

    std::int64_t InterfaceOrientation() const { return m_InterfaceOrientation; }
    void SetInterfaceOrientation(std::int64_t orientation) { m_InterfaceOrientation = orientation; }

private:
    int m_FixedOrientation;
    std::int64_t m_InterfaceOrientation;
};
