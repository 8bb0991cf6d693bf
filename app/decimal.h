// The value of a record's numeric field: a short plain decimal read without the C library's
// general conversion, to the very bits that strtod gives.
#pragma once

// The value of s, a plain decimal (white space, a sign, digits with at most one point, an
// exponent), or of an empty text (0.0); the same double as std::strtod(s, nullptr) in every
// case, -0.0 included. Texts that are no such decimal go to strtod itself.
double decimalvalue(const char* s);
