// Test helpers: stdout capture through a file descriptor swap, whole-file reads and writes,
// and a scratch working directory.
#include "capture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

#include <gtest/gtest.h>

// Catches standard output by pointing stdout's descriptor at a temporary file while fn runs, so
// bytes written straight to the descriptor are caught too. The file helpers copy bytes unchanged,
// and a scratchdir moves the whole process into a new directory until it is destroyed, so relative
// paths land there.
std::string capturestdout(const std::function<void()>& fn) {
    std::fflush(stdout);
    std::FILE* tmp = std::tmpfile();
    EXPECT_NE(tmp, nullptr);
    const int saved = dup(fileno(stdout));
    dup2(fileno(tmp), fileno(stdout));
    fn();
    // What fn left in the buffer must reach the temporary file before the descriptor is put back,
    // or it would go to the real output.
    std::fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);
    std::string out;
    std::rewind(tmp);
    for (int c = std::getc(tmp); c != EOF; c = std::getc(tmp))
        out.push_back(static_cast<char>(c));
    std::fclose(tmp);
    return out;
}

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
    // TMPDIR on POSIX, the user's temporary folder on Windows.
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device seed;
    for (int tries = 0; tries < 100 && dir_.empty(); ++tries) {
        const std::filesystem::path d = base / ("threadfind-test-" + std::to_string(seed()));
        std::error_code ec;
        // False for a name already taken as well as for an error; either way the next round draws
        // another name.
        if (std::filesystem::create_directory(d, ec)) dir_ = d.string();
    }
    if (dir_.empty()) ADD_FAILURE() << "no scratch directory under " << base;
    old_ = std::filesystem::current_path().string();
    std::filesystem::current_path(dir_);
}

scratchdir::~scratchdir() {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
}
