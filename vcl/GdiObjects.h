// Counting and scoping of GDI resources.
//
// Wine's GetGuiResources always answers 0, so the framework layer counts the GDI objects and
// device contexts it creates and frees itself; tests read LiveGdiObjects() to prove that frames
// and hand-overs leak nothing. Every GDI object the program makes goes through this file, either
// by the Track* calls or by one of the scoped owners below.
#pragma once

#include "Win.h"

namespace gdi {

// Objects (bitmaps, fonts, brushes, memory DCs, borrowed window DCs) made and not yet freed.
long LiveGdiObjects();

// Call after making / before freeing a GDI object that is owned outside the scoped types.
void TrackCreated(HGDIOBJ object);
void TrackDeleted(HGDIOBJ object);
// DeleteObject with counting; null is ignored.
void DeleteTracked(HGDIOBJ object);

// Owns one counted GDI object (bitmap, font, brush, region), deleted at scope end unless
// released; release() hands it over still counted, for the new owner to DeleteTracked.
template <class Handle>
class ScopedObject {
public:
    explicit ScopedObject(Handle object = nullptr) : FObject(object) { TrackCreated(object); }
    ~ScopedObject() { DeleteTracked(FObject); }
    ScopedObject(const ScopedObject&) = delete;
    ScopedObject& operator=(const ScopedObject&) = delete;
    Handle get() const { return FObject; }
    // Deletes what it holds and takes object, counting it.
    void Reset(Handle object) {
        DeleteTracked(FObject);
        FObject = object;
        TrackCreated(object);
    }
    // Takes an object that is counted already.
    void Adopt(Handle object) {
        DeleteTracked(FObject);
        FObject = object;
    }
    Handle release() {
        Handle object = FObject;
        FObject = nullptr;
        return object;
    }

private:
    Handle FObject;
};

// A memory DC compatible with another DC (or the screen), deleted at scope end.
class ScopedMemoryDC {
public:
    explicit ScopedMemoryDC(HDC compatibleWith = nullptr);
    ~ScopedMemoryDC();
    ScopedMemoryDC(const ScopedMemoryDC&) = delete;
    ScopedMemoryDC& operator=(const ScopedMemoryDC&) = delete;
    HDC get() const { return FDC; }

private:
    HDC FDC;
};

// A window's DC from GetDC, released at scope end.
class ScopedWindowDC {
public:
    explicit ScopedWindowDC(HWND window);
    ~ScopedWindowDC();
    ScopedWindowDC(const ScopedWindowDC&) = delete;
    ScopedWindowDC& operator=(const ScopedWindowDC&) = delete;
    HDC get() const { return FDC; }

private:
    HWND FWindow;
    HDC FDC;
};

// An object selected into a DC, the previous one selected back at scope end.
class ScopedSelect {
public:
    ScopedSelect(HDC dc, HGDIOBJ object) : FDC(dc), FOld(SelectObject(dc, object)) {}
    ~ScopedSelect() {
        if (FOld) SelectObject(FDC, FOld);
    }
    ScopedSelect(const ScopedSelect&) = delete;
    ScopedSelect& operator=(const ScopedSelect&) = delete;

private:
    HDC FDC;
    HGDIOBJ FOld;
};

}  // namespace gdi
