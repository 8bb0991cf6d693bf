// Classification of a type text into a value type code: only which letters occur counts, in the
// fixed order of tests below, whose arithmetic follows the order of the codes.
#include <cstdio>
#include <cstring>

#include "valio/kit.h"
#include "valio/valio.h"

std::int8_t cf(const char* type) {
    if (std::strchr(type, 'c') != nullptr) return VT_CHAR;
    if (std::strchr(type, 's') != nullptr) return VT_STR;
    int code = -1;
    if (std::strpbrk(type, "di") != nullptr) code = VT_INT;
    if (std::strchr(type, 'u') != nullptr) code = VT_UINT;
    if (floatletter(type) != nullptr) code = VT_FLOAT;
    // "h" steps down to the short twins (and a float to long); "l" or "L" steps up to the long
    // twins, or from float to double.
    if (std::strchr(type, 'h') != nullptr) code -= 2;
    if (std::strpbrk(type, "lL") != nullptr) code += code == VT_FLOAT ? 1 : 2;
    if (code < 0) std::puts("cf ERROR");
    return static_cast<std::int8_t>(code);
}
