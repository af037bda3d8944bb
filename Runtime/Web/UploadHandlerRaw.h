#pragma once

#include "Runtime/Web/UploadHandler.h"

// A request body made from a copy of a byte block.
class UploadHandlerRaw : public UploadHandler
{
public:
    // No bytes (null or length 0) make a handler without data.
    UploadHandlerRaw(const void* bytes, std::size_t length);

    void Reset() override { m_Position = 0; }
    std::uint64_t Read(void* destination, std::size_t elementSize, std::size_t count) override;
    std::uint64_t GetRemainingBytes() const override;
    const std::uint8_t* GetData() const override { return m_Data; }
    std::uint64_t GetBytesSent() const override { return m_Position; }
    float GetProgress() const override;
    std::uint64_t GetSize() const { return m_Size; }

protected:
    ~UploadHandlerRaw() override;

private:
    std::uint8_t* m_Data = nullptr;
    std::uint64_t m_Size = 0;
    std::uint64_t m_Position = 0;
};
