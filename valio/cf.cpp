// Classification of a type text into a value type code: only which letters occur counts, in the
// fixed order of tests below, and one pass over the text finds them all. A length letter moves
// the code along the ladders of the value type table.
#include <cstdio>

#include "valio/kit.h"
#include "valio/valio.h"

namespace {

// The working code of a text without a type letter, and the same after an "h". An "l" or "L"
// takes the second back to the first, and the first to VT_STR.
constexpr int NONE = -1;
constexpr int NONESHORT = -3;

// What each character tells the classification: one bit for each letter set it belongs to.
enum : unsigned char {
    CHAR = 1,
    TEXT = 2,
    FLOAT = 4,
    UNSIGNED = 8,
    SIGNED = 16,
    SHORT = 32,
    LONG = 64,
};

struct classes {
    unsigned char of[256]; // by the character's code as an unsigned char
};

constexpr classes letterclasses() {
    classes t{};
    const auto mark = [&t](const char* set, unsigned char bit) {
        for (; *set != '\0'; ++set)
            t.of[static_cast<unsigned char>(*set)] |= bit;
    };
    mark(CHARLETTERS, CHAR);
    mark(TEXTLETTERS, TEXT);
    mark(FLOATLETTERS, FLOAT);
    mark(UNSIGNEDLETTERS, UNSIGNED);
    mark(SIGNEDLETTERS, SIGNED);
    mark(SHORTLETTERS, SHORT);
    mark(LONGLETTERS, LONG);
    return t;
}
constexpr classes CLASSES = letterclasses();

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
    unsigned seen = 0;
    for (const char* p = type; *p != '\0'; ++p)
        seen |= CLASSES.of[static_cast<unsigned char>(*p)];
    if ((seen & CHAR) != 0) return VT_CHAR;
    if ((seen & TEXT) != 0) return VT_STR;
    int code = NONE;
    if ((seen & SIGNED) != 0) code = VT_INT;
    if ((seen & UNSIGNED) != 0) code = VT_UINT;
    if ((seen & FLOAT) != 0) code = VT_FLOAT;
    if ((seen & SHORT) != 0) code = shorter(code);
    if ((seen & LONG) != 0) code = longer(code);
    if (code < 0) std::puts("cf ERROR");
    return static_cast<std::int8_t>(code);
}
