// Runs a list of value-kit calls and writes what each one printed and gave back, so that two
// builds of the kit (Linux and Windows, Linux and the browser's) can be compared byte for byte.
//
// Usage: kitcalls CALLS-FILE        (writes each call's input to CALLS-FILE.in)
// Each line of CALLS-FILE is one call, its fields separated by blanks, every field the hex of
// its bytes ("-" for none) so that any byte can stand in a text:
//   cf  TYPE
//   ndp TYPE VALUE                 VALUE: the bytes of the float or double, lowest first
//   vpr LABEL TYPE VALUE           a text value is its bytes and the NUL
//   vin LABEL TYPE DEF UNIT START INPUT
//                                  DEF: the default's double; START fills the variable first;
//                                  INPUT is all that standard input holds for the call, and
//                                  what vin leaves of it is shown after the variable
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "valio/valio.h"

namespace {

std::string unhex(const std::string& h) {
    std::string s;
    if (h == "-") return s;
    for (std::size_t i = 0; i + 1 < h.size(); i += 2)
        s.push_back(static_cast<char>(std::stoi(h.substr(i, 2), nullptr, 16)));
    return s;
}

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> w;
    std::size_t i = 0;
    while (i < line.size()) {
        const std::size_t j = line.find(' ', i);
        const std::size_t end = j == std::string::npos ? line.size() : j;
        if (end > i) w.push_back(line.substr(i, end - i));
        i = end + 1;
    }
    return w;
}

// The variable of a call: room for any kit type and a text reply, with bytes to spare so that
// a write past the type's width shows.
constexpr std::size_t CELL = 48;

// The cell holds the given bytes (a value's, lowest first, or a text's with its NUL) and a
// filler pattern after them. Its last byte is a NUL whatever was given, so that a text type
// shown from a cell of other bytes ends inside the cell, not in whatever memory follows it.
void fill(unsigned char (&cell)[CELL], const std::string& bytes) {
    std::memset(cell, 0xA5, sizeof cell);
    std::memcpy(cell, bytes.data(), std::min(bytes.size(), sizeof cell - 1));
    cell[CELL - 1] = 0;
}

void showcell(const unsigned char (&cell)[CELL]) {
    std::printf("\n=> ");
    for (unsigned char b : cell)
        std::printf("%02x", b);
    std::printf("\n");
}

// Standard input holds exactly the given bytes: they are written to a file beside the calls,
// and the stream is reopened on it, which drops whatever it still buffered from the call
// before. A named file rather than tmpfile and dup2: Emscripten's dup2 reopens by name, and
// tmpfile's file has none.
std::string feedpath;

bool feed(const std::string& input) {
    std::FILE* f = std::fopen(feedpath.c_str(), "wb");
    if (f == nullptr) return false;
    const bool written = std::fwrite(input.data(), 1, input.size(), f) == input.size();
    if (std::fclose(f) != 0 || !written) return false;
    return std::freopen(feedpath.c_str(), "rb", stdin) != nullptr;
}

void showrest() {
    std::printf("rest ");
    for (int c = std::getc(stdin); c != EOF; c = std::getc(stdin))
        std::printf("%02x", static_cast<unsigned>(c));
    std::printf("\n");
}

double todouble(const std::string& bytes) {
    double d = 0;
    std::memcpy(&d, bytes.data(), std::min(bytes.size(), sizeof d));
    return d;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kitcalls CALLS-FILE < REPLIES\n");
        return 2;
    }
    std::FILE* calls = std::fopen(argv[1], "rb");
    if (calls == nullptr) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 2;
    }
    feedpath = std::string(argv[1]) + ".in";
    std::string line;
    int n = 0;
    for (int c = std::fgetc(calls); c != EOF; c = std::fgetc(calls)) {
        if (c != '\n') {
            line.push_back(static_cast<char>(c));
            continue;
        }
        const std::vector<std::string> w = words(line);
        line.clear();
        if (w.empty()) continue;
        std::printf("#%d %s\n", n++, w[0].c_str());
        alignas(double) unsigned char cell[CELL];
        if (w[0] == "cf" && w.size() == 2) {
            std::printf("\n=> %d\n", cf(unhex(w[1]).c_str()));
        } else if (w[0] == "ndp" && w.size() == 3) {
            fill(cell, unhex(w[2]));
            std::printf("\n=> %d\n", ndp(cell, unhex(w[1]).c_str()));
        } else if (w[0] == "vpr" && w.size() == 4) {
            fill(cell, unhex(w[3]));
            vpr(unhex(w[1]).c_str(), cell, unhex(w[2]).c_str());
            std::printf("\n=> done\n");
        } else if (w[0] == "vin" && w.size() == 7) {
            fill(cell, unhex(w[5]));
            if (!feed(unhex(w[6]))) {
                std::fprintf(stderr, "cannot feed standard input\n");
                return 2;
            }
            vin(unhex(w[1]).c_str(), cell, unhex(w[2]).c_str(), todouble(unhex(w[3])),
                unhex(w[4]).c_str());
            showcell(cell);
            showrest();
        } else {
            std::printf("bad call\n");
        }
    }
    std::fclose(calls);
    std::fflush(stdout);
    return 0;
}
