// What the POSIX terminal and a browser page's terminal have in common, both speaking ECMA-48
// (console_posix.cpp, console_web.cpp): the screen set-up as control sequences (paintscreen,
// declared in primitives.h) and the reading of a key's escape sequence after its ESC. The
// Windows console has neither. Only the platform layer includes this header.
#pragma once

// The rest of a key whose first byte was ESC, its bytes taken one by one from next, which gives
// a byte 0..255, or a negative value when nothing more came in time (or at end of input). An
// ESC with nothing behind it is a lone Escape: KEY_ESC. A cursor or function key's sequence
// (CSI: ESC [, or SS3: ESC O, each up to its final byte) or an Alt-chord (ESC and one byte) is
// read whole and gives 0, which is no option. At most MAXSEQ bytes are read for one part of it,
// so a stream of junk still ends the key.
int afterescape(int (*next)());
