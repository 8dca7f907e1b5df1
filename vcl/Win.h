// The one way this project includes <windows.h>.
//
// UNICODE, NOMINMAX and WIN32_LEAN_AND_MEAN come from the build. <windows.h> defines DrawText as a
// macro that would silently rename the painters' DrawText members in some translation units and
// not in others, so it is taken away here; call ::DrawTextW / ::DrawTextA by their real names.
#pragma once

#include <windows.h>

#undef DrawText
