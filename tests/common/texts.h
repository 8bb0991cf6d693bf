// The program's fixed texts as its C++ tests, fuzz targets and benchmarks expect them, written
// once: the menu, the choice prompt, the answer to a key that is no option, the listing's heading
// and each search option's two prompts. texts.py holds the same texts for the test scripts.
#pragma once

namespace texts {

// The menu, a blank line after it, as the program writes it.
inline constexpr char MENU[] = "A - Find thread from diameter in inches\n"
                               "B - Find thread from diameter in millimeters\n"
                               "C - Find thread from pitch in tpi (threads per inch)\n"
                               "D - Find thread from pitch in millimeters\n"
                               "M - Display this menu\n"
                               "Q - Quit\n"
                               "\n";
// The choice prompt; piped, the program ends its line once the key is read.
inline constexpr char PROMPT[] = "(A,B,C,D,M,Q) ? ";
// A key that is no option: a bell and the message, then the menu again.
inline constexpr char INVALID[] = "\aNOT A VALID OPTION\n";
// The heading written before a listing, a blank line before it and one after.
inline constexpr char HEADING[] = "\nName, diam (in), pitch (tpi), diam (mm), pitch (mm)\n\n";
// Options A to D: the value prompt and the error prompt, one after the other as written when the
// replies are piped (not echoed).
inline constexpr const char* ASK[4] = {
    "Thread diameter [0.138 in] ? Allowable diameter error [1 %] ? ",
    "Thread diameter [6 mm] ? Allowable diameter error [1 %] ? ",
    "Thread pitch [32 tpi] ? Allowable pitch error [1 %] ? ",
    "Thread pitch [1 mm] ? Allowable pitch error [1 %] ? ",
};

} // namespace texts
