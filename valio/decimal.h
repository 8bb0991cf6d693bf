// Decimal numbers read as the C library reads them, without its general conversion for the
// short ones: shared by the value prompt's replies and the data file's record fields.
#pragma once

// The double that std::strtod(s, nullptr) gives for s, -0.0 and every rounding included; the
// same for float and std::strtof. A short plain decimal ("0.25", "20", "1e-3", "6.350") is read
// here in a few steps, anything else by the C library itself.
double readdouble(const char* s);
float readfloat(const char* s);
