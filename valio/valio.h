// The console value kit: classify a type text, count decimals, print a value, prompt for one.
// Knows nothing of threads and nothing of the terminal's modes; reads standard input, writes
// standard output.
#pragma once

#include <cstdint>

enum : std::int8_t {
    VT_CHAR = 0,   // signed 8-bit character
    VT_STR = 1,    // NUL-terminated text
    VT_SHORT = 2,  // std::int16_t
    VT_USHORT = 3, // std::uint16_t
    VT_INT = 4,    // std::int16_t
    VT_UINT = 5,   // std::uint16_t
    VT_LONG = 6,   // std::int32_t
    VT_ULONG = 7,  // std::uint32_t
    VT_FLOAT = 8,  // IEEE single
    VT_DOUBLE = 9, // IEEE double
};

std::int8_t cf(const char* type);
int ndp(const void* value, const char* type);
void vpr(const char* label, const void* value, const char* type);
void vin(const char* label, void* value, const char* type, double def, const char* unit);
