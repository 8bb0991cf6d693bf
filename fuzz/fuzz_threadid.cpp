// Fuzz target: threadid's whole command line on arbitrary arguments, against the standard and
// everyday fixture tables of its tests. Checks the exit code, that trouble is one line on
// standard error with nothing listed, that a listing comes with no message, and the JSON
// array's frame.
//
// Input: the arguments, separated by NUL bytes (at most 8).
#include "fuzz/harness.h"
#include "threadid/run.h"
#include "threadid/sink.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using fuzzh::check;

constexpr std::size_t MAXARGS = 8;
constexpr std::size_t OUTROOM = 1 << 20; // far past the longest listing of 100 candidates
char outbuf[OUTROOM];
char errbuf[4096];

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    std::vector<std::string> words;
    std::string word;
    for (std::size_t i = 0; i < size && words.size() < MAXARGS; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    if (words.size() < MAXARGS) words.push_back(word);
    std::vector<const char*> argv = {"threadid", "--table", THREADID_FIXTURES "/standard.dat",
                                     "--table", THREADID_FIXTURES "/everyday.dat"};
    bool json = false;
    bool help = false;
    for (const std::string& w : words) {
        argv.push_back(w.c_str());
        json = json || w == "--json";
        help = help || w == "--help" || w == "--version";
    }
    sink out{nullptr, outbuf, sizeof outbuf, 0, false, false};
    sink err{nullptr, errbuf, sizeof errbuf, 0, false, false};
    const int code = runthreadid(static_cast<int>(argv.size()), argv.data(), out, err);
    flushsink(out);
    flushsink(err);
    check(!out.overflow && !err.overflow, "a sink ran out of room");
    check(code == FOUND || code == NONE || code == TROUBLE, "an exit code outside 0 to 2");
    const std::string o(outbuf, out.len);
    const std::string e(errbuf, err.len);
    if (code == TROUBLE) {
        check(o.empty(), "trouble with a listing");
        check(!e.empty() && e.find('\n') == e.size() - 1, "trouble not one line");
        check(e.compare(0, 10, "threadid: ") == 0, "a message without the program's name");
        return 0;
    }
    check(e.empty(), "a listing with a message");
    if (json && !help) {
        check(o.size() >= 3 && o[0] == '[' && o.compare(o.size() - 2, 2, "]\n") == 0,
              "JSON output not one array");
        for (unsigned char c : o)
            check(c >= 0x20 || c == '\n', "a control byte in the JSON");
    }
    return 0;
}
