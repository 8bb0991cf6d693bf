// Fuzz target: the whole menu loop over a small table, on an arbitrary input stream in place of
// standard input. Checks that it ends with its input, consumes exactly what the dialogue asks
// for (one byte per key, one line per value prompt, nothing after a quit key), stops asking at
// the end of input, and writes what the dialogue says, bounded by its input.
#include "app/menu.h"
#include "fuzz/harness.h"
#include "platform/console.h" // KEY_ESC
#include "table/loader.h"
#include "table/table.h"
#include "texts.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

using fuzzh::check;

// Four records in the data file's columns: name, inches, millimetres, tpi, pitch in mm.
constexpr char TABLE[] = "STARTOFDATA\n"
                         "#6-32 UNC   0.1380  3.50520 32.000 0.7938\n"
                         "1/4-20 UNC  0.2500  6.35000 20.000 1.2700\n"
                         "M6x1.0      0.2362  6.00000 25.400 1.0000\n"
                         "M3x0.5      0.1181  3.00000 50.800 0.5000\n"
                         "ENDOFDATA\n";
constexpr int NREC = 4;

const std::string MENU = texts::MENU;
const std::string PROMPT = std::string(texts::PROMPT) + "\n"; // the key ends the prompt's line
const std::string INVALID = texts::INVALID + MENU;
const std::string HEADING = texts::HEADING;
constexpr std::size_t LINEMAX = 128; // one listed record of the small table, with room to spare
constexpr int MAXEOFREADS = 3;       // a key and two value prompts may each meet the end once

// What the dialogue consumes and writes for an input: one key at a time, two lines after a
// search key, nothing after a quit key or the end.
struct expected {
    std::size_t consumed = 0;
    std::size_t outmin = 0; // every fixed text of the dialogue
    std::size_t outmax = 0; // and each search listing all records
    std::string fixedhead;  // the output up to the first search, exactly
    bool searched = false;
};

expected model(const unsigned char* d, std::size_t n) {
    expected e;
    std::size_t pos = 0;
    e.outmin = MENU.size();
    e.fixedhead = MENU;
    auto add = [&e](const std::string& s) {
        e.outmin += s.size();
        if (!e.searched) e.fixedhead += s;
    };
    auto skipline = [&pos, d, n] {
        while (pos < n && d[pos++] != '\n') {
        }
    };
    for (;;) {
        add(PROMPT);
        if (pos >= n) break;
        int k = d[pos++];
        if (k >= 'A' && k <= 'Z') k += 'a' - 'A';
        if (k == 'q' || k == KEY_ESC) break;
        if (k == 'm')
            add(MENU);
        else if (k >= 'a' && k <= 'd') {
            skipline();
            skipline();
            add(texts::ASK[k - 'a'] + HEADING);
            e.outmax += NREC * LINEMAX;
            e.searched = true;
        } else
            add(INVALID);
    }
    e.consumed = pos;
    e.outmax += e.outmin;
    return e;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzh::source src{reinterpret_cast<const unsigned char*>(TABLE), sizeof TABLE - 1};
    std::FILE* f = fuzzh::openread(src);
    check(loadfile(f) == LOADED && nthreads == NREC, "the small table loads");
    std::fclose(f);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const expected e = model(data, size);
    fuzzh::source in{data, size};
    fuzzh::sink out;
    {
        fuzzh::swapio io(&in, &out);
        menuloop();
    }
    check(in.pos == e.consumed, "consumes exactly what the dialogue asks for");
    check(in.eofreads <= MAXEOFREADS, "stops asking at the end of input");
    check(out.count >= e.outmin && out.count <= e.outmax, "output as the dialogue says");
    if (e.fixedhead.size() <= fuzzh::sink::KEEP)
        check(out.kept.compare(0, e.fixedhead.size(), e.fixedhead) == 0,
              "menu, prompts and messages exact up to the first search");
    return 0;
}
