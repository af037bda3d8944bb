#pragma once

#include "Runtime/Textures/Image/OwnedImage.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

// An owned image filled from a byte list (rows packed), read back by byte, word or float.
struct TestImage : OwnedImage
{
    TestImage(int w, int h, TextureFormat f, std::initializer_list<int> bytes = {})
        : OwnedImage(w, h, f)
    {
        if (data == nullptr)
            return;
        std::memset(data, 0, std::size_t(rowBytes) * std::size_t(height));
        int i = 0;
        for (int b : bytes)
            data[i++] = std::uint8_t(b);
    }
    std::vector<int> Bytes() const
    {
        return std::vector<int>(data, data + std::size_t(rowBytes) * std::size_t(height));
    }
    template <class T>
    T At(std::size_t index) const
    {
        T value;
        std::memcpy(&value, data + index * sizeof(T), sizeof(T));
        return value;
    }
    template <class T>
    void Set(std::size_t index, T value)
    {
        std::memcpy(data + index * sizeof(T), &value, sizeof(T));
    }
};
