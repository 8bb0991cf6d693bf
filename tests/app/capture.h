// Test helpers: run a piece of code with standard output sent to a temporary file and give
// back every byte it wrote; make and leave a scratch directory.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

std::string capturestdout(const std::function<void()>& fn);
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
