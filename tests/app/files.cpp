// Test helpers for the loader: whole-file reads and writes, and a scratch working directory.
#include "files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

// Reads and writes whole files as raw bytes, and gives a test its own directory, which is the
// process's current one from a scratchdir's construction to its destruction.
std::string readfile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writefile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

scratchdir::scratchdir() {
    const char* base = std::getenv("TMPDIR");
    std::string templ =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/threadfind-test-XXXXXX";
    // mkdtemp replaces the six X characters in place, so templ names the real directory only after
    // this call.
    if (mkdtemp(templ.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    dir_ = templ;
    old_ = std::filesystem::current_path().string();
    std::filesystem::current_path(dir_);
}

scratchdir::~scratchdir() {
    // Leaving comes first, so that the directory being removed is no longer the current one.
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
}
