// The tests under Wine start and stop Unix programs (daemons) on the host.
#pragma once

#include <windows.h>

#include <string>

// Runs a Unix command line through /bin/sh (under Wine) and does not wait for it.
inline bool shell(const std::string& befehl) {
    std::wstring zeile = L"Z:\\bin\\sh -c \"";
    for (const char c : befehl) zeile += static_cast<wchar_t>(c);
    zeile += L'"';
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, zeile.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}
