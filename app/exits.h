// The program's ways out and the check on standard output: output that cannot be written ends
// the program with exit code 2, so that a full disk or a reader gone is never reported as
// success.
#pragma once

// Exit code when standard output could not be written.
constexpr int EXIT_OUTPUT = 2;

// Ends the program, with the line "threadfind: write error: " and the system's text for the
// error on standard error and EXIT_OUTPUT, when standard output has failed since the start.
// Returns otherwise. Called once per turn of the menu loop: every turn takes input, so a
// program whose output is gone stops within one turn instead of running until its input ends.
void checkoutput();

// The last flush and close of standard output, then exit with code; EXIT_OUTPUT and the error
// line instead when that or any earlier write failed. For a piped session this may be the only
// write of the whole run.
[[noreturn]] void finish(int code);
