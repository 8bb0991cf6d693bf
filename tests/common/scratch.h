// Scratch files and folders for the test helpers and tests: a temporary file no other process
// shares, a fresh working directory for a test's life, and whole-file reads and writes.
#pragma once

#include <cstdio>
#include <string>

// A new empty file open for update in binary mode, removed once every descriptor of it is
// closed; null when none can be made. Wine's tmpfile is not safe across processes: test programs
// run side by side were seen to get one file between two of them, or no file at all.
std::FILE* scratchfile();

// A scratch file holding bytes, read from its start; null when none can be made.
std::FILE* streamof(const std::string& bytes);

// The text of a data file with n record lines (T0, T1, ...), then the end line, then one more
// record line (LATE), which the loader must not reach.
std::string bigtable(int n);

std::string readfile(const std::string& path);
void writefile(const std::string& path, const std::string& bytes);

// A fresh directory under the temporary directory, made the current one for the object's life.
class scratchdir {
  public:
    scratchdir();
    ~scratchdir();
    scratchdir(const scratchdir&) = delete;
    scratchdir& operator=(const scratchdir&) = delete;
    const std::string& path() const { return dir_; }

  private:
    std::string dir_;
    std::string old_;
};
