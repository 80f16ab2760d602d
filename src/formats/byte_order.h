// Numbers in files, in the order the format fixes. Every codec reads and
// writes its multi-byte numbers through these, never by copying a host word
// as it stands, so no file depends on the order of the machine that made or
// reads it. Each is one load or store and at most one byte swap, which the
// bit readers and writers of the hot loops rely on.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big,
              "mixed-endian hosts are not supported");

namespace byte_order {
constexpr bool LITTLE_HOST = std::endian::native == std::endian::little;

inline uint16_t swap(uint16_t v) { return __builtin_bswap16(v); }
inline uint32_t swap(uint32_t v) { return __builtin_bswap32(v); }
inline uint64_t swap(uint64_t v) { return __builtin_bswap64(v); }

template <typename T, bool LITTLE>
inline T get(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return LITTLE == LITTLE_HOST ? v : swap(v);
}

template <typename T, bool LITTLE>
inline void put(uint8_t* p, T v) {
    if (LITTLE != LITTLE_HOST) v = swap(v);
    std::memcpy(p, &v, sizeof v);
}
}  // namespace byte_order

inline uint16_t getLittle16(const uint8_t* p) { return byte_order::get<uint16_t, true>(p); }
inline uint32_t getLittle32(const uint8_t* p) { return byte_order::get<uint32_t, true>(p); }
inline uint64_t getLittle64(const uint8_t* p) { return byte_order::get<uint64_t, true>(p); }
inline uint16_t getBig16(const uint8_t* p) { return byte_order::get<uint16_t, false>(p); }
inline uint32_t getBig32(const uint8_t* p) { return byte_order::get<uint32_t, false>(p); }

inline void putLittle16(uint8_t* p, uint16_t v) { byte_order::put<uint16_t, true>(p, v); }
inline void putLittle32(uint8_t* p, uint32_t v) { byte_order::put<uint32_t, true>(p, v); }
inline void putLittle64(uint8_t* p, uint64_t v) { byte_order::put<uint64_t, true>(p, v); }
inline void putBig16(uint8_t* p, uint16_t v) { byte_order::put<uint16_t, false>(p, v); }
inline void putBig32(uint8_t* p, uint32_t v) { byte_order::put<uint32_t, false>(p, v); }
