#include "ClockState.h"

#include "WinApi.h"

#include <memory>

namespace vcl {

namespace {

// What the Windows Time service is set to do: "NoSync" means it keeps nothing right.
std::wstring timeServiceType() {
    wchar_t value[32] = {};
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Services\\W32Time\\Parameters", L"Type",
                     RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return {};
    return value;
}

// Whether the service may start at all; asking the service manager needs no administrator.
// A service that is not there (as under Wine) tells nothing: the clock may be kept elsewhere.
bool timeServiceDisabled() {
    const std::unique_ptr<SC_HANDLE__, decltype(&CloseServiceHandle)> manager(
        OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT), &CloseServiceHandle);
    if (!manager) return false;
    const std::unique_ptr<SC_HANDLE__, decltype(&CloseServiceHandle)> service(
        OpenServiceW(manager.get(), L"W32Time", SERVICE_QUERY_CONFIG), &CloseServiceHandle);
    if (!service) return false;
    DWORD needed = 0;
    QueryServiceConfigW(service.get(), nullptr, 0, &needed);
    if (needed == 0) return false;
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[needed]);
    auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.get());
    if (!QueryServiceConfigW(service.get(), config, needed, &needed)) return false;
    return config->dwStartType == SERVICE_DISABLED;
}

// Windows 10 and later, looked up so that older systems still start.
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

TClockState clockStateFromWindows(const WindowsTimeFacts& facts) {
    // Steering the clock is what a time service does only while it has a source to follow.
    if (facts.adjusted == 1) return {TClockSync::Synchronised, 0};
    if (facts.serviceType == L"NoSync" || facts.serviceDisabled) return {TClockSync::Unsynchronised, 0};
    // Set to synchronise but not steering now: a standalone PC's service wakes about once a
    // week, so this is no evidence either way.
    return {};
}

TClockState SystemClockState() {
    // The service's settings change rarely and the service manager is a round trip to another
    // process: read them once a minute; the adjustment is one cheap call every time.
    static ULONGLONG readAt = 0;
    static WindowsTimeFacts facts;
    const ULONGLONG now = GetTickCount64();
    if (readAt == 0 || now - readAt >= 60'000) {
        facts.serviceType = timeServiceType();
        facts.serviceDisabled = timeServiceDisabled();
        readAt = now == 0 ? 1 : now;
    }
    facts.adjusted = clockAdjusted();
    return clockStateFromWindows(facts);
}

std::string_view clockSyncHint() { return "Unter Windows: Einstellungen → Zeit und Sprache → Jetzt synchronisieren"; }

}  // namespace vcl
