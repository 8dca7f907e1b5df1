/*
 * Returns the directory part of a path, keeping its trailing separator.
 */
#include "vcl/SysUtils.h"

UnicodeString ExtractFilePath(const UnicodeString& FileName) {
    const auto pos = FileName.find_last_of(L"\\:");
    // For "C:\dir\a.txt" the last '\' is at 6, giving "C:\dir\".
    return pos == UnicodeString::npos ? UnicodeString() : FileName.substr(0, pos + 1);
}
