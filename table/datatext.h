// The data file's text reader: the bytes of BOLTSPEC.DAT with the loader's own line rules, cut
// into pieces of at most 80 characters, and the trimming of each piece. The same rules on every
// platform, over a stream opened in binary mode, so that no C library's text mode applies a second
// set.
#pragma once

#include <cstddef>
#include <cstdio>

constexpr std::size_t PIECELEN = 80; // characters of one piece, its line feed counted

// Bytes are taken from the stream a block at a time: one fread per block rather than a call per
// byte, with no stream lock per byte where the C library has one. A start that loads the shipped
// table and quits takes 980,000 instructions with blocks of this size, 4,730,000 with one fread
// per byte (bench/instructions.py).
constexpr std::size_t BLOCKSIZE = 4096; // one stream buffer's worth

// Byte source with the line rules: CR directly before LF is dropped and a Ctrl-Z ends the file
// for good. A one-byte look-ahead replaces ungetc so that a CR that is not followed by LF keeps
// the byte after it.
struct textin {
    explicit textin(std::FILE* file) : f(file) {}
    std::FILE* f;
    int ahead = EOF; // byte read past a lone CR, or EOF when none is held
    bool ended = false;
    bool failed = false;            // a read error came where the loader still wanted bytes
    std::size_t pos = 0;            // next byte of block
    std::size_t len = 0;            // bytes in block
    unsigned char block[BLOCKSIZE]; // bytes past len are never read
};

// Reads one piece of at most PIECELEN characters, ending after a line feed, into buf.
// False when nothing was left to read.
bool nextpiece(textin& in, char (&buf)[PIECELEN + 1]);

// Strips white space (the six characters of C) from both ends of s in place; returns s.
char* trim(char* s);
