#include "ClockState.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <utility>

namespace vcl {

namespace {

ClockStateSource& source() {
    static ClockStateSource s;
    return s;
}

// What the Windows Time service is set to do: "NoSync" means nothing keeps the clock right.
std::wstring timeServiceType() {
    wchar_t value[32] = {};
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Services\\W32Time\\Parameters", L"Type",
                     RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return {};
    return value;
}

// Whether a program disciplines the clock right now (an NTP client slewing it); Windows 10 and
// later, looked up so that older systems still start.
int clockAdjusted() {
    using Fn = BOOL(WINAPI*)(PDWORD64, PDWORD64, PBOOL);
    static const auto fn = reinterpret_cast<Fn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetSystemTimeAdjustmentPrecise")));
    if (!fn) return -1;
    DWORD64 adjustment = 0, increment = 0;
    BOOL disabled = TRUE;
    if (!fn(&adjustment, &increment, &disabled)) return -1;
    return disabled ? 0 : 1;
}

}  // namespace

TClockState clockStateFromWindows(const std::wstring& serviceType, int adjusted) {
    if (serviceType == L"NoSync" && adjusted != 1) return {TClockSync::Unsynchronised, 0};
    // Windows tells no estimated error: a clock being adjusted is no evidence of how well.
    return {};
}

TClockState ReadClockState() {
    if (source()) return source()();
    return clockStateFromWindows(timeServiceType(), clockAdjusted());
}

void SetClockStateSource(ClockStateSource fake) { source() = std::move(fake); }

std::string_view clockSyncHint() { return "Unter Windows: Einstellungen → Zeit und Sprache → Jetzt synchronisieren"; }

}  // namespace vcl
