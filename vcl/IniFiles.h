// TIniFile: read access to an INI file through the Windows profile API.
#pragma once

#include "Classes.h"

class TIniFile : public TObject {
public:
    explicit TIniFile(const UnicodeString& FileName) : FFileName(FileName) {}
    UnicodeString ClassName() const override { return L"TIniFile"; }

    const UnicodeString& FileName() const { return FFileName; }
    // The value as the profile API gives it (surrounding blanks trimmed), or Default.
    UnicodeString ReadString(const UnicodeString& Section, const UnicodeString& Ident,
                             const UnicodeString& Default) const;
    // A decimal integer with an optional sign, or a hexadecimal one written "$1F" or "0x1F" (also
    // with a sign); the whole value must be the number and fit in 32 bits (hexadecimal up to
    // FFFFFFFF, taken as the two's complement int). Anything else gives Default.
    int ReadInteger(const UnicodeString& Section, const UnicodeString& Ident, int Default) const;

private:
    UnicodeString FFileName;
};

// Parses an integer the way ReadInteger does; false when the text is not one.
bool TryStrToInt(const UnicodeString& text, int& value);
