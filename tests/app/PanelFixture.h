// A real panel form in the test process: the test executable lives in a folder that holds the
// program's images, language library and language files, as the program's own folder does.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/Director.h"
#include "app/Panel.h"
#include "vcl/Forms.h"
#include "vcl/SysUtils.h"

inline UnicodeString ProgramFolder() { return ExtractFilePath(Application->ExeName()); }

inline std::string Narrow(const UnicodeString& s) { return std::string(s.begin(), s.end()); }

// Writes a text file beside the test executable (removed by the fixture).
inline void WriteProgramFile(const UnicodeString& relativePath, const std::string& text) {
    std::ofstream out(Narrow(ProgramFolder() + relativePath), std::ios::binary);
    out << text;
}

inline UnicodeString StatusSelect() {
    wchar_t value[16] = {};
    GetPrivateProfileStringW(L"Main", L"Select", L"<none>", value, 16,
                             (ProgramFolder() + L"Status.txt").c_str());
    return value;
}

class PanelFixture : public ::testing::Test {
protected:
    void TearDown() override {
        if (PanelForm) {
            PanelForm->BeforeDestruction();
            delete PanelForm;
            PanelForm = nullptr;
        }
        for (const wchar_t* file : {L"Setting.ini", L"Status.txt", L"images\\LangFiles\\Language.ini"}) {
            SetFileAttributesW((ProgramFolder() + file).c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW((ProgramFolder() + file).c_str());
        }
    }

    // Creates the panel form as the program does, for the given start event.
    Director* Start(int mode) {
        StartMode = mode;
        Application->CreateForm(PanelForm);
        return PanelForm->GetDirector();
    }

    void Settings(const std::string& lines) { WriteProgramFile(L"Setting.ini", "[Setting]\r\n" + lines); }

    void Language(const std::string& name) {
        WriteProgramFile(L"images\\LangFiles\\Language.ini", "[Settings]\r\nLanguage=" + name + "\r\n");
    }
};
