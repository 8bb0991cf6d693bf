// The terminal adapter: screen set-up, the one-key reader and the reader of reply bytes, over
// POSIX termios and ECMA-48 control sequences, over the Windows Console API, or in a browser
// build over the page's terminal (ECMA-48 too) and, run by Node, over its pipes. Knows nothing
// of threads or of the value kit.
#pragma once

// readkey's answer at end of input or on a read error.
constexpr int KEY_EOF = -1;

// The Escape key's code, as readkey gives a lone Escape.
constexpr int KEY_ESC = 27;

// Bright yellow on green, then clear with the cursor home, when standard output is a terminal
// (on Windows: a console); nothing at all otherwise.
void setscreen();

// One key, without echo and without Enter: its code 0..255. On a terminal a cursor or function
// key (an escape sequence, or a console key without a character) is read whole and given as 0,
// a lone Escape as KEY_ESC; the terminal's modes are as before after every key and every way
// out. When standard input is not a terminal, each byte of the stdin stream is one key. KEY_EOF
// at end of input. Standard output is flushed before a read that would wait, and only then.
int readkey();

// The next byte of a reply line, for the value kit's reader (setvinreader): from the same queue
// as readkey, so keys and replies keep the order in which they were typed, however fast they
// come. On a terminal, bytes typed ahead while a key was awaited are echoed as the reply takes
// them, and the terminal's own editing characters (erase, kill, word erase, end of file) apply
// to them and to the rest of their line, as they would had the line been typed at the prompt; a
// line with nothing typed ahead is read with the terminal's own line editing. EOF at end of input.
// Standard output is flushed before any read that would wait, and only then.
int replybyte();

// Whether standard output is a terminal (a tty, the Windows console), asked once.
bool outterm();
