// threadid for the page: one exported call that takes the query as the Identify view holds it
// (the diameter's text, the pitch's text, bolt or nut) and gives back what threadid --json
// prints for it, from the shipped tables built into the module.
#include <cstddef>

#include <emscripten/emscripten.h>

#include "threadid/run.h"
#include "threadid/sink.h"

namespace {

// The JSON of the most candidates threadid lists, every one with its look-alikes, long names
// and paths escaped: far under this.
constexpr std::size_t JSONBUF = 262144;
constexpr std::size_t ERRBUF = 1024; // a message is one line
char json[JSONBUF];
char errtext[ERRBUF];
constexpr std::size_t FRAME = 32; // {"error":"..."} and its line end around the message
char answer[ERRBUF + FRAME];

} // namespace

// The JSON array of `threadid --json [--internal] DIAMETER [PITCH]` (with -p PITCH when the
// diameter is empty), or {"error": MESSAGE} with threadid's one line of trouble, for the page to
// show. The text is valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* threadid_json(const char* diameter, const char* pitch,
                                                          int nut) {
    const char* argv[6] = {"threadid", "--json"};
    int argc = 2;
    if (nut != 0) argv[argc++] = "--internal";
    const bool hasdiameter = diameter != nullptr && diameter[0] != '\0';
    const bool haspitch = pitch != nullptr && pitch[0] != '\0';
    if (hasdiameter) argv[argc++] = diameter;
    if (haspitch) {
        if (!hasdiameter) argv[argc++] = "-p";
        argv[argc++] = pitch;
    }
    sink out{nullptr, json, sizeof json, 0, false, false};
    sink err{nullptr, errtext, sizeof errtext, 0, false, false};
    const int code = runthreadid(argc, argv, out, err);
    flushsink(out);
    flushsink(err);
    if (code != TROUBLE && !out.overflow) return json;
    // The message without its line end, as a JSON string.
    if (err.len > 0 && errtext[err.len - 1] == '\n') errtext[err.len - 1] = '\0';
    sink a{nullptr, answer, sizeof answer, 0, false, false};
    puttext(a, "{\"error\":");
    putjson(a, out.overflow ? "threadid: the answer is too long" : errtext);
    puttext(a, "}\n");
    flushsink(a);
    return answer;
}
