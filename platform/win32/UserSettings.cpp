// The settings store on Win32: the registry under HKEY_CURRENT_USER\Software\Skalmo, where
// Windows programs keep a user's settings; or, for the portable archive, skalmo.ini beside the
// program when that file is there. A key "funk/rigctld" is the value "rigctld" of the subkey
// (or section) "funk", as QSettings keeps it on Windows.
#include "platform/toolkit/UserSettings.h"
#include "Text.h"

#include "WinApi.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace vcl {

namespace {

// "funk/rigctld" → ("funk", "rigctld"); a key without a group is in "General", as with QSettings.
std::pair<std::string, std::string> teile(const std::string& key) {
    const auto strich = key.rfind('/');
    if (strich == std::string::npos) return {"General", key};
    return {key.substr(0, strich), key.substr(strich + 1)};
}

constexpr const wchar_t* kSchluessel = L"Software\\Skalmo";

class RegistrySettings final : public TSettingsStore {
public:
    std::optional<std::string> Read(const std::string& key) const override {
        if (const auto it = m_neu.find(key); it != m_neu.end()) return it->second;
        const auto [gruppe, name] = teile(key);
        std::wstring pfad = kSchluessel;
        pfad += L'\\';
        for (const wchar_t c : wide(gruppe)) pfad += c == L'/' ? L'\\' : c;
        DWORD groesse = 0;
        const std::wstring wert = wide(name);
        if (RegGetValueW(HKEY_CURRENT_USER, pfad.c_str(), wert.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &groesse) != ERROR_SUCCESS)
            return std::nullopt;
        std::wstring text(groesse / sizeof(wchar_t) + 1, L'\0');
        groesse = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        if (RegGetValueW(HKEY_CURRENT_USER, pfad.c_str(), wert.c_str(), RRF_RT_REG_SZ, nullptr, text.data(), &groesse) != ERROR_SUCCESS)
            return std::nullopt;
        text.resize(wcsnlen(text.c_str(), text.size()));
        return narrow(text);
    }
    void Write(const std::string& key, const std::string& value) override { m_neu[key] = value; }
    bool Flush() override {
        bool gut = true;
        for (const auto& [key, value] : m_neu) {
            const auto [gruppe, name] = teile(key);
            std::wstring pfad = kSchluessel;
            pfad += L'\\';
            for (const wchar_t c : wide(gruppe)) pfad += c == L'/' ? L'\\' : c;
            HKEY h = nullptr;
            if (RegCreateKeyExW(HKEY_CURRENT_USER, pfad.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &h, nullptr) != ERROR_SUCCESS) {
                gut = false;
                continue;
            }
            const std::wstring text = wide(value);
            gut = RegSetValueExW(h, wide(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                 static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS && gut;
            RegCloseKey(h);
        }
        // What could not be written stays here, to be tried again.
        if (gut) m_neu.clear();
        return gut;
    }
    std::string Location() const override { return "HKEY_CURRENT_USER\\Software\\Skalmo"; }

private:
    std::map<std::string, std::string> m_neu;  // written, not yet flushed
};

// An INI file in UTF-8, read once and written whole: Windows' own profile functions write the
// ANSI code page, which would lose a rigctld path outside it.
class IniSettings final : public TSettingsStore {
public:
    explicit IniSettings(std::string pfad) : m_pfad(std::move(pfad)) {
        std::ifstream datei(wide(m_pfad).c_str(), std::ios::binary);
        std::string zeile, gruppe = "General";
        bool erste = true;
        while (std::getline(datei, zeile)) {
            if (erste && zeile.rfind("\xEF\xBB\xBF", 0) == 0) zeile.erase(0, 3);  // a BOM from Notepad
            erste = false;
            if (!zeile.empty() && zeile.back() == '\r') zeile.pop_back();
            const auto anfang = zeile.find_first_not_of(" \t");
            if (anfang == std::string::npos || zeile[anfang] == ';' || zeile[anfang] == '#') continue;
            if (zeile[anfang] == '[') {
                const auto zu = zeile.find(']', anfang);
                if (zu != std::string::npos) gruppe = zeile.substr(anfang + 1, zu - anfang - 1);
                continue;
            }
            const auto gleich = zeile.find('=');
            if (gleich == std::string::npos) continue;
            const auto knapp = [](std::string s) {
                const auto a = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
                return a == std::string::npos ? std::string() : s.substr(a, e - a + 1);
            };
            m_werte[{gruppe, knapp(zeile.substr(0, gleich))}] = knapp(zeile.substr(gleich + 1));
        }
    }
    std::optional<std::string> Read(const std::string& key) const override {
        const auto it = m_werte.find(teile(key));
        if (it == m_werte.end()) return std::nullopt;
        return it->second;
    }
    void Write(const std::string& key, const std::string& value) override { m_werte[teile(key)] = value; }
    bool Flush() override {
        std::ostringstream text;
        std::string gruppe;
        bool erste = true;
        for (const auto& [schluessel, wert] : m_werte) {
            if (erste || schluessel.first != gruppe) {
                text << (erste ? "" : "\r\n") << '[' << schluessel.first << "]\r\n";
                gruppe = schluessel.first;
                erste = false;
            }
            text << schluessel.second << '=' << wert << "\r\n";
        }
        // Beside it first, then in its place: a full disk leaves the old file whole.
        const std::wstring ziel = wide(m_pfad), neu = ziel + L".neu";
        {
            std::ofstream datei(neu.c_str(), std::ios::binary | std::ios::trunc);
            datei << text.str();
            datei.close();
            if (!datei) {
                DeleteFileW(neu.c_str());
                return false;
            }
        }
        if (!MoveFileExW(neu.c_str(), ziel.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            DeleteFileW(neu.c_str());
            return false;
        }
        return true;
    }
    std::string Location() const override { return m_pfad; }

private:
    std::string m_pfad;
    std::map<std::pair<std::string, std::string>, std::string> m_werte;
};

// skalmo.ini in the program's folder, when it is there.
std::string portableDatei() {
    std::wstring pfad(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, pfad.data(), static_cast<DWORD>(pfad.size()));
        if (n == 0) return {};
        if (n < pfad.size()) {
            pfad.resize(n);
            break;
        }
        pfad.resize(pfad.size() * 2);
    }
    const auto strich = pfad.find_last_of(L"\\/");
    if (strich == std::wstring::npos) return {};
    pfad = pfad.substr(0, strich + 1) + L"skalmo.ini";
    const DWORD art = GetFileAttributesW(pfad.c_str());
    return art != INVALID_FILE_ATTRIBUTES && !(art & FILE_ATTRIBUTE_DIRECTORY) ? narrow(pfad) : std::string();
}

}  // namespace

std::unique_ptr<TSettingsStore> OpenUserSettings() {
    if (const std::string ini = portableDatei(); !ini.empty()) return std::make_unique<IniSettings>(ini);
    return std::make_unique<RegistrySettings>();
}

std::unique_ptr<TSettingsStore> OpenSettingsFile(const std::string& path) { return std::make_unique<IniSettings>(path); }

}  // namespace vcl
