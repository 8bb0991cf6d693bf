// The one-key menu and its key reader.
#pragma once

#include "app/table.h"
#include "platform/console.h" // KEY_EOF, KEY_ESC

// Writes prompt, reads one key, writes a line end; the key in lower case for A..Z.
// At end of input gives KEY_EOF, which the menu loop treats as quit.
int askch(const char* prompt);

// Runs the menu until a quit key or end of input; returns then (the caller takes the quit step).
void menuloop();

// The record field that a search option ('a'..'d') compares, from the menu's option table;
// null for a key that names no search.
double thread_rec::*optionfield(char key);
