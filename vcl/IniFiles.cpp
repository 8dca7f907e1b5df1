/*
 * Reads values from an INI file through the Windows profile API and parses integers from them.
 * ReadString asks for the value with a buffer that doubles until the answer fits. ReadInteger
 * reads the text and converts it with TryStrToInt, which takes an optional sign and decimal digits
 * or hexadecimal digits after "$" or "0x".
 */
#include "vcl/IniFiles.h"

#include <cstdint>
#include <vector>

#include "vcl/Win.h"

namespace {

// Returns -1 for any character that is not a digit in the chosen base.
int DigitValue(wchar_t c, bool hex) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (!hex) return -1;
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

}  // namespace

bool TryStrToInt(const UnicodeString& text, int& value) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';

    bool hex = false;
    if (i < text.size() && text[i] == L'$') {
        hex = true;
        i += 1;
    } else if (i + 1 < text.size() && text[i] == L'0' && (text[i + 1] == L'x' || text[i + 1] == L'X')) {
        hex = true;
        i += 2;
    }
    // Empty text, or a sign or prefix with no digits after it, is rejected.
    if (i == text.size()) return false;

    // Decimal values must fit the int range; hexadecimal ones may use all 32 bits.
    const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    std::uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i], hex);
        if (digit < 0) return false;
        magnitude = magnitude * (hex ? 16 : 10) + static_cast<unsigned>(digit);
        // Checking after each digit keeps the magnitude far below 64-bit overflow.
        if (magnitude > limit) return false;
    }
    const auto bits = static_cast<std::uint32_t>(magnitude);
    // Negation wraps in unsigned arithmetic: "-2147483648" gives 0x80000000, which casts to
    // INT_MIN, and "$FFFFFFFF" gives -1.
    value = static_cast<int>(negative ? 0u - bits : bits);
    return true;
}

UnicodeString TIniFile::ReadString(const UnicodeString& Section, const UnicodeString& Ident,
                                   const UnicodeString& Default) const {
    std::vector<wchar_t> buffer(256);
    for (;;) {
        const DWORD n = GetPrivateProfileStringW(Section.c_str(), Ident.c_str(), Default.c_str(), buffer.data(),
                                                 static_cast<DWORD>(buffer.size()), FFileName.c_str());
        // The profile API answers size - 1 when it had to cut the value.
        if (n + 1 < buffer.size()) return UnicodeString(buffer.data(), n);
        // Example: with 256 characters, a cut value makes n 255, so the buffer grows to 512 and
        // the value is read again.
        buffer.resize(buffer.size() * 2);
    }
}

int TIniFile::ReadInteger(const UnicodeString& Section, const UnicodeString& Ident, int Default) const {
    int value = 0;
    // The empty default makes a missing key fail to parse, so Default is returned.
    return TryStrToInt(ReadString(Section, Ident, L""), value) ? value : Default;
}
