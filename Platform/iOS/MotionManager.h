#pragma once

#include <functional>

// The device's motion sensors as the shell's sensor layer sees them: the accelerometer delivers
// each reading to its handler; the gyroscope and device motion are read on demand. The readings
// come from the test interface (this machine has no motion sensors). Main thread.
struct MotionVector
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

class MotionManager
{
public:
    using AccelerometerHandler = std::function<void(const MotionVector&, double timestamp)>;

    bool IsAccelerometerAvailable() const { return true; }
    bool IsGyroAvailable() const { return true; }
    void StartAccelerometerUpdates(double interval, AccelerometerHandler handler);
    void StopAccelerometerUpdates();
    bool AccelerometerActive() const { return static_cast<bool>(m_Handler); }
    double AccelerometerUpdateInterval() const { return m_Interval; }
    void StartGyroUpdates() { m_GyroActive = true; }
    void StopGyroUpdates() { m_GyroActive = false; }
    bool GyroActive() const { return m_GyroActive; }
    void StartDeviceMotionUpdates() { m_DeviceMotionActive = true; }
    void StopDeviceMotionUpdates() { m_DeviceMotionActive = false; }

    // A reading of the sensor: passed to the handler while accelerometer updates run.
    void DeliverAcceleration(const MotionVector& acceleration, double timestamp);
    // Kept only while gyroscope updates run; false when there is none.
    void DeliverGyroscope(const MotionVector& rate);
    bool LatestGyroscope(MotionVector& out) const;

private:
    AccelerometerHandler m_Handler;
    double m_Interval = 0.0;
    bool m_GyroActive = false;
    bool m_DeviceMotionActive = false;
    bool m_HasGyro = false;
    MotionVector m_Gyro;
};

// The motion manager that the sensor layer created, or null before it did.
MotionManager* GetMotionManager();
MotionManager* CreateMotionManager();
void DestroyMotionManager();
