/*
 * Stores settings as strings through QSettings, either in the user's own settings or in a named
 * INI file. Writes go to QSettings' cache, and flushing is what confirms that they reached the
 * disk.
 */
#include "platform/toolkit/UserSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QString>

namespace vcl {

namespace {
class QtSettingsStore final : public TSettingsStore {
public:
    explicit QtSettingsStore(std::unique_ptr<QSettings> s) : m_settings(std::move(s)) {}
    std::optional<std::string> Read(const std::string& key) const override {
        const QVariant v = m_settings->value(QString::fromStdString(key));
        // A key that is absent gives nullopt, which callers can tell from a stored empty string.
        if (!v.isValid()) return std::nullopt;
        return v.toString().toStdString();
    }
    void Write(const std::string& key, const std::string& value) override {
        m_settings->setValue(QString::fromStdString(key), QString::fromStdString(value));
    }
    bool Flush() override {
        m_settings->sync();
        // After sync, the status reveals access and format errors; setValue itself reports none.
        if (m_settings->status() != QSettings::NoError) return false;
        // QSettings answers from its cache: only the file itself shows that the values arrived.
        const QFileInfo datei(m_settings->fileName());
        return datei.isFile() && datei.isReadable();
    }
    std::string Location() const override {
        return QDir::toNativeSeparators(m_settings->fileName()).toStdString();
    }

private:
    std::unique_ptr<QSettings> m_settings;
};
}  // namespace

std::unique_ptr<TSettingsStore> OpenUserSettings() {
    // Organisation and application name together determine the place, so changing either would
    // leave existing settings behind.
    return std::make_unique<QtSettingsStore>(
        std::make_unique<QSettings>(QStringLiteral("skalmo"), QStringLiteral("skalmo")));
}

std::unique_ptr<TSettingsStore> OpenSettingsFile(const std::string& path) {
    // The INI format is named explicitly, so the path is taken as a file whatever the platform's
    // native format.
    return std::make_unique<QtSettingsStore>(std::make_unique<QSettings>(QString::fromStdString(path), QSettings::IniFormat));
}

}  // namespace vcl
