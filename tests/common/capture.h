// Runs a piece of code with standard output captured and standard input fed from a string, so
// that unit tests compare the exact bytes written and see what input was left unread.
#pragma once

#include <functional>
#include <string>

struct captured {
    std::string out;  // every byte written to standard output
    std::string rest; // the input that was not read
};

captured capture(const std::function<void()>& run, const std::string& input = "");
