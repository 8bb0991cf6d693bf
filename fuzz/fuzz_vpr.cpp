// Fuzz target: the value printer (and through it the decimal places finder and the type text
// classification) on arbitrary type texts, labels and values. Checks that the output is bounded
// and shaped as the printer's rules say, that the value is only read, and where the form is
// plain enough, that the printed number reads back as the value.
//
// Input: type text, NUL, label, NUL, then the value: a text value as it stands, a number as
// strtod reads it (cut to the type's width as the prompt cuts a default).
#include "fuzz/harness.h"
#include "valio/valio.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using fuzzh::check;

constexpr std::size_t MAXTYPE = 48;  // longer type texts only repeat what shorter ones reach
constexpr std::size_t MAXTEXT = 256; // longest text value tried
constexpr std::size_t VPRMAX = 1024; // generous bound on what the printer writes for a value

std::string nocommas(const std::string& s) {
    std::string r;
    for (char c : s)
        if (c != ',') r += c;
    return r;
}

// Separators only between digits, in groups of three, and only in the integer part.
bool groupsok(const std::string& s) {
    const std::size_t end = s.find_first_of(".E ");
    const std::size_t stop = end == std::string::npos ? s.size() : end;
    int run = -1; // digits since the last separator; -1 before the first one
    for (std::size_t i = 0; i < stop; ++i) {
        if (s[i] == ',') {
            if (run != -1 && run != 3) return false;
            if (i == 0 || s[i - 1] < '0' || s[i - 1] > '9') return false;
            run = 0;
        } else if (s[i] >= '0' && s[i] <= '9') {
            if (run >= 0) ++run;
        }
    }
    return run == -1 || run == 3;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const unsigned char* p = data;
    std::size_t n = size;
    std::string type = fuzzh::field(p, n);
    std::string label = fuzzh::field(p, n);
    std::string valtext(reinterpret_cast<const char*>(p), n);
    valtext = valtext.c_str();
    if (type.size() > MAXTYPE || valtext.size() > MAXTEXT) return 0;
    const int code = fuzzh::refcode(type.c_str());

    // The classification first: its code and its message.
    {
        fuzzh::sink out;
        int got;
        {
            fuzzh::swapio io(nullptr, &out);
            got = cf(type.c_str());
        }
        check(got == code, "classification follows the letter rules");
        check(out.kept == (code < 0 ? "cf ERROR\n" : ""), "classification message");
    }

    alignas(8) unsigned char value[MAXTEXT + 1] = {};
    const double d = std::strtod(valtext.c_str(), nullptr);
    const std::int64_t whole = std::fabs(d) < 9.2e18 ? static_cast<std::int64_t>(d) : 0;
    float f = std::isfinite(d) && std::fabs(d) > FLT_MAX ? 0.0f : static_cast<float>(d);
    switch (code) {
    case VT_STR:
        std::memcpy(value, valtext.c_str(), valtext.size() + 1);
        break;
    case VT_CHAR:
        value[0] = static_cast<unsigned char>(valtext.empty() ? 0 : valtext[0]);
        break;
    case VT_FLOAT:
        std::memcpy(value, &f, sizeof f);
        break;
    case VT_DOUBLE:
        std::memcpy(value, &d, sizeof d);
        break;
    default: {
        auto u = static_cast<std::uint64_t>(whole);
        for (int i = 0; i < 8; ++i)
            value[i] = static_cast<unsigned char>(u >> (8 * i));
    }
    }
    unsigned char before[sizeof value];
    std::memcpy(before, value, sizeof value);

    if (code == VT_FLOAT || code == VT_DOUBLE) {
        const int places = ndp(value, type.c_str());
        check(places >= 0 && places <= 10, "decimal places within 0..10");
    }

    fuzzh::sink out;
    {
        fuzzh::swapio io(nullptr, &out);
        vpr(label.c_str(), value, type.c_str());
    }
    check(std::memcmp(value, before, sizeof value) == 0, "the value is only read");

    if (code < 0 || code > 9) {
        check(out.kept == "cf ERROR\nvpr ERROR\n", "unclassified: the two error lines");
        return 0;
    }
    // The kit may refuse a type text outside the plain form (its error line alone); a plain one
    // must print, which the checks below hold it to.
    if (!fuzzh::mustprint(type.c_str(), code) && out.kept == "vpr ERROR\n") return 0;
    check(out.count <= label.size() + 3 + valtext.size() + VPRMAX, "output bounded");
    std::string shown = out.kept;
    if (!label.empty()) {
        const std::string head = label + " = ";
        check(shown.compare(0, head.size(), head) == 0, "label, then =");
        shown.erase(0, head.size());
    }

    // Texts and characters print as they stand.
    if (type == "s" && valtext.size() <= 39) check(shown == valtext, "text printed as it stands");
    if (type == "c" && value[0] != 0)
        check(shown == std::string(1, static_cast<char>(value[0])), "character printed");

    // Plain forms, read back. Integers through their bare conversion letters: the number
    // itself, separators only for the int and long codes.
    const bool hasnl = type.find('\n') != std::string::npos;
    if (type == "d" || type == "u" || type == "ld" || type == "lu" || type == "hd") {
        char expect[32];
        switch (code) {
        case VT_INT:
            std::snprintf(expect, sizeof expect, "%d", int{std::int16_t(whole)});
            break;
        case VT_UINT:
            std::snprintf(expect, sizeof expect, "%u", unsigned{std::uint16_t(whole)});
            break;
        case VT_LONG:
            std::snprintf(expect, sizeof expect, "%ld", long{std::int32_t(whole)});
            break;
        case VT_ULONG:
            std::snprintf(expect, sizeof expect, "%lu",
                          static_cast<unsigned long>(std::uint32_t(whole)));
            break;
        default:
            std::snprintf(expect, sizeof expect, "%d", int{std::int16_t(whole)});
            break;
        }
        if (code == VT_SHORT)
            check(shown == expect, "short printed bare, no separators");
        else
            check(nocommas(shown) == expect && groupsok(shown), "integer with separators");
    }

    // Floating values with no exponent in sight: the fewest decimals that still read back.
    if ((type == "lf" || type == "f") && std::isfinite(d) && std::fabs(d) < 1e15) {
        const double v = code == VT_FLOAT ? static_cast<double>(f) : d;
        const std::string plain = nocommas(shown);
        char* end = nullptr;
        const double back = std::strtod(plain.c_str(), &end);
        check(end && *end == '\0' && groupsok(shown), "plain float printed as one number");
        const double tol =
            code == VT_FLOAT ? std::fabs(v) * 1e-6 + 1e-9 : 1e-9 + 4 * std::fabs(v) * DBL_EPSILON;
        check(std::fabs(back - v) <= tol, "plain float reads back as the value");
    }

    // Engineering form: a mantissa from 1 to 1000, E, an exponent that is a multiple of three.
    // Kept inside the range where the rewrite's power of ten stays finite.
    if ((type == "le" || type == "lE" || type == "e") && std::fabs(d) >= 1e-300 &&
        std::fabs(d) <= 1e300 && !hasnl) {
        const double v = code == VT_FLOAT ? static_cast<double>(f) : d;
        if (v != 0.0) {
            const std::string plain = nocommas(shown);
            double m = 0;
            int e = 0;
            char tail = 0;
            const int got = std::sscanf(plain.c_str(), "%lf E%d%c", &m, &e, &tail);
            check(got == 2 && plain.find(" E") != std::string::npos,
                  "mantissa, blank, E, exponent");
            check(e % 3 == 0, "exponent a multiple of three");
            check(std::fabs(m) >= 1.0 && std::fabs(m) <= 1000.0, "mantissa from 1 to 1000");
            check((m < 0) == (v < 0), "mantissa keeps the sign");
            const double back = m * std::pow(10.0, e);
            const double rel = code == VT_FLOAT ? 1e-5 : 1e-8;
            if (std::isfinite(back) && back != 0.0)
                check(std::fabs(back - v) <= rel * std::fabs(v), "engineering form reads back");
            check(groupsok(shown), "separators in the mantissa");
        }
    }
    return 0;
}
