// The program's entry: the event options, the hand-over to a running panel, and the start of a
// new panel.
#pragma once

#include "vcl/Types.h"

// The OsdMode of the command-line tail: the first option equal to the whole tail, ignoring case;
// 0 when none is.
int ParseEventOption(const wchar_t* tail);

// Runs the program for a command-line tail and gives its exit code.
int RunOsd(const wchar_t* tail);
