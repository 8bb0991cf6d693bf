// Fuzz target: the data file loader on arbitrary bytes. Checks that a stream read without error
// always gives a table, the table's bounds, that every stored name is terminated within its
// field and is a real record line's start, that nothing is written past the records loaded, and
// that a table-full stop leaves exactly a full table.
#include "fuzz/harness.h"
#include "table/loader.h"
#include "table/table.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Inputs that ended on the table-full result; reported at exit when asked, so that the fuzz
// script can show that the seeds reach that path.
long fullresults = 0;
long runs = 0;

void report() {
    std::fprintf(stderr, "loader: %ld inputs, %ld ended on a full table\n", runs, fullresults);
}

// All bytes of the records from first on zero, compared in one call: a byte loop here would run
// under the fuzzer's comparison tracing, 24,000 traced compares per input for a full table.
bool allzero(int first) {
    static const thread_rec zero[MAXTHREADS] = {};
    const std::size_t n = static_cast<std::size_t>(MAXTHREADS - first) * sizeof(thread_rec);
    return std::memcmp(&threads[first], zero, n) == 0;
}

bool isws(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (std::getenv("THREADFIND_FUZZ_REPORT")) std::atexit(report);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The table as the program starts with it: static storage, all zero.
    std::memset(threads, 0, sizeof threads);
    nthreads = 0;

    // A buffered stream, as the program's own file is: the shared unbuffered one hands the C
    // library's cookie reader one byte per call, which costs more than the loading itself.
    std::FILE* f = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (f == nullptr) fuzzh::fail("fmemopen for reading");
    const loadresult r = loadfile(f);
    std::fclose(f);
    ++runs;

    using fuzzh::check;
    check(r != UNREADABLE, "a stream without read errors is always a table");
    const bool ok = r != OVERFULL;
    check(nthreads >= 0 && nthreads <= MAXTHREADS, "nthreads within 0..MAXTHREADS");
    if (!ok) {
        ++fullresults;
        check(nthreads == MAXTHREADS, "a table-full result leaves exactly MAXTHREADS records");
    }
    if (memmem(data, size, "STARTOFDATA", 11) == nullptr)
        check(ok && nthreads == 0, "no start line, no records");

    for (int i = 0; i < nthreads; ++i) {
        const char* name = threads[i].name;
        check(std::memchr(name, 0, NAMELEN + 1) != nullptr, "name terminated within its field");
        // A record line is trimmed, not empty and no comment, so its first character is none
        // of those; and a line ends at its line feed, so no name holds one.
        check(name[0] != '\0' && !isws(name[0]) && name[0] != ';', "name starts a record line");
        check(std::strchr(name, '\n') == nullptr, "name within one line");
        check(std::strstr(name, "ENDOFDATA") == nullptr, "no record from an end line");
    }
    check(allzero(nthreads), "records past nthreads left zero");
    return 0;
}
