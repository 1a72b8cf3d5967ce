// The settings store on Win32: not built yet (the registry would be its place); values live
// for the run only and nothing is read at start.
#include "platform/toolkit/UserSettings.h"

#include <map>

namespace vcl {

namespace {

class RunSettings final : public TSettingsStore {
public:
    std::optional<std::string> Read(const std::string& key) const override {
        const auto it = m_values.find(key);
        if (it == m_values.end()) return std::nullopt;
        return it->second;
    }
    void Write(const std::string& key, const std::string& value) override { m_values[key] = value; }
    bool Flush() override { return true; }
    std::string Location() const override { return "(this run only)"; }

private:
    std::map<std::string, std::string> m_values;
};

}  // namespace

std::unique_ptr<TSettingsStore> OpenUserSettings() { return std::make_unique<RunSettings>(); }
std::unique_ptr<TSettingsStore> OpenSettingsFile(const std::string&) { return std::make_unique<RunSettings>(); }

}  // namespace vcl
