// Classification of a type text into a value type code: only which letters occur counts, in the
// fixed order of tests below. A length letter moves the code along the ladders of the value
// type table.
#include <cstdio>
#include <cstring>

#include "valio/kit.h"
#include "valio/valio.h"

namespace {

// The working code of a text without a type letter, and the same after an "h". An "l" or "L"
// takes the second back to the first, and the first to VT_STR.
constexpr int NONE = -1;
constexpr int NONESHORT = -3;

int shorter(int code) {
    return code == NONE ? NONESHORT : VTYPES[code].shorter;
}

int longer(int code) {
    if (code == NONE) return VT_STR;
    if (code == NONESHORT) return NONE;
    return VTYPES[code].longer;
}

} // namespace

std::int8_t cf(const char* type) {
    if (std::strchr(type, 'c') != nullptr) return VT_CHAR;
    if (std::strchr(type, 's') != nullptr) return VT_STR;
    int code = NONE;
    if (std::strpbrk(type, SIGNEDLETTERS) != nullptr) code = VT_INT;
    if (std::strchr(type, 'u') != nullptr) code = VT_UINT;
    if (floatletter(type) != nullptr) code = VT_FLOAT;
    if (std::strchr(type, 'h') != nullptr) code = shorter(code);
    if (std::strpbrk(type, LONGLETTERS) != nullptr) code = longer(code);
    if (code < 0) std::puts("cf ERROR");
    return static_cast<std::int8_t>(code);
}
