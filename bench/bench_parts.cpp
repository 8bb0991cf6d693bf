// Benchmarks of the program's parts: loading a full 500-record table, one search over it, and
// the decimal places finder and value printer on the values that the prompts show. Output goes
// to /dev/null while a benchmark runs, so that the terminal's speed is not what is measured.
#include "app/search.h"
#include "table/loader.h"
#include "table/table.h"
#include "valio/valio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// A table of MAXTHREADS records in the data file's columns, sizes spread as real series are.
std::string fulltable() {
    std::string t = "A generated table for the benchmarks.\nSTARTOFDATA\n; name in mm tpi pitch\n";
    char line[64]; // one record line of 41 characters and its line feed, with room to spare
    for (int i = 0; i < MAXTHREADS; ++i) {
        const double in = 0.06 + 0.004 * i;
        const double tpi = 80.0 - 0.14 * i;
        std::snprintf(line, sizeof line, "T%-11d%6.4f  %7.4f %6.3f %6.4f\n", i, in, in * 25.4, tpi,
                      25.4 / tpi);
        t += line;
    }
    t += "ENDOFDATA\n";
    return t;
}

const std::string& table() {
    static const std::string t = fulltable();
    return t;
}

void loadfull() {
    std::string t = table();
    std::FILE* f = fmemopen(t.data(), t.size(), "r");
    loadfile(f);
    std::fclose(f);
}

// Sends stdout to /dev/null for one benchmark and restores it afterwards.
class quiet {
  public:
    quiet() : saved(stdout), null(std::fopen("/dev/null", "w")) { stdout = null; }
    ~quiet() {
        std::fclose(null);
        stdout = saved;
    }
    quiet(const quiet&) = delete;
    quiet& operator=(const quiet&) = delete;

  private:
    std::FILE* saved;
    std::FILE* null;
};

void BM_load500(benchmark::State& state) {
    std::string t = table();
    for (auto _ : state) {
        std::FILE* f = fmemopen(t.data(), t.size(), "r");
        benchmark::DoNotOptimize(loadfile(f));
        std::fclose(f);
    }
    if (nthreads != MAXTHREADS) state.SkipWithError("the table did not load whole");
}
BENCHMARK(BM_load500);

// One search per option, over the full table, at the option's default and error.
void BM_search(benchmark::State& state) {
    loadfull();
    const searchoption& o = OPTIONS[state.range(0)];
    quiet q;
    for (auto _ : state)
        listmatches(o, o.def, 1.0);
}
BENCHMARK(BM_search)->DenseRange(0, NOPTIONS - 1);

// Searches as a user makes them: each option in turn, values a little off the table's own, the
// usual errors. The orders are made once, before the timing.
void BM_searchnear(benchmark::State& state) {
    loadfull();
    static const double errs[] = {0.5, 1.0, 2.0, 5.0};
    constexpr int NQUERIES = 256; // enough for the records and errors to vary
    struct query {
        const searchoption* option;
        double value;
        double err;
    } qs[NQUERIES];
    for (int q = 0; q < NQUERIES; ++q) {
        const thread_rec& r = threads[(q * 37) % nthreads];
        const searchoption& o = OPTIONS[q % NOPTIONS];
        qs[q] = {&o, r.*o.field * (0.985 + 0.0001 * (q % 300)), errs[(q / 4) % 4]};
    }
    quiet quietly;
    for (const query& q : qs)
        listmatches(*q.option, q.value, q.err);
    int q = 0;
    for (auto _ : state) {
        listmatches(*qs[q].option, qs[q].value, qs[q].err);
        q = (q + 1) % NQUERIES;
    }
}
BENCHMARK(BM_searchnear);

// The first search on a field after the table is filled: it orders the records by that field.
void BM_firstsearch(benchmark::State& state) {
    loadfull();
    quiet quietly;
    for (auto _ : state) {
        ++tableserial;
        listmatches(OPTIONS[1], 6.0, 1.0);
    }
}
BENCHMARK(BM_firstsearch);

// The prompts' defaults: 0.138, 6, 32 and 1, each with the type text "lf".
const double promptvalues[] = {0.138, 6.0, 32.0, 1.0};

void BM_ndp(benchmark::State& state) {
    const double v = promptvalues[state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(ndp(&v, "lf"));
}
BENCHMARK(BM_ndp)->DenseRange(0, 3);

void BM_vpr(benchmark::State& state) {
    const double v = promptvalues[state.range(0)];
    quiet q;
    for (auto _ : state)
        vpr("", &v, "lf");
}
BENCHMARK(BM_vpr)->DenseRange(0, 3);

} // namespace

BENCHMARK_MAIN();
