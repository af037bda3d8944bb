#include "Platform/iOS/MotionManager.h"

namespace
{
MotionManager* s_MotionManager = nullptr;
}

void MotionManager::StartAccelerometerUpdates(double interval, AccelerometerHandler handler)
{
    m_Interval = interval;
    m_Handler = std::move(handler);
}

void MotionManager::StopAccelerometerUpdates()
{
    m_Handler = nullptr;
}

void MotionManager::DeliverAcceleration(const MotionVector& acceleration, double timestamp)
{
    if (m_Handler)
        m_Handler(acceleration, timestamp);
}

void MotionManager::DeliverGyroscope(const MotionVector& rate)
{
    if (!m_GyroActive)
        return;
    m_Gyro = rate;
    m_HasGyro = true;
}

bool MotionManager::LatestGyroscope(MotionVector& out) const
{
    if (!m_HasGyro)
        return false;
    out = m_Gyro;
    return true;
}

MotionManager* GetMotionManager()
{
    return s_MotionManager;
}

MotionManager* CreateMotionManager()
{
    if (s_MotionManager == nullptr)
        s_MotionManager = new MotionManager();
    return s_MotionManager;
}

void DestroyMotionManager()
{
    delete s_MotionManager;
    s_MotionManager = nullptr;
}
