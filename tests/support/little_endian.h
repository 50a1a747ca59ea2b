// Little-endian fields, for building file images in tests and checking the
// ones the program writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Appends the low 16 or 32 bits of value, low byte first, to a std::string
// or a byte vector.
template <typename Bytes>
void AppendLe16(Bytes& out, uint32_t value)
{
    using Byte = typename Bytes::value_type;
    out.push_back(static_cast<Byte>(value & 0xFF));
    out.push_back(static_cast<Byte>((value >> 8) & 0xFF));
}

template <typename Bytes>
void AppendLe32(Bytes& out, uint32_t value)
{
    AppendLe16(out, value & 0xFFFF);
    AppendLe16(out, value >> 16);
}

// Overwrites the two bytes at offset.
inline void PutLe16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value)
{
    bytes.at(offset) = static_cast<uint8_t>(value);
    bytes.at(offset + 1) = static_cast<uint8_t>(value >> 8);
}

// The unsigned field of `width` bytes (1 to 4) at offset; throws
// std::out_of_range when the field runs past the end.
inline uint32_t ReadLe(const std::vector<uint8_t>& bytes, size_t offset, int width)
{
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | bytes.at(offset + i);
    return value;
}

inline uint16_t ReadLe16(const std::vector<uint8_t>& bytes, size_t offset)
{
    return static_cast<uint16_t>(ReadLe(bytes, offset, 2));
}
