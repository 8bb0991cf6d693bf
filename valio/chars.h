// Character classes shared by the value kit and the program (the data file loader, the menu's
// keys), decided by the character codes alone: no locale changes them, and no byte from 128 up
// is a digit or white space.
#pragma once

// "0" to "9".
inline bool isdigit09(char c) {
    return c >= '0' && c <= '9';
}

// The six white-space characters of C: blank, tab, line feed, vertical tab, form feed and
// carriage return.
inline bool isws(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The lower-case letter of an upper-case one, "A" to "Z"; every other code as it is.
inline char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
