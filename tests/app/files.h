// Test helpers for the loader: whole-file reads and writes, and a scratch working directory.
#pragma once

#include <cstdio>
#include <string>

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
