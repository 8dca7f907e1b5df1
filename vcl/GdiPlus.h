// The one way this project includes the GDI+ headers (they need the COM property types, which
// the lean <windows.h> leaves out).
#pragma once

#include "vcl/Win.h"

#include <objidl.h>
#include <propidl.h>

#include <gdiplus.h>
