// Stream doubles shared by the fuzz targets: a read stream over a byte buffer that knows how far
// it has been read and how often it was asked past its end, and a write sink that keeps the first
// bytes written to it and counts them all. Both have no file descriptor, as a pipe's stdio would.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/types.h>

namespace fuzzh {

// Stops the run with a message; libFuzzer keeps the input that got here as a finding.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

inline void check(bool ok, const char* what) {
    if (!ok) fail(what);
}

struct source {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0; // bytes handed to stdio so far
    int eofreads = 0;    // read requests answered with end of input
};

inline ssize_t srcread(void* c, char* buf, std::size_t n) {
    auto* s = static_cast<source*>(c);
    std::size_t left = s->size - s->pos;
    if (left == 0) {
        ++s->eofreads;
        return 0;
    }
    if (n > left) n = left;
    std::memcpy(buf, s->data + s->pos, n);
    s->pos += n;
    return static_cast<ssize_t>(n);
}

// Unbuffered (see openread), so stdio's view of the position is the cookie's own.
inline int srcseek(void* c, off64_t* off, int whence) {
    auto* s = static_cast<source*>(c);
    if (whence != SEEK_CUR || *off != 0) return -1;
    *off = static_cast<off64_t>(s->pos);
    return 0;
}

// Opens s for reading. Unbuffered, so that s.pos is exactly what the code under test consumed:
// stdio reads ahead no byte that the code did not ask for.
inline std::FILE* openread(source& s) {
    cookie_io_functions_t io{};
    io.read = srcread;
    io.seek = srcseek;
    std::FILE* f = fopencookie(&s, "r", io);
    if (!f) fail("fopencookie for reading");
    std::setvbuf(f, nullptr, _IONBF, 0);
    return f;
}

struct sink {
    std::string kept;                            // the first KEEP bytes, for exact comparisons
    std::size_t count = 0;                       // every byte written
    static constexpr std::size_t KEEP = 1 << 16; // far beyond any single call's output
};

inline ssize_t sinkwrite(void* c, const char* buf, std::size_t n) {
    auto* k = static_cast<sink*>(c);
    if (k->kept.size() < sink::KEEP) k->kept.append(buf, std::min(n, sink::KEEP - k->kept.size()));
    k->count += n;
    return static_cast<ssize_t>(n);
}

inline std::FILE* openwrite(sink& k) {
    cookie_io_functions_t io{};
    io.write = sinkwrite;
    std::FILE* f = fopencookie(&k, "w", io);
    if (!f) fail("fopencookie for writing");
    return f;
}

// Puts the doubles in place of the process's stdin and stdout for one call of the code under
// test, and restores the real streams afterwards (libFuzzer reports through stderr only).
class swapio {
  public:
    swapio(source* in, sink* out) {
        if (in) {
            savedin = stdin;
            stdin = openread(*in);
        }
        if (out) {
            savedout = stdout;
            stdout = openwrite(*out);
        }
    }
    ~swapio() { restore(); }
    void restore() {
        if (savedout) {
            std::fclose(stdout);
            stdout = savedout;
            savedout = nullptr;
        }
        if (savedin) {
            std::fclose(stdin);
            stdin = savedin;
            savedin = nullptr;
        }
    }
    swapio(const swapio&) = delete;
    swapio& operator=(const swapio&) = delete;

  private:
    std::FILE* savedin = nullptr;
    std::FILE* savedout = nullptr;
};

// Splits the input at its first NUL: the text before it, and the rest after it.
inline std::string field(const unsigned char*& p, std::size_t& n) {
    const void* z = std::memchr(p, 0, n);
    std::size_t len = z ? static_cast<std::size_t>(static_cast<const unsigned char*>(z) - p) : n;
    std::string s(reinterpret_cast<const char*>(p), len);
    std::size_t used = z ? len + 1 : len;
    p += used;
    n -= used;
    return s;
}

// The value-type code that a type text names, worked out from the letter rules of the value
// kit's classification independently of its code: c, then s, then d/i, u, floating letters,
// h and l/L adjusting the code.
inline int refcode(const char* t) {
    auto has = [t](const char* set) { return std::strpbrk(t, set) != nullptr; };
    if (has("c")) return 0;
    if (has("s")) return 1;
    int code = -1;
    if (has("di")) code = 4;
    if (has("u")) code = 5;
    if (has("eEfFgG")) code = 8;
    if (has("h")) code -= 2;
    if (has("lL")) code += code == 8 ? 1 : 2;
    return code;
}

// True when a type text of this code is a plain conversion that the value kit must print:
// optional text before a "%" (itself free of "%"), flags, a width and precision of up to two
// digits, length letters, a conversion letter that fits the code, and trailing text without "%".
// A floating text without "%" always prints, since only its letter and what follows count.
// Texts outside this form hand the C formatter something it does not define, and the kit may
// refuse them with its error line instead.
inline bool mustprint(const char* t, int code) {
    const bool floating = code == 8 || code == 9;
    const char* pct = std::strchr(t, '%');
    if (floating && !pct) return true;
    const char* p = pct ? pct + 1 : t;
    p += std::strspn(p, "-+ #0");
    for (int i = 0; i < 2 && *p >= '0' && *p <= '9'; ++i)
        ++p;
    if (*p == '.') {
        ++p;
        for (int i = 0; i < 2 && *p >= '0' && *p <= '9'; ++i)
            ++p;
    }
    p += std::strspn(p, "hlL");
    const char* fits = code == 0 ? "c" : code == 1 ? "s" : floating ? "eEfFgG" : "diu";
    if (*p == '\0' || !std::strchr(fits, *p)) return false;
    return std::strchr(p + 1, '%') == nullptr;
}

} // namespace fuzzh
