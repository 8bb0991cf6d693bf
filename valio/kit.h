// Internals shared by the value kit's sources: the table of the value types, the checked form of
// a type text's conversion, the sizes of the kit's working texts, and the narrowing of doubles
// to the kit's value widths.
// Not part of the kit's interface; only valio/*.cpp include it.
#pragma once

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "valio/valio.h"

static_assert(std::numeric_limits<float>::is_iec559, "the kit's float is IEEE single");
static_assert(std::numeric_limits<double>::is_iec559, "the kit's double is IEEE double");

// One value type, as the kit reads, prints and stores it.
struct vtype {
    std::int8_t code;
    int bits;            // width of the value at the value address; 0 for a text
    bool issigned;       // holds negative values (an integer as two's complement)
    bool floating;       // a float or a double
    bool separators;     // printed with "," thousands separators
    const char* letters; // the conversion letters that can print it
    // The codes that an "h" and an "l" (or "L") in a type text make of it: the next narrower
    // and the next wider type on its ladder, short, int, long, float, double for the signed
    // types and unsigned short, int, long for the others; a type at the end of its ladder, or
    // on none, stays itself. (So "hf" names a long, and "hlf" a float again.)
    std::int8_t shorter;
    std::int8_t longer;
};

// The letter sets of type texts, each named once. The conversion letters (what can stand after
// the flags, width, precision and length of a conversion):
constexpr const char INTCONVS[] = "diouxX";      // print an integer
constexpr const char CHARCONVS[] = "cdiouxX";    // print a character: itself, or its code
constexpr const char TEXTCONVS[] = "s";          // print a text
constexpr const char FLOATCONVS[] = "aAeEfFgG";  // print a float or a double
constexpr const char ALTCONVS[] = "oxXaAeEfFgG"; // take the "#" flag
constexpr const char SIGNCONVS[] = "diaAeEfFgG"; // take the "+" and " " flags: the signed ones
// The letters that classify a text (cf), and the marks of a printed exponent:
constexpr const char CHARLETTERS[] = "c";       // a character, whatever else stands
constexpr const char TEXTLETTERS[] = "s";       // a text, unless a character
constexpr const char FLOATLETTERS[] = "eEfFgG"; // floating; the first is the conversion letter
constexpr const char UNSIGNEDLETTERS[] = "u";   // an unsigned integer
constexpr const char SIGNEDLETTERS[] = "di";    // a signed integer
constexpr const char SHORTLETTERS[] = "h";      // one step shorter
constexpr const char LONGLETTERS[] = "lL";      // one step longer
constexpr const char EXPONENTMARKS[] = "eE";    // a printed number has an exponent

// True when every character of part stands in one of the two sets.
constexpr bool within(const char* part, const char* set, const char* other = "") {
    const auto in = [](char c, const char* s) {
        while (*s != '\0' && *s != c)
            ++s;
        return *s != '\0';
    };
    for (; *part != '\0'; ++part) {
        if (!in(*part, set) && !in(*part, other)) return false;
    }
    return true;
}
static_assert(within(INTCONVS, CHARCONVS) && within(FLOATLETTERS, FLOATCONVS) &&
                  within(SIGNEDLETTERS, INTCONVS),
              "the narrower letter sets lie inside the wider ones");
static_assert(within(ALTCONVS, INTCONVS, FLOATCONVS) && within(SIGNCONVS, INTCONVS, FLOATCONVS),
              "only number conversions take \"#\", \"+\" or \" \"");

// The ten value types, in the order of their codes.
inline constexpr vtype VTYPES[] = {
    {VT_CHAR, 8, true, false, false, CHARCONVS, VT_CHAR, VT_CHAR},
    {VT_STR, 0, false, false, false, TEXTCONVS, VT_STR, VT_STR},
    {VT_SHORT, 16, true, false, false, INTCONVS, VT_SHORT, VT_INT},
    {VT_USHORT, 16, false, false, false, INTCONVS, VT_USHORT, VT_UINT},
    {VT_INT, 16, true, false, true, INTCONVS, VT_SHORT, VT_LONG},
    {VT_UINT, 16, false, false, true, INTCONVS, VT_USHORT, VT_ULONG},
    {VT_LONG, 32, true, false, true, INTCONVS, VT_INT, VT_FLOAT},
    {VT_ULONG, 32, false, false, true, INTCONVS, VT_UINT, VT_ULONG},
    {VT_FLOAT, 32, true, true, true, FLOATCONVS, VT_LONG, VT_DOUBLE},
    {VT_DOUBLE, 64, true, true, true, FLOATCONVS, VT_FLOAT, VT_DOUBLE},
};

constexpr bool vtypesinorder() {
    for (int i = 0; i < VT_DOUBLE + 1; ++i)
        if (VTYPES[i].code != i) return false;
    return sizeof VTYPES / sizeof VTYPES[0] == VT_DOUBLE + 1;
}
static_assert(vtypesinorder(), "VTYPES has one row per code, at its code");

// The row of a value type code; null for a code that names no type.
inline const vtype* vtypeof(int code) {
    return code >= 0 && code <= VT_DOUBLE ? &VTYPES[code] : nullptr;
}

// Longest type text accepted: a conversion and a few words around it fit with room to spare, and
// it bounds the literal text that a printed value can carry.
constexpr std::size_t TYPEMAX = 63;

// Largest width or precision a type text may ask for; a larger one is refused.
constexpr int FIELDMAX = 99;
constexpr std::size_t FIELDDIGITS = 2; // decimal digits of FIELDMAX
static_assert(FIELDMAX < 100, "FIELDDIGITS holds every width and precision");

// The printf flags "-", "+", " ", "#" and "0".
constexpr std::size_t FLAGCOUNT = 5;

// Longest formatted number: a sign, the 309 integer digits of DBL_MAX, a point, FIELDMAX decimals.
// Every other conversion (e, g, a, the integers, a width up to FIELDMAX) gives less.
constexpr std::size_t NUMBERMAX = 1 + (DBL_MAX_10_EXP + 1) + 1 + FIELDMAX;

// The printed text: the literal text before and after the number (each at most TYPEMAX), the
// number, one separator per three characters before the anchor, and the NUL.
constexpr std::size_t PRINTEDSIZE =
    TYPEMAX + NUMBERMAX + TYPEMAX + (TYPEMAX + NUMBERMAX) / 3 + 1 + 1;

// A conversion rebuilt by the kit: "%", the flags, the width, the point and precision, a
// two-letter length ("ll"), the conversion letter and the NUL.
constexpr std::size_t FORMATSIZE = 1 + FLAGCOUNT + FIELDDIGITS + 1 + FIELDDIGITS + 2 + 1 + 1;

// The conversion letter of a floating type text: its first of FLOATLETTERS, which also make cf
// classify it as floating; null when it holds none.
inline const char* floatletter(const char* type) {
    return std::strpbrk(type, FLOATLETTERS);
}

// A type text taken apart into the pieces that the printer rebuilds its format from.
struct convspec {
    const char* lead;          // literal text before the "%" ("%%" still doubled)
    std::size_t leadlen;       // its length
    const char* trail;         // literal text after the conversion letter, up to the NUL
    char flags[FLAGCOUNT + 1]; // the flags that are kept, each once, NUL-terminated
    int width;                 // -1 when none is given
    int prec;                  // -1 when none is given
    char conv;                 // the conversion letter
    bool fewest; // a floating text without "%": printed with ndp's fewest decimals, lead dropped
};

// Takes a type text of the given code (0 to 9) apart. False when it cannot print a value of that
// code: too long, no conversion, "*", an over-large width or precision, a conversion letter
// that does not fit the code, or a second conversion. "%%" outside the conversion is literal.
bool parsetype(const char* type, int code, convspec* cs);

// Writes the conversion of cs into fmt with the given length modifier ("", "ll").
void buildformat(char (&fmt)[FORMATSIZE], const convspec& cs, const char* length);

// The printed text of the value at value (any code but VT_STR) as vpr writes it after the
// label: what fputs writes, with the line end that a "\n" before a bare floating conversion
// asks for. cs is parsetype's for type and code.
void showvalue(char (&text)[PRINTEDSIZE], const void* value, const char* type, std::int8_t code,
               convspec cs);

// The nearest float to d; beyond the float range an infinity of d's sign.
float tofloat(double d);

// The low 64 bits of d's whole number (truncated toward zero, two's complement); 0 when d is
// not finite. Exact for every finite double.
std::uint64_t lowbits(double d);

// The low bits of a 64-bit pattern read as a signed number of the given width (8, 16 or 32),
// its top bit the sign.
std::int32_t signextend(std::uint64_t bits, int width);

// The bit pattern of the integer of the given width (8, 16 or 32) at value.
std::uint64_t loadbits(const void* value, int bits);

// Stores the low bits of v at value, at the given width (8, 16 or 32): the same bytes whether
// the value is read back as signed or unsigned.
void storebits(void* value, int bits, std::uint64_t v);
