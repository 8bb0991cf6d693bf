// The one-key menu.
#pragma once

// Runs the menu until a quit key or end of input; returns then (the caller takes the quit step).
void menuloop();
