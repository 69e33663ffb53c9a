// Checked reads of the sprite tables for the sprite sources. Every index the sprite code takes from
// its tables or from a caller goes through these: out of range reads 0 (or -1 where said), nothing
// is logged, so bad data paints and answers nothing instead of faulting.
#pragma once

#include "runtime/JavaArray.h"

#include <cstdint>

namespace spritedata {

inline bool has(const JavaArray* a, int64_t i) { return a && i >= 0 && i < a->m_length; }

inline int32_t u8(ByteArray* a, int64_t i) { return has(a, i) ? static_cast<uint8_t>(a->data()[i]) : 0; }
inline int32_t s8(ByteArray* a, int64_t i) { return has(a, i) ? a->data()[i] : 0; }
inline int32_t s16(ShortArray* a, int64_t i) { return has(a, i) ? a->data()[i] : 0; }
inline int32_t u16(ShortArray* a, int64_t i) { return has(a, i) ? static_cast<uint16_t>(a->data()[i]) : 0; }
inline int32_t i32(IntArray* a, int64_t i) { return has(a, i) ? a->data()[i] : 0; }
inline Object* ref(ObjectArray* a, int64_t i) { return has(a, i) ? a->data()[i] : nullptr; }
inline int32_t length(const JavaArray* a) { return a ? a->m_length : 0; }

}  // namespace spritedata
