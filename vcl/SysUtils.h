// Small run-time helpers.
#pragma once

#include "Types.h"

// The path up to and including its last '\' or ':' ("" when it has neither).
UnicodeString ExtractFilePath(const UnicodeString& FileName);

// printf-style formatting into a UnicodeString ("%s" takes a const wchar_t*).
UnicodeString Format(const wchar_t* format, ...);
