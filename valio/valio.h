// The console value kit: classify a type text, count decimals, print a value, prompt for one.
// Its four calls, by their short names: cf, "classify format", the value type code of a type
// text; ndp, "number of decimal places", the fewest that show a value; vpr, "value print";
// vin, "value in", the prompt that reads one.
// Knows nothing of screw threads and nothing of the terminal's modes; reads standard input,
// writes standard output.
// The prompts' default texts, once printed, it keeps in a small fixed table for the next prompt
// with the same default, so one caller at a time uses it.
//
// A type text is a printf-like conversion, with or without its "%": "lf", "%.2lf\n", "hu", "s".
// Only its letters decide the type (cf); the printer rebuilds every format it hands to the C
// formatter from the checked pieces of the conversion, so no type text can make the formatter
// read an argument that was not passed or write through one:
//  - the length letters only name the variable's type: "%Lf", "Ld", "%ls", "%lc" print the
//    double, long, text or character that the kit passes;
//  - "d" and "i" print the value itself; "u", "o", "x" and "X" of a signed value print its bits
//    at the width it is handed over in (16 bits for char, short and int, 32 for long);
//  - a "#", a "0", a "+" or " " or a precision that C leaves undefined for the letter is
//    ignored ("% u" prints as "%u");
//  - an infinity or NaN prints as its sign ("-" for a negative NaN too, else the "+" or " "
//    flag), "inf" or "nan" (capitals for E, F, G and A) and blanks up to the width;
//  - "%%" outside the conversion is a literal "%", before and after the value;
//  - a type text that cannot print the value is refused like one that names no type, but
//    without the "cf ERROR" line: a conversion letter that does not fit the type (a floating
//    letter for an integer, a number letter for a text, "s" for a character), "n", "p", no
//    letter at all, a "*" width or precision, a second conversion, a width or precision above
//    99, or a type text longer than 63 characters. vpr then writes the line "vpr ERROR" and
//    nothing else; vin writes the label, " [" and the line "VIN ERROR", reads nothing and leaves
//    the variable as it was. (vin of a text never hands its type text to the formatter, so it
//    takes any type text that classifies as VT_STR.)
// Every value prints whole: the working texts are sized for a double's 309 integer digits with
// their separators, and a text value of any length goes straight to standard output.
//
// Values live at an untyped address with the kit's widths, whatever the platform's own types.
// All reads of standard input take one line, byte by byte, after standard output is flushed;
// nothing past the line's end is read, so a key reader on the same stream starts on the next line.
#pragma once

#include <cstddef>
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

// The value type code of a type text (never null), 0 to 9; -1 or -3 with the line "cf ERROR"
// when it names no type.
std::int8_t cf(const char* type);

// The fewest decimals, 0 to 9, with which the float or double at value, printed with the type
// text's conversion letter, reads back within 1e-9 (a float compared as a float); 10 when none
// does. A float when type classifies as VT_FLOAT, else a double; an infinity or NaN gives 0.
int ndp(const void* value, const char* type);

// Prints label and " = " (nothing for an empty label), then the value at value as its type
// text says: fewest decimals for a floating text without "%", engineering notation ("47 E-6")
// when the text shows an "e" or "E", "," separators for the int, long and floating codes. Zero
// in engineering notation is "0 E0"; an infinity or NaN keeps its first text ("inf").
void vpr(const char* label, const void* value, const char* type);

// Characters of a reply that count; the rest of its line is read and dropped.
constexpr std::size_t REPLYMAX = 39;

// Longest unit a caller passes, 34: with the blank before it and the "] ? " after it, the
// closing text of a prompt is no longer than the longest reply.
constexpr std::size_t UNITMAX = REPLYMAX - 1 - 4;

// Writes label, " [", the default as vpr prints it, " " unit (when unit is not empty) and
// "] ? "; reads one reply line and stores its value at value, or the default when the reply
// yields none (empty, unreadable, end of input). For VT_STR the text at value is the default
// (a buffer of at least REPLYMAX + 1 bytes) and no unit is shown. Only the first REPLYMAX
// characters of a reply count. The default is truncated toward zero for the integer codes.
// Integers out of the variable's range, reply or default, are stored as their low bits (70000
// as 4464 for VT_INT, -1 as 65535 for VT_UINT); an infinite or NaN default stores 0. A float
// beyond the float range, reply or default, stores an infinity of its sign.
void vin(const char* label, void* value, const char* type, double def, const char* unit);

// Where vin takes the bytes of its replies: a function that gives the next byte of standard
// input as std::getc(stdin) does (EOF at its end or on an error), and that has flushed standard
// output first whenever the read would wait. Null, the default, is the kit's own reader: standard
// output flushed before each reply, then std::getc(stdin). A program whose platform must decide
// when to flush, wait for input or edit a typed-ahead line sets its own; the kit stays plain stdio.
using vinreader = int (*)();
void setvinreader(vinreader reader);
