/*
 * Picks the interface language and translates texts through a single installed Qt translator.
 * Loading first drops the previous translator, then tries the wanted languages in order until a
 * compiled resource file loads. German is the language of the source texts, so choosing it means
 * having no translator at all. Lookups that find nothing are collected until the next load.
 */
#include "platform/toolkit/Translation.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QString>
#include <QTranslator>

#include <algorithm>
#include <memory>

namespace vcl {

namespace {

constexpr std::string_view kSource = "de";

std::unique_ptr<QTranslator>& translator() {
    static std::unique_ptr<QTranslator> t;
    return t;
}

std::vector<std::string>& untranslated() {
    static std::vector<std::string> texts;
    return texts;
}

QString fileFor(std::string_view base, const QString& language) {
    return QStringLiteral(":/i18n/") + QString::fromUtf8(base.data(), static_cast<qsizetype>(base.size())) +
           QLatin1Char('_') + language + QStringLiteral(".qm");
}

// "en-GB" → "en_GB"; the language alone as the second choice.
QStringList candidates(const QString& language) {
    QString l = language;
    l.replace(QLatin1Char('-'), QLatin1Char('_'));
    QStringList r{l};
    const QString alone = l.section(QLatin1Char('_'), 0, 0);
    // "en_GB" gives "en_GB", then "en"; "zh_Hant_TW" gives only itself and "zh", never "zh_Hant".
    if (alone != l) r << alone;
    return r;
}

// Qt must let go of the translator before it is destroyed, as it holds only a plain pointer.
void remove() {
    if (translator()) QCoreApplication::removeTranslator(translator().get());
    translator().reset();
    untranslated().clear();
}

bool install(std::string_view base, const QString& language) {
    // Exactly this file: QTranslator::load would fall back from en_GB to en by itself, and the
    // language shown would be misnamed.
    const QString file = fileFor(base, language);
    auto t = std::make_unique<QTranslator>();
    if (!QFile::exists(file) || !t->load(file)) return false;
    QCoreApplication::installTranslator(t.get());
    // Moving the owner leaves the object where it is, so the pointer Qt was given stays valid.
    translator() = std::move(t);
    return true;
}

}  // namespace

bool HasTranslation(std::string_view base, std::string_view language) {
    const QString l = QString::fromUtf8(language.data(), static_cast<qsizetype>(language.size()));
    // Any German variant counts without a file: "de-AT" becomes "de_AT", then "de".
    if (candidates(l).first().section(QLatin1Char('_'), 0, 0) == QLatin1String(kSource.data(), static_cast<qsizetype>(kSource.size())))
        return true;
    const QStringList c = candidates(l);
    return std::any_of(c.begin(), c.end(), [&](const QString& x) { return QFile::exists(fileFor(base, x)); });
}

std::string LoadTranslation(std::string_view base, std::string_view language) {
    remove();
    QStringList wanted;
    if (!language.empty()) {
        wanted << QString::fromUtf8(language.data(), static_cast<qsizetype>(language.size()));
    } else {
        const QLocale desktop = QLocale::system();
        // A bare system (LANG=C) shows the design as it is.
        if (desktop.language() == QLocale::C) return std::string(kSource);
        wanted = desktop.uiLanguages();
        // Last resort for the desktop's languages only: a French desktop without a French file
        // gets English, while an explicit "fr" ends at "de".
        wanted << QStringLiteral("en");
    }
    for (const QString& w : wanted)
        for (const QString& c : candidates(w)) {
            // Checked before any file and in order of preference, so German ahead of English stops
            // the search here.
            if (c.section(QLatin1Char('_'), 0, 0) == QLatin1String(kSource.data(), static_cast<qsizetype>(kSource.size())))
                return std::string(kSource);
            if (install(base, c)) return c.toStdString();
        }
    return std::string(kSource);
}

// US and UK imperial systems both count as miles.
bool LocaleUsesMiles() { return QLocale::system().measurementSystem() != QLocale::MetricSystem; }

std::string Translate(const char* context, const char* text) {
    if (!translator()) return text;
    const QString t = translator()->translate(context, text);
    if (t.isEmpty()) {
        const std::string key = std::string(context) + '|' + text;
        // Each text is recorded once, however often it is drawn.
        if (std::find(untranslated().begin(), untranslated().end(), key) == untranslated().end())
            untranslated().push_back(key);
        return text;
    }
    return t.toStdString();
}

const std::vector<std::string>& UntranslatedTexts() { return untranslated(); }

}  // namespace vcl
