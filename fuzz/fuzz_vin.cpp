// Fuzz target: the value prompt on arbitrary replies, type texts, labels, units and defaults.
// Checks that the variable ends up holding the reply's value or the default, that no byte
// around it changes, that exactly one line is consumed, and the prompt's exact shape.
//
// Input: type text, NUL, label, NUL, unit, NUL, default (as strtod reads it), NUL, the text
// a VT_STR variable holds on entry, NUL, then the reply stream.
#include "fuzz/harness.h"
#include "valio/valio.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using fuzzh::check;

constexpr std::size_t GUARD = 16;              // canary bytes kept before the variable
constexpr std::size_t TEXTROOM = REPLYMAX + 1; // a text variable's room: a reply and the NUL
constexpr std::size_t REGION = GUARD + TEXTROOM + GUARD;
constexpr unsigned char CANARY = 0xa5;
constexpr std::size_t MAXTYPE = 48;  // longer type texts only repeat what shorter ones reach
constexpr std::size_t VPRMAX = 1024; // generous bound on what the printer writes for a value

std::size_t width(int code) {
    switch (code) {
    case VT_CHAR:
        return 1;
    case VT_STR:
        return TEXTROOM;
    case VT_SHORT:
    case VT_USHORT:
    case VT_INT:
    case VT_UINT:
        return 2;
    case VT_LONG:
    case VT_ULONG:
    case VT_FLOAT:
        return 4;
    default:
        return 8;
    }
}

// What one reply text gives for the variable: nothing, exact bytes, or a value the prompt may
// store as it likes (a number outside the type's range).
struct parsed {
    enum { NONE, VALUE, ANY } kind = NONE;
    unsigned char bytes[8] = {};
    unsigned char alt[8] = {}; // a second acceptable form (a float rounded through a double)
    bool isnan = false;
};

void putint(parsed& p, std::int64_t v, std::size_t w) {
    // Low bits, two's complement, little-endian as the platform stores them.
    auto u = static_cast<std::uint64_t>(v);
    for (std::size_t i = 0; i < w; ++i)
        p.bytes[i] = static_cast<unsigned char>(u >> (8 * i));
    std::memcpy(p.alt, p.bytes, sizeof p.bytes);
}

bool isws(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool namesinf(const char* s) {
    for (; *s; ++s)
        if ((s[0] == 'i' || s[0] == 'I') && (s[1] == 'n' || s[1] == 'N') &&
            (s[2] == 'f' || s[2] == 'F'))
            return true;
    return false;
}

// Decimal integer as the formatted-input integer conversions read one.
parsed parseint(const char* s, int code) {
    parsed p;
    while (isws(*s))
        ++s;
    bool neg = false;
    if (*s == '+' || *s == '-') neg = *s++ == '-';
    if (*s < '0' || *s > '9') return p;
    std::int64_t v = 0;
    bool big = false;
    for (; *s >= '0' && *s <= '9'; ++s) {
        if (v > (std::int64_t{1} << 40))
            big = true;
        else
            v = v * 10 + (*s - '0');
    }
    if (neg) v = -v;
    std::int64_t lo = 0, hi = 0;
    switch (code) {
    case VT_SHORT:
    case VT_INT:
        lo = INT16_MIN, hi = INT16_MAX;
        break;
    case VT_USHORT:
    case VT_UINT:
        lo = 0, hi = UINT16_MAX;
        break;
    case VT_LONG:
        lo = INT32_MIN, hi = INT32_MAX;
        break;
    default:
        lo = 0, hi = UINT32_MAX;
        break;
    }
    if (big || v < lo || v > hi) {
        p.kind = parsed::ANY;
        return p;
    }
    p.kind = parsed::VALUE;
    putint(p, v, width(code));
    return p;
}

parsed parsefloat(const char* s, int code) {
    parsed p;
    double d = 0;
    if (std::sscanf(s, "%lf", &d) != 1) return p;
    const bool overflow = std::isinf(d) && !namesinf(s);
    if (code == VT_DOUBLE) {
        if (overflow)
            p.kind = parsed::ANY;
        else
            p.kind = parsed::VALUE, std::memcpy(p.bytes, &d, 8), std::memcpy(p.alt, &d, 8);
        p.isnan = std::isnan(d);
        return p;
    }
    float f = 0;
    std::sscanf(s, "%f", &f);
    if (overflow || (std::isfinite(d) && std::fabs(d) > FLT_MAX)) {
        p.kind = parsed::ANY;
        return p;
    }
    p.kind = parsed::VALUE;
    float narrowed = static_cast<float>(d);
    std::memcpy(p.bytes, &f, 4);
    std::memcpy(p.alt, &narrowed, 4);
    p.isnan = std::isnan(d);
    return p;
}

parsed parsereply(const std::string& reply, int code) {
    const char* s = reply.c_str();
    if (code == VT_CHAR) {
        parsed p;
        if (*s) p.kind = parsed::VALUE, p.bytes[0] = p.alt[0] = static_cast<unsigned char>(*s);
        return p;
    }
    if (code == VT_FLOAT || code == VT_DOUBLE) return parsefloat(s, code);
    return parseint(s, code);
}

// The default as the prompt stores it; ANY where the prompt may store any value.
parsed convdefault(double def, int code) {
    parsed p;
    if (code == VT_STR || code < 0 || code > 9) { // a text's default is its own content
        p.kind = parsed::ANY;
        return p;
    }
    if (code == VT_DOUBLE) {
        p.kind = parsed::VALUE;
        std::memcpy(p.bytes, &def, 8);
        std::memcpy(p.alt, &def, 8);
        p.isnan = std::isnan(def);
        return p;
    }
    if (code == VT_FLOAT) {
        if (std::isfinite(def) && std::fabs(def) > FLT_MAX) {
            p.kind = parsed::ANY;
            return p;
        }
        float f = static_cast<float>(def);
        p.kind = parsed::VALUE;
        std::memcpy(p.bytes, &f, 4);
        std::memcpy(p.alt, &f, 4);
        p.isnan = std::isnan(def);
        return p;
    }
    if (!(std::fabs(def) < 9.2e18)) { // beyond 64 bits, or not a number
        p.kind = parsed::ANY;
        return p;
    }
    p.kind = parsed::VALUE;
    putint(p, static_cast<std::int64_t>(std::trunc(def)), width(code));
    return p;
}

bool holds(const unsigned char* var, const parsed& p, int code) {
    const std::size_t w = width(code);
    if (p.isnan) {
        if (code == VT_DOUBLE) {
            double d;
            std::memcpy(&d, var, 8);
            return std::isnan(d);
        }
        float f;
        std::memcpy(&f, var, 4);
        return std::isnan(f);
    }
    return std::memcmp(var, p.bytes, w) == 0 || std::memcmp(var, p.alt, w) == 0;
}

bool endswith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const unsigned char* p = data;
    std::size_t n = size;
    std::string type = fuzzh::field(p, n);
    std::string label = fuzzh::field(p, n);
    std::string unit = fuzzh::field(p, n);
    std::string deftext = fuzzh::field(p, n);
    std::string init = fuzzh::field(p, n);
    if (type.size() > MAXTYPE || unit.size() > UNITMAX || init.size() >= TEXTROOM) return 0;
    const double def = std::strtod(deftext.c_str(), nullptr);
    const int code = fuzzh::refcode(type.c_str());

    alignas(16) unsigned char region[REGION];
    std::memset(region, CANARY, sizeof region);
    unsigned char* var = region + GUARD;
    if (code == VT_STR) std::memcpy(var, init.c_str(), init.size() + 1);
    unsigned char before[REGION];
    std::memcpy(before, region, sizeof region);

    // The reply line as the prompt sees it: up to its line feed, then as a C text.
    const auto* nl = static_cast<const unsigned char*>(std::memchr(p, '\n', n));
    const std::size_t linelen = nl ? static_cast<std::size_t>(nl - p) : n;
    const std::size_t lineused = nl ? linelen + 1 : n;
    const std::string line(reinterpret_cast<const char*>(p), linelen);
    const std::string full = line.c_str();
    const std::string kept = line.substr(0, REPLYMAX).c_str();

    // What the printer shows for the converted default, to compare the prompt's middle part
    // (not for a NaN default, whose sign the prompt may drop).
    const parsed defval = convdefault(def, code);
    std::string shown;
    bool haveshown = false;
    if (code >= 0 && code != VT_STR && defval.kind == parsed::VALUE && !defval.isnan) {
        alignas(8) unsigned char tmp[8];
        std::memcpy(tmp, defval.bytes, sizeof tmp);
        fuzzh::sink out;
        {
            fuzzh::swapio io(nullptr, &out);
            vpr("", tmp, type.c_str());
        }
        shown = out.kept;
        haveshown = true;
    }

    fuzzh::source in{p, n};
    fuzzh::sink out;
    {
        fuzzh::swapio io(&in, &out);
        vin(label.c_str(), var, type.c_str(), def, unit.c_str());
    }

    check(std::memcmp(region, before, GUARD) == 0, "bytes before the variable untouched");
    const std::size_t w = code == VT_STR ? TEXTROOM : code >= 0 ? width(code) : 0;
    check(std::memcmp(region + GUARD + w, before + GUARD + w, REGION - GUARD - w) == 0,
          "bytes after the variable untouched");
    const std::string head = label + " [";
    check(out.kept.compare(0, head.size(), head) == 0, "prompt starts with the label and [");

    if (code < 0 || code > 9) {
        check(std::memcmp(region, before, sizeof region) == 0, "unclassified: variable kept");
        check(in.pos == 0, "unclassified: nothing read");
        check(out.kept == head + "cf ERROR\nVIN ERROR\n", "unclassified: the two error lines");
        return 0;
    }
    if (out.kept == head + "VIN ERROR\n") {
        check(code != VT_STR && !fuzzh::mustprint(type.c_str(), code),
              "a plain type text is prompted for");
        check(std::memcmp(region, before, sizeof region) == 0, "refused: variable kept");
        check(in.pos == 0, "refused: nothing read");
        return 0;
    }
    check(in.pos == lineused, "exactly one reply line consumed");

    if (code == VT_STR) {
        check(out.kept == head + init + "] ? ", "text prompt shows the current text");
        const char* now = reinterpret_cast<const char*>(var);
        if (kept.empty())
            check(init == now, "empty reply keeps the text");
        else
            check(kept == now || (full.size() < TEXTROOM && full == now), "text takes the reply");
        return 0;
    }

    const std::string closing = unit.empty() ? "] ? " : " " + unit + "] ? ";
    check(endswith(out.kept, closing), "prompt ends with the closing text");
    check(out.count <= head.size() + VPRMAX + closing.size(), "prompt output bounded");
    if (haveshown)
        check(out.kept == head + shown + closing, "prompt shows the default as the printer does");

    const parsed a = parsereply(kept, code);
    const parsed b = parsereply(full, code);
    if (a.kind == parsed::ANY || b.kind == parsed::ANY) return 0;
    bool ok = false;
    for (const parsed* r : {&a, &b}) {
        if (r->kind == parsed::VALUE)
            ok = ok || holds(var, *r, code);
        else if (defval.kind == parsed::ANY)
            ok = true;
        else
            ok = ok || holds(var, defval, code);
    }
    if (!ok) {
        std::fprintf(stderr, "code %d, reply \"%s\", default %a, variable:", code, full.c_str(),
                     def);
        for (std::size_t i = 0; i < width(code); ++i)
            std::fprintf(stderr, " %02x", var[i]);
        std::fprintf(stderr, "\n");
        fuzzh::fail("variable holds the reply's value or the default");
    }
    return 0;
}
