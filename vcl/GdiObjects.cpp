#include "vcl/GdiObjects.h"

#include <mutex>
#include <unordered_map>

namespace gdi {
namespace {

// Handles are counted one by one rather than as a bare made-minus-freed figure, so that freeing a
// handle the layer never counted (a GDI+ bitmap given to TBitmap::SetHandle, say) cannot push the
// figure below the truth. A window with its own DC hands out the same HDC on every GetDC, hence a
// count per handle.
struct Registry {
    std::mutex Lock;
    std::unordered_map<void*, long> Counts;
    long Live = 0;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

void Add(void* handle) {
    if (!handle) return;
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.Lock);
    ++r.Counts[handle];
    ++r.Live;
}

void Remove(void* handle) {
    if (!handle) return;
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.Lock);
    auto it = r.Counts.find(handle);
    if (it == r.Counts.end()) return;
    if (--it->second == 0) r.Counts.erase(it);
    --r.Live;
}

}  // namespace

long LiveGdiObjects() {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.Lock);
    return r.Live;
}

void TrackCreated(HGDIOBJ object) {
    Add(object);
}

void TrackDeleted(HGDIOBJ object) {
    Remove(object);
}

void DeleteTracked(HGDIOBJ object) {
    if (!object) return;
    Remove(object);
    DeleteObject(object);
}

ScopedMemoryDC::ScopedMemoryDC(HDC compatibleWith) : FDC(CreateCompatibleDC(compatibleWith)) {
    Add(FDC);
}

ScopedMemoryDC::~ScopedMemoryDC() {
    if (!FDC) return;
    Remove(FDC);
    DeleteDC(FDC);
}

ScopedWindowDC::ScopedWindowDC(HWND window) : FWindow(window), FDC(GetDC(window)) {
    Add(FDC);
}

ScopedWindowDC::~ScopedWindowDC() {
    if (!FDC) return;
    Remove(FDC);
    ReleaseDC(FWindow, FDC);
}

}  // namespace gdi
