#include "vcl/SysUtils.h"

#include <cstdarg>
#include <cwchar>
#include <vector>

UnicodeString ExtractFilePath(const UnicodeString& FileName) {
    const auto pos = FileName.find_last_of(L"\\:");
    return pos == UnicodeString::npos ? UnicodeString() : FileName.substr(0, pos + 1);
}

UnicodeString Format(const wchar_t* format, ...) {
    std::vector<wchar_t> buffer(256);
    for (;;) {
        va_list args;
        va_start(args, format);
        const int n = std::vswprintf(buffer.data(), buffer.size(), format, args);
        va_end(args);
        if (n >= 0 && static_cast<size_t>(n) < buffer.size()) return UnicodeString(buffer.data(), n);
        buffer.resize(buffer.size() * 2);
    }
}
