// The program's languages: the English translation is complete and shown where the program
// speaks (menu, help window, title, status line), German stays the design's text, and the
// desktop's language decides which one a user sees.
#include "support/Gezeigt.h"

#include "hoeren/Uhrvergleich.h"
#include "platform/core/Trace.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/Translation.h"
#include "scene/KonstVar.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace gezeigt;
using SkalmoWindow::FormSkalmo;
using SyncWindow::FormSync;

namespace {

// The string literals of C++ code, as the program sees them (\" is "), comments, preprocessor
// lines and character literals left out.
std::vector<std::string> stringLiterale(const std::string& code) {
    // The scan goes through the code once, and each branch below leaves the index on the last
    // character it consumed, so the loop's own step goes on behind it.
    std::vector<std::string> r;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const bool zeilenAnfang = i == 0 || code[i - 1] == '\n';
        if (code.compare(i, 2, "//") == 0 || (zeilenAnfang && code[i] == '#')) {  // comments, #include
            // The index lands on the newline, and the loop's step then reaches the first character
            // of the next line, where a '#' is recognised because the character before it is the
            // newline. Without a newline the rest of the code is comment and the scan ends.
            i = code.find('\n', i);
            if (i == std::string::npos) break;
        } else if (code.compare(i, 2, "/*") == 0) {
            i = code.find("*/", i + 2);
            if (i == std::string::npos) break;
            ++i;
        } else if ((code[i] == '\'' && (i == 0 || !std::isalnum(static_cast<unsigned char>(code[i - 1])))) ||
                   code[i] == '"') {  // 14'100'000 has digit separators, no character literal
            // Character literals are read by the same loop although they are not collected:
            // skipping '"' whole keeps its quote from opening a string that would swallow the code
            // after it.
            const char ende = code[i];
            std::string text;
            for (++i; i < code.size() && code[i] != ende; ++i) {
                // A backslash takes the next character with it, so an escaped quote does not end
                // the literal. Newline and tab are decoded; for other escapes the character behind
                // the backslash stands for itself.
                if (code[i] == '\\' && i + 1 < code.size()) {
                    ++i;
                    text += code[i] == 'n' ? '\n' : code[i] == 't' ? '\t' : code[i];
                } else {
                    text += code[i];
                }
            }
            // Each literal is an entry of its own, so adjacent ones such as "a" "b" give two. A
            // text has to stand in one literal to equal its source text in the translation file.
            if (ende == '"') r.push_back(text);
        }
    }
    return r;
}

// One message of the translation file. The last field holds the translation's type attribute and
// stays empty when there is none, which is what the test of the English file asks for.
struct Nachricht {
    std::string kontext, quelle, uebersetzung, art;
};

// Binary mode keeps the bytes as they are, so UTF-8 umlauts can be compared directly. A file that
// cannot be opened is reported as a failure, but the test goes on with an empty string.
std::string dateiInhalt(const std::filesystem::path& pfad) {
    std::ifstream datei(pfad, std::ios::binary);
    EXPECT_TRUE(datei) << pfad;
    return {std::istreambuf_iterator<char>(datei), std::istreambuf_iterator<char>()};
}

// XML's text: the references Qt Linguist writes.
std::string xmlText(std::string t) {
    // The ampersand comes last: "&amp;lt;" has to become "&lt;", and replacing it first would turn
    // that into "<". Each search resumes behind the inserted character, so no result is replaced
    // again by the same reference.
    for (const auto& [ref, zeichen] : {std::pair<std::string, std::string>{"&quot;", "\""}, {"&apos;", "'"}, {"&lt;", "<"},
                                       {"&gt;", ">"}, {"&amp;", "&"}})
        for (std::size_t i = t.find(ref); i != std::string::npos; i = t.find(ref, i + zeichen.size()))
            t.replace(i, ref.size(), zeichen);
    return t;
}

// The text of the next <tag …>…</tag> from `von` up to `bis`; `von` moves past it. None: nullopt.
std::optional<std::string> element(const std::string& xml, const std::string& tag, std::size_t& von, std::size_t bis,
                                   std::string* attribute = nullptr) {
    // The caller's position changes only when an element is found, so a missing element leaves the
    // search where it was.
    const std::size_t a = xml.find("<" + tag, von);
    if (a == std::string::npos || a >= bis) return std::nullopt;
    const std::size_t ende = xml.find('>', a);
    // Everything between the tag's name and the '>' is handed over, the leading space included:
    // <translation type="unfinished"> gives ' type="unfinished"'.
    if (attribute) *attribute = xml.substr(a + 1 + tag.size(), ende - a - 1 - tag.size());
    if (xml[ende - 1] == '/') {  // <tag/>
        von = ende + 1;
        return std::string();
    }
    const std::size_t z = xml.find("</" + tag + ">", ende);
    // The closing tag is the name plus the three characters "</>", so for "name" the position
    // moves 7 characters on from its start.
    von = z + tag.size() + 3;
    return xml.substr(ende + 1, z - ende - 1);
}

// Three nested positions do the reading: one runs through the file, one through a context's text,
// one through a message's text. Each inner one starts again at 0, because the element's text is a
// string of its own.
std::vector<Nachricht> liesTs(const char* pfad) {
    const std::string xml = dateiInhalt(pfad);
    std::vector<Nachricht> r;
    std::size_t k = 0;
    while (const auto kontext = element(xml, "context", k, xml.size())) {
        std::size_t m = 0;
        // The name is read first with the position that then walks the messages, so they are
        // looked for behind it.
        const std::string name = xmlText(element(*kontext, "name", m, kontext->size()).value_or(""));
        while (const auto nachricht = element(*kontext, "message", m, kontext->size())) {
            Nachricht n{name, {}, {}, {}};
            std::size_t i = 0;
            // Source and translation share one position, so the source has to stand before the
            // translation in the file.
            n.quelle = xmlText(element(*nachricht, "source", i, nachricht->size()).value_or(""));
            std::string attribute;
            n.uebersetzung = xmlText(element(*nachricht, "translation", i, nachricht->size(), &attribute).value_or(""));
            // With ' type="unfinished"' the attribute is found at 1, its value starts at 7 and the
            // closing quote is at 17, which gives 17 - 1 - 6 = 10 characters.
            if (const std::size_t t = attribute.find("type=\""); t != std::string::npos)
                n.art = attribute.substr(t + 6, attribute.find('"', t + 6) - t - 6);
            r.push_back(n);
        }
    }
    return r;
}

// Every text the two windows can show, with the translation loaded: the menu, both captions,
// the help window painted, its status line and the title for each state of the system clock.
struct Gezeigt {
    std::vector<std::string> menu;
    std::string hilfeTitel, ok;
    std::vector<std::string> hilfe;  // the help window's painted lines
    // One text for each clock state, in the order allesGezeigt asks for them; the tests rely on
    // that order.
    std::vector<std::string> zustaende;
    std::string titel;
};

// The language has to be set before the call. The windows are started, read and closed in here,
// and the result holds only strings, so it can be compared after the windows are gone.
Gezeigt allesGezeigt() {
    Gezeigt g;
    starteFenster(um(12, 0, 5));
    g.menu = menu(*FormSkalmo);
    g.hilfeTitel = titel(*FormSync);
    g.ok = knopf(*FormSync->OK);
    {
        // The inner block ends the recording before the windows are closed. The texts are kept in
        // the order they are painted, which makes the heading the first one.
        const vcl::TraceRecorder recorder(FormSync->Canvas());
        FormSync->zeichne();
        for (const vcl::TraceOp& op : recorder.ops())
            if (op.is(vcl::TraceKind::TextOut)) g.hilfe.push_back(op.text);
    }
    // The estimated error counts microseconds: 400 is shown as "< 1 ms" and 3000 as "± 3 ms". The
    // last, default state is the unknown one.
    for (const vcl::TClockState z : {vcl::TClockState{vcl::TClockSync::Synchronised, 400},
                                     vcl::TClockState{vcl::TClockSync::Synchronised, 3000},
                                     vcl::TClockState{vcl::TClockSync::Unsynchronised, 0}, vcl::TClockState{}})
        g.zustaende.push_back(SyncWindow::uhrzustandText(z));
    g.titel = SkalmoWindow::fensterTitel({vcl::TClockSync::Unsynchronised, 0});
    schliesseFenster();
    return g;
}

// The menu as expected: each caption, and where the back end's menu shows keys, its key.
std::vector<std::string> menuMitTasten(const std::vector<std::pair<std::string, std::string>>& eintraege) {
    std::vector<std::string> r;
    // Caption and key are joined by a tab, as in "&Close\tCtrl+Q"; where the menu shows no keys,
    // the caption stands alone.
    for (const auto& [text, taste] : eintraege) r.push_back(kMenuZeigtTasten ? text + "\t" + taste : text);
    return r;
}

class Sprache : public ::testing::Test {
protected:
    // The language outlives a single test, so it is put back to German after each one, also when
    // an assertion ended the test early.
    void TearDown() override { skalmo::setLanguage("de"); }
};

TEST_F(Sprache, TheEnglishFileTranslatesEveryMessageIntoSomethingOfItsOwn) {
    const std::vector<Nachricht> n = liesTs(SKALMO_TS_EN);
    // Without this bound a file that is missing or yields no messages would pass, since the loop
    // would check nothing.
    ASSERT_GT(n.size(), 30u);
    for (const Nachricht& m : n) {
        SCOPED_TRACE(m.kontext + "|" + m.quelle);
        EXPECT_FALSE(m.quelle.empty());
        EXPECT_FALSE(m.uebersetzung.empty());
        EXPECT_EQ(m.art, "") << "unfinished or obsolete";
    }
}

TEST_F(Sprache, InEnglishEveryGermanTextTheProgramShowsHasItsTranslation) {
    ASSERT_EQ(skalmo::setLanguage("en"), "en");
    const Gezeigt g = allesGezeigt();
    // Asked only after the windows have shown their texts, since a text must have been looked up
    // before it can be missed.
    EXPECT_EQ(vcl::UntranslatedTexts(), std::vector<std::string>{});
    EXPECT_EQ(g.menu, menuMitTasten({{"&Close", "Ctrl+Q"}, {"S&ynchronise", "F1"}, {"&Settings", "Ctrl+E"}, {"&Heard", "F2"}}));
    EXPECT_EQ(g.hilfeTitel, "Synchronise");
    // Stops the test here if nothing was painted, because front() of an empty vector is undefined.
    ASSERT_FALSE(g.hilfe.empty());
    EXPECT_EQ(g.hilfe.front(), "Keeping the computer clock exact");
    EXPECT_EQ(g.zustaende, (std::vector<std::string>{
                               "System clock: synchronised, estimated error < 1 ms",
                               "System clock: synchronised, estimated error ± 3 ms",
                               "System clock: NOT synchronised – beacons may be shown seconds off",
                               "System clock: state unknown"}));
    EXPECT_EQ(g.titel, "Skalmo – system clock not synchronised");
    // The steps are for today's systems.
    const auto steht = [&](const char* wort) {
        // Each painted line is searched by itself, so a word has to stand whole within one line.
        for (const std::string& z : g.hilfe)
            if (z.find(wort) != std::string::npos) return true;
        return false;
    };
    for (const char* wort : {"timedatectl", "chrony", "Windows 10/11", "Sync now"}) EXPECT_TRUE(steht(wort)) << wort;
}

TEST_F(Sprache, TheSettingsWindowInEnglish) {
    ASSERT_EQ(skalmo::setLanguage("en"), "en");
    starteFenster(um(12, 0, 5));
    vcl::Application.CreateForm(EinstellungsWindow::FormEinstellungen);
    const auto& f = *EinstellungsWindow::FormEinstellungen;
    EXPECT_EQ(titel(f), "Settings");
    EXPECT_EQ(knopf(*f.Abbrechen), "Cancel");
    skalmo::Einstellungen e;
    // The check returns the message the user would read. "JO6" has three characters, none of the
    // allowed lengths.
    EXPECT_EQ(EinstellungsWindow::pruefe("JO6", 0, "", "", "", e),
              "A locator has 4, 6 or 8 characters, e.g. JO62, JO62qm or JO62qm15.");
#ifdef _WIN32
    EXPECT_EQ(EinstellungsWindow::pruefe("", 2, "", "3073", "ttyUSB0", e), "The device is a serial port such as COM3.");
#else
    // The same input fails on both systems: "ttyUSB0" is no COM port, and here it lacks the
    // directory in front.
    EXPECT_EQ(EinstellungsWindow::pruefe("", 2, "", "3073", "ttyUSB0", e), "The device is a path such as /dev/ttyUSB0.");
#endif
    EXPECT_EQ(vcl::UntranslatedTexts(), std::vector<std::string>{});
    schliesseFenster();
}

TEST_F(Sprache, TheTitleAndTheTooltipInEnglish) {
    ASSERT_EQ(skalmo::setLanguage("en"), "en");
    starteFenster(um(12, 2, 10));
    bool fertig = false;
    FormSkalmo->FormIdle(nullptr, fertig);  // the clock read once
    // The current settings are taken and only locator and unit replaced, so the others go back
    // unchanged. The tooltip below needs both: directions and distances start from the locator,
    // and the distances are in kilometres.
    skalmo::Einstellungen e = FormSkalmo->einstellungen();
    e.locator = "JO62qm";
    e.einheit = skalmo::Einheit::Kilometer;
    FormSkalmo->uebernimm(e);
    radio::Lage lage;
    lage.zustand = radio::Zustand::NichtErreichbar;
    FormSkalmo->zeigeFunk(lage);
    EXPECT_EQ(FormSkalmo->titel(), "Skalmo – radio not reachable");
    lage.zustand = radio::Zustand::Verbinde;
    FormSkalmo->zeigeFunk(lage);
    EXPECT_EQ(FormSkalmo->titel(), "Skalmo – connecting to the radio");
    FormSkalmo->folge(12);
    // The title's parts keep a fixed order: bad settings, then the radio, then the beacon
    // followed. A later part stays when an earlier one is added, as the next title shows.
    EXPECT_EQ(FormSkalmo->titel(), "Skalmo – connecting to the radio – following 4X6TU");
    FormSkalmo->setEinstellungsFehler({"bad stored locator"});
    EXPECT_EQ(FormSkalmo->titel(), "Skalmo – bad settings – connecting to the radio – following 4X6TU");
    // The figures check each other: 134° + 180° = 314°, and 2854 km + 37176 km = 40030 km, once
    // around the earth. At 12:02:10 the beacon is on 17 m; 20 m was its slot 10 s before, so it
    // returns there after 180 - 10 = 170 s, or 2:50.
    EXPECT_EQ(FormSkalmo->hinweisText(12),
              "4X6TU · Tel Aviv, Israel · KM72jb\n"
              "short path 134° · 2854 km, long path 314° · 37176 km\n"
              "20 m in 2:50, 17 m now, 15 m in 0:10, 12 m in 0:20, 10 m in 0:30");
    EXPECT_EQ(vcl::UntranslatedTexts(), std::vector<std::string>{});
    schliesseFenster();
}

// The help window's line of what the beacons say of the clock: every form of it in English, and
// shown so when the slots say the clock is whole slots off.
TEST_F(Sprache, WhatTheBeaconsSayOfTheClockInEnglish) {
    ASSERT_EQ(skalmo::setLanguage("en"), "en");
    // The wording function gets its translator as an argument, so each form can be tested without
    // a window. The context has to be the one the texts are filed under.
    const auto tr = [](const char* t) { return vcl::Translate("TFormSync", t); };
    struct Fall {
        Hoeren::Uhraussage aussage;
        double vorMs;
        const char* text;
    };
    // The sign chooses the word and the text shows the size only: 40 is ahead, -40 behind, and 0
    // is right. Whole slots are given in seconds, so -30000 becomes "about 30 s behind".
    const Fall faelle[] = {
        {Hoeren::Uhraussage::Genau,      40,     "The beacons say: the clock is 40 ms ahead (± 6 ms, 7 beacons)"},
        {Hoeren::Uhraussage::Genau,      -40,    "The beacons say: the clock is 40 ms behind (± 6 ms, 7 beacons)"},
        {Hoeren::Uhraussage::Genau,      0,      "The beacons say: the clock is right (± 6 ms, 7 beacons)"},
        {Hoeren::Uhraussage::Mindestens, 700,    "The beacons say: the clock is at least 700 ms ahead (7 beacons)"},
        {Hoeren::Uhraussage::Mindestens, -200,   "The beacons say: the clock is at least 200 ms behind (7 beacons)"},
        {Hoeren::Uhraussage::GanzeSlots, 10000,  "The beacons say: the clock is about 10 s ahead (7 beacons)"},
        {Hoeren::Uhraussage::GanzeSlots, -30000, "The beacons say: the clock is about 30 s behind (7 beacons)"},
    };
    for (const Fall& f : faelle) {
        Hoeren::Uhrabweichung a;
        a.aussage = f.aussage;
        a.vorMs = f.vorMs;
        // Spread and number of beacons are the same for each case; only the exact statement shows
        // the spread.
        a.streuungMs = 6;
        a.baken = 7;
        EXPECT_EQ(Hoeren::uhrText(a, tr), f.text);
    }
    starteFenster(um(12, 3, 5));
    // The value is a multiple of 180, so the first slot opens a three-minute beacon cycle.
    constexpr std::int64_t kSlot = 1'797'336'000;  // 2026-12-15 12:00:00 UTC
    for (int i = 0; i < 4; ++i) {
        Hoeren::Befund b;
        b.slot = kSlot + 10 * i;
        b.band = 2;
        b.bake = KonstVar::bakeAufBand(KonstVar::zyklusSekunde(b.slot), 2);
        // In each slot the beacon heard is the one due 10 s earlier. Only a clock running one slot
        // ahead explains that, hence "about 10 s ahead". For the first slot the earlier one
        // belongs to the previous cycle. Four slots bring four different beacons, the number the
        // text gives.
        b.fremdeBake = KonstVar::bakeAufBand(KonstVar::zyklusSekunde(b.slot - 10), 2);
        b.fremdVerzugMs = 40;
        FormSkalmo->hoere(b);
    }
    EXPECT_NE(FormSync->text().find("The beacons say: the clock is about 10 s ahead (4 beacons)"), std::string::npos) << FormSync->text();
    EXPECT_EQ(vcl::UntranslatedTexts(), std::vector<std::string>{});
    schliesseFenster();
}

// A German word written straight into the code would reach English users untranslated. Every
// string literal of the program's own code (the dial's drawn words live in scene/ and stay as
// designed) that reads as German must be one of the translation file's source texts.
TEST_F(Sprache, NoGermanLiteralBypassesTheTranslations) {
    // The contexts are dropped here: a literal counts as translated when its text is a source text
    // in any of them.
    std::set<std::string> quellen;
    for (const Nachricht& m : liesTs(SKALMO_TS_EN)) quellen.insert(m.quelle);
    // An umlaut or ß is enough; otherwise one whole word from the list decides, whatever its case.
    const auto deutsch = [](const std::string& text) {
        for (const char* u : {"ä", "ö", "ü", "Ä", "Ö", "Ü", "ß"})
            if (text.find(u) != std::string::npos) return true;
        static const std::set<std::string> woerter = {"nicht", "und", "oder", "jetzt", "der", "die", "das",
                                                      "mit", "ist", "wird", "kein", "keine", "folgt", "weg",
                                                      "einstellungen", "verbunden", "erreichbar", "gilt"};
        std::string wort;
        // The added space closes the last word: in "17 m jetzt" the word is compared only when the
        // character after it arrives. Whole words are compared, so "under" is not taken for "und".
        for (const char c : text + " ") {
            if (std::isalpha(static_cast<unsigned char>(c))) {
                wort += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                continue;
            }
            if (woerter.count(wort)) return true;
            wort.clear();
        }
        return false;
    };
    std::vector<std::string> funde;
    // The folders are read without their subfolders, so a new folder with texts for the user has
    // to be added here.
    for (const char* ordner : {"app", "help", "platform/qt", "platform/win32", "platform/toolkit", "radio"}) {
        const std::filesystem::path pfad = std::filesystem::path(SKALMO_SOURCE_DIR) / ordner;
        for (const auto& eintrag : std::filesystem::directory_iterator(pfad)) {
            const std::string endung = eintrag.path().extension().string();
            if (endung != ".cpp" && endung != ".h") continue;
            const std::string code = dateiInhalt(eintrag.path());
            for (const std::string& literal : stringLiterale(code))
                if (deutsch(literal) && !quellen.count(literal))
                    funde.push_back(eintrag.path().filename().string() + ": \"" + literal + "\"");
        }
    }
    // All finds are collected first, so one run names every file and literal concerned.
    EXPECT_EQ(funde, std::vector<std::string>{});
    // The check itself finds what it is for.
    EXPECT_EQ(stringLiterale("#include \"weg.h\"\nx = \"Funkgerät nicht erreichbar\"; // \"jetzt\"\n/* \"weg\" */ y('\"', 1'0, \"a \\\"b\\\"\");"),
              (std::vector<std::string>{"Funkgerät nicht erreichbar", "a \"b\""}));
    EXPECT_TRUE(deutsch("17 m jetzt"));
    EXPECT_FALSE(deutsch("radio not reachable"));
}

TEST_F(Sprache, GermanIsTheDesignsTextExactly) {
    ASSERT_EQ(skalmo::setLanguage("de"), "de");
    const Gezeigt g = allesGezeigt();
    EXPECT_EQ(g.menu, menuMitTasten({{"&schließen", "Strg+Q"}, {"s&ynchronisieren", "F1"}, {"&einstellungen", "Strg+E"}, {"&gehört", "F2"}}));
    EXPECT_EQ(g.hilfeTitel, "synchronisieren");
    EXPECT_EQ(g.ok, "OK");
    ASSERT_EQ(g.hilfe.size(), 28u);  // heading, 25 lines, status line, hint
    EXPECT_EQ(g.hilfe[0], "Synchronisieren der Computeruhr");
    EXPECT_EQ(g.hilfe[3], "Beim Microsoft Windows XP Betriebssystem kann man das System selbst zur");
    // Index 1 is the synchronised clock with an error of 3000 µs.
    EXPECT_EQ(g.zustaende[1], "Systemuhr: synchronisiert, geschätzter Fehler ± 3 ms");
    EXPECT_EQ(g.titel, "Skalmo – Systemuhr nicht synchronisiert");
}

TEST_F(Sprache, AnyFormOfTheLanguageFindsItsFile) {
    struct Fall {
        const char* wunsch;
        const char* gezeigt;
    };
    const Fall faelle[] = {
        {"en", "en"}, {"en_GB", "en"}, {"en-US", "en"}, {"de", "de"}, {"de_AT", "de"}, {"de-CH", "de"},
    };
    // Both separators, '_' and '-', are accepted, and the region is dropped: the call returns the
    // bare language it really set.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.wunsch);
        EXPECT_TRUE(skalmo::hasLanguage(f.wunsch));
        EXPECT_EQ(skalmo::setLanguage(f.wunsch), f.gezeigt);
    }
    EXPECT_FALSE(skalmo::hasLanguage("fr"));
}

// Run by CTest under several desktop locales, with the language each should give.
TEST_F(Sprache, TheDesktopsLanguageDecides) {
    const char* erwartet = std::getenv("SKALMO_EXPECT_LANGUAGE");
    if (!erwartet) GTEST_SKIP() << "run by CTest with a locale and SKALMO_EXPECT_LANGUAGE";
    // An empty wish leaves the choice to the desktop's locale.
    EXPECT_EQ(skalmo::setLanguage({}), erwartet);
    starteFenster(um(12, 0, 5));
    // Both texts are copied before the windows close, and the comparisons follow afterwards.
    const std::string erstes = menu(*FormSkalmo).front();
    const std::string titelHilfe = titel(*FormSync);
    schliesseFenster();
    const bool englisch = std::string(erwartet) == "en";
    // Cuts off the key where the menu shows one; without a tab, find gives npos and the whole
    // caption is compared.
    EXPECT_EQ(erstes.substr(0, erstes.find('\t')), englisch ? "&Close" : "&schließen");
    EXPECT_EQ(titelHilfe, englisch ? "Synchronise" : "synchronisieren");
}

}  // namespace
