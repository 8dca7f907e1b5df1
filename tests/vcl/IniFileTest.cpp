/*
 * Checks TIniFile reads against a small INI file that the fixture writes to the temp folder before
 * each test and deletes afterwards. The table test maps each key's text to what ReadInteger
 * returns with default -1: signed decimals, $ and 0x hexadecimal and a leading blank parse.
 * Trailing letters, empty text, a lone sign or prefix, and decimals beyond the int range fall back
 * to the default. The second test repeats two keys with default 5 to tell a parsed -1 from a
 * defaulted one. A path that cannot exist gives the default for both integer and string reads.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cwchar>
#include <fstream>
#include <string>

#include "vcl/IniFiles.h"
#include "vcl/Win.h"

namespace {

// An INI file in the temp folder, written by the test and removed afterwards.
class IniFixture : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t folder[MAX_PATH];
        GetTempPathW(MAX_PATH, folder);
        // One file per process: test cases run in parallel.
        Path = UnicodeString(folder) + L"osd_ini_test_" + std::to_wstring(GetCurrentProcessId()) + L".ini";
        std::ofstream out(std::string(Path.begin(), Path.end()));
        // Lines end in \r\n, as Windows INI files do.
        out << "[Setting]\r\n"
               "Plain=42\r\nNegative=-7\r\nPlus=+7\r\nDollar=$1F\r\nHexLower=0x1f\r\nHexUpper=0X1F\r\n"
               "Empty=\r\nBlank= 12\r\nTrailing=12abc\r\nWord=abc\r\nHuge=99999999999\r\n"
               "Max=2147483647\r\nMin=-2147483648\r\nAboveMax=2147483648\r\nAllBits=$FFFFFFFF\r\n"
               "SignOnly=-\r\nPrefixOnly=0x\r\n";
    }
    void TearDown() override { DeleteFileW(Path.c_str()); }

    UnicodeString Path;
};

TEST_F(IniFixture, ReadIntegerTakesDecimalAndHexadecimalAndElseTheDefault) {
    const TIniFile ini(Path);
    const struct {
        const wchar_t* Key;
        int Expected;
    } cases[] = {
        {L"Plain", 42},      {L"Negative", -7},          {L"Plus", 7},          {L"Dollar", 31},
        {L"HexLower", 31},   {L"HexUpper", 31},          {L"Empty", -1},        {L"Blank", 12},
        {L"Trailing", -1},   {L"Word", -1},              {L"Huge", -1},         {L"Missing", -1},
        {L"Max", INT_MAX},   {L"Min", INT_MIN},          {L"AboveMax", -1},     {L"AllBits", -1},
        {L"SignOnly", -1},   {L"PrefixOnly", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << std::string(c.Key, c.Key + wcslen(c.Key)));
        // The default is -1, so rows expecting -1 mean "not parsed", except AllBits, which the
        // next test separates.
        EXPECT_EQ(ini.ReadInteger(L"Setting", c.Key, -1), c.Expected);
    }
}

TEST_F(IniFixture, AllBitsHexadecimalIsTheTwosComplementValueNotTheDefault) {
    // -1 above could hide a wrong default; ask with another one.
    EXPECT_EQ(TIniFile(Path).ReadInteger(L"Setting", L"AllBits", 5), -1);
    EXPECT_EQ(TIniFile(Path).ReadInteger(L"Setting", L"Word", 5), 5);
}

TEST(IniFile, MissingFileOrSectionGivesTheDefault) {
    // Neither the folder nor the file exists, and both reads still return their given default.
    EXPECT_EQ(TIniFile(L"C:\\no\\such\\folder\\Setting.ini").ReadInteger(L"Setting", L"Total", 5000), 5000);
    EXPECT_EQ(TIniFile(L"C:\\no\\such\\folder\\Setting.ini").ReadString(L"Setting", L"Total", L"x"), L"x");
}

}  // namespace
