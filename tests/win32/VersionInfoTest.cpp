// Each program and the installer carry their version where Windows looks for it (Properties →
// Details, the installer's "Apps" entry): read back through Windows' own version API.
//   skalmo_win32_version_test VERSION FILE DESCRIPTION [FILE DESCRIPTION ...]
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string version;
// Filled by main before the tests run.
std::vector<std::pair<std::string, std::string>> files;  // path, the start of its description

// Anything outside ASCII becomes '?', so an expected text can match only in ASCII.
std::string narrow(const wchar_t* w) {
    std::string s;
    for (; *w; ++w) s += static_cast<char>(*w < 128 ? *w : '?');
    return s;
}

// A failed ASSERT ends the test at that file and leaves the later ones unread; a failed EXPECT
// goes on. The trace names the file in either case.
TEST(VersionInfo, EveryFileCarriesTheVersion) {
    ASSERT_FALSE(files.empty());
    for (const auto& [path, description] : files) {
        SCOPED_TRACE(path);
        const std::wstring wpath(path.begin(), path.end());
        DWORD handle = 0;
        const DWORD size = GetFileVersionInfoSizeW(wpath.c_str(), &handle);
        ASSERT_GT(size, 0u) << "no version resource";
        std::vector<unsigned char> data(size);
        ASSERT_TRUE(GetFileVersionInfoW(wpath.c_str(), 0, size, data.data()));

        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
        // Major and minor number share one 32-bit value: 0x0001000C gives "1.12". Only this much
        // is compared with the start of the version.
        const std::string numbers = std::to_string(HIWORD(fixed->dwProductVersionMS)) + '.' +
                                    std::to_string(LOWORD(fixed->dwProductVersionMS));
        EXPECT_EQ(numbers, version.substr(0, numbers.size()));
        EXPECT_EQ(fixed->dwFileVersionMS, fixed->dwProductVersionMS);

        struct Translation {
            WORD language, codePage;
        }* translation = nullptr;
        ASSERT_TRUE(VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
        // Makes sure of one whole entry before it is read; the strings are looked up under the
        // first language listed.
        ASSERT_GE(length, sizeof *translation);
        wchar_t block[64];
        // Language 0x0409 with code page 0x04b0 gives the block "040904b0", hence the padding to
        // four digits each. A missing string comes back empty, so the comparison fails instead of
        // reading through null.
        const auto value = [&](const wchar_t* name) {
            swprintf(block, 64, L"\\StringFileInfo\\%04x%04x\\%ls", translation->language, translation->codePage, name);
            wchar_t* text = nullptr;
            UINT n = 0;
            return VerQueryValueW(data.data(), block, reinterpret_cast<void**>(&text), &n) && text ? narrow(text) : std::string();
        };
        EXPECT_EQ(value(L"ProductName"), "Skalmo");
        EXPECT_EQ(value(L"ProductVersion"), version);
        EXPECT_EQ(value(L"FileVersion"), version);
        EXPECT_EQ(value(L"FileDescription").substr(0, description.size()), description);
    }
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Google Test has already taken its own flags out of argc. Program, version and one pair make
    // 4, and each further pair adds 2, so a valid count is even.
    if (argc < 4 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: skalmo_win32_version_test VERSION FILE DESCRIPTION [FILE DESCRIPTION ...]\n");
        return 2;
    }
    version = argv[1];
    for (int i = 2; i + 1 < argc; i += 2) files.emplace_back(argv[i], argv[i + 1]);
    return RUN_ALL_TESTS();
}
