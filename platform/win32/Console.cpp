#include "platform/toolkit/Console.h"

#include "Text.h"

#include "WinApi.h"

#include <string>

namespace vcl {

namespace {

bool usable(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN; }

// A window program gets standard handles only where its starter passes them (a pipe, a file, a
// terminal under Wine); from cmd or a shortcut it has none.
HANDLE standardHandle(DWORD which) {
    const HANDLE h = GetStdHandle(which);
    return usable(h) ? h : nullptr;
}

// The console of the cmd that started the program, once; null when there is none. cmd does not
// wait for a window program and has printed its prompt already: our text starts on a line of
// its own.
HANDLE parentConsole() {
    static const HANDLE console = [] {
        if (!AttachConsole(ATTACH_PARENT_PROCESS)) return HANDLE{nullptr};
        const HANDLE h = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return HANDLE{nullptr};
        DWORD written = 0;
        WriteConsoleW(h, L"\r\n", 2, &written, nullptr);
        return h;
    }();
    return console;
}

void write(HANDLE h, std::string_view text) {
    DWORD mode = 0;
    if (GetConsoleMode(h, &mode)) {
        const std::wstring w = wide(text);
        DWORD written = 0;
        WriteConsoleW(h, w.data(), static_cast<DWORD>(w.size()), &written, nullptr);
        return;
    }
    // A pipe or a file gets Windows' line ends, as the C runtime's text mode would write them.
    std::string bytes;
    for (const char c : text) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    DWORD written = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// False when neither a standard handle nor a console takes the text.
bool print(DWORD which, std::string_view text) {
    HANDLE h = standardHandle(which);
    if (!h) h = parentConsole();
    if (!h) return false;
    write(h, text);
    return true;
}

void box(std::string_view text, UINT icon) {
    MessageBoxW(nullptr, wide(text).c_str(), L"Skalmo", MB_OK | MB_SETFOREGROUND | icon);
}

}  // namespace

void PrintText(std::string_view text) {
    if (!print(STD_OUTPUT_HANDLE, text)) box(text, MB_ICONINFORMATION);
}

void PrintError(std::string_view line) {
    if (!print(STD_ERROR_HANDLE, std::string(line) + '\n')) box(line, MB_ICONERROR);
}

void PrintNotice(std::string_view line) { print(STD_ERROR_HANDLE, std::string(line) + '\n'); }

}  // namespace vcl
