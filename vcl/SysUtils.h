// Small run-time helpers.
#pragma once

#include "Types.h"

// The path up to and including its last '\' or ':' ("" when it has neither).
UnicodeString ExtractFilePath(const UnicodeString& FileName);
