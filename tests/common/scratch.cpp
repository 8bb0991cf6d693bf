// Scratch files and folders. On Windows a scratch file's name is taken and the file made in one
// step (GetTempFileName creates it), and the file stays there under that name until its last
// handle is closed, so no other process is given the name meanwhile. Elsewhere the C library's
// tmpfile already makes a file of its own.
#include "scratch.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

std::FILE* scratchfile() {
#ifdef _WIN32
    char dir[MAX_PATH];
    char name[MAX_PATH];
    const DWORD n = GetTempPathA(MAX_PATH, dir);
    if (n == 0 || n >= MAX_PATH || GetTempFileNameA(dir, "tf", 0, name) == 0) return nullptr;
    HANDLE h = CreateFileA(
        name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        DeleteFileA(name);
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDWR | _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        return nullptr;
    }
    std::FILE* f = _fdopen(fd, "w+b");
    if (f == nullptr) _close(fd);
    return f;
#else
    return std::tmpfile();
#endif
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

std::FILE* streamof(const std::string& bytes) {
    std::FILE* f = scratchfile();
    if (f == nullptr) return nullptr;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    return f;
}

std::string bigtable(int n) {
    std::string s = "STARTOFDATA\n";
    char line[64]; // one record line of 41 characters, its line feed and terminator
    for (int i = 0; i < n; ++i) {
        std::snprintf(line, sizeof line, "T%-11d0.2500   6.350  20.00  1.270\n", i);
        s += line;
    }
    s += "ENDOFDATA\nLATE        0.2500   6.350  20.00  1.270\n";
    return s;
}
