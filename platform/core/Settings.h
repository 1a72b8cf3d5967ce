// What the program keeps between runs: text values under keys ("radio/host"). Each back end
// stores them where its platform keeps a user's settings.
#pragma once

#include <optional>
#include <string>

namespace vcl {

class TSettingsStore {
public:
    virtual ~TSettingsStore() = default;
    virtual std::optional<std::string> Read(const std::string& key) const = 0;
    virtual void Write(const std::string& key, const std::string& value) = 0;
    // Writes everything out; false when it could not be stored.
    virtual bool Flush() = 0;
    // Where the values are kept, for the user to find when writing fails (a file's path).
    virtual std::string Location() const = 0;
};

}  // namespace vcl
