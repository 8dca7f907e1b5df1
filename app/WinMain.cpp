// The program's entry point; everything it does is RunOsd's.
#include "app/Entry.h"
#include "vcl/Win.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR tail, int) { return RunOsd(tail); }
