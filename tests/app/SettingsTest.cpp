// The settings: kept and read back through QSettings, the user's file in the configuration
// folder, and the settings window that keeps only what passes its checks.
#include "app/CommandLine.h"
#include "app/EinstellungsWindow.h"
#include "platform/qt/QtAccess.h"
#include "platform/toolkit/UserSettings.h"
#include "support/PulseServer.h"
#include "support/QtTestMain.h"

#include <QComboBox>
#include <QFile>
#include <QMainWindow>
#include <QSettings>
#include <QWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace testsupport;
using skalmo::Einstellungen;
using Art = radio::Anschluss::Art;
}  // namespace

namespace skalmo {
// Readable failures.
void PrintTo(const Einstellungen& e, std::ostream* os) {
    *os << "{" << e.locator << " art " << static_cast<int>(e.funk.art) << " " << e.funk.host << ":" << e.funk.port << " modell "
        << e.funk.modell << " " << e.funk.geraet << " baud " << e.funk.baud << " civ " << e.funk.civ << " " << e.funk.rigctld
        << " rotor " << e.rotor.an << " " << e.rotor.host << ":" << e.rotor.port << " einheit "
        << static_cast<int>(e.einheit) << "}";
}
}  // namespace skalmo

namespace {
using namespace testsupport;
using skalmo::Einstellungen;
using Art = radio::Anschluss::Art;

// Builds a setting from the fields its radio kind uses and leaves the others at their defaults:
// mit("JO62", Art::Aus, "rig.example") drops the host, and mit("FN30", Art::Direkt, "h", 1, 3073,
// "/dev/x") keeps model and device but drops host and port. The expected values in the tests
// therefore hold nothing that does not belong to the kind.
Einstellungen mit(std::string locator, Art art, std::string host = "localhost", int port = 4532, int modell = 0,
                  std::string geraet = {}) {
    Einstellungen e;
    e.locator = std::move(locator);
    e.funk.art = art;
    if (art == Art::Rigctld) {
        e.funk.host = std::move(host);
        e.funk.port = port;
    }
    if (art == Art::Direkt) {
        e.funk.modell = modell;
        e.funk.geraet = std::move(geraet);
    }
    return e;
}

// A store that reads the file as it is on disk: QSettings shares what it holds of a file among
// all its objects in the process, written or not, so a copy under a name it never saw is read.
std::unique_ptr<vcl::TSettingsStore> frisch(const std::string& datei) {
    // Counts on across all tests in the process, since both the QSettings cache and QFile::copy
    // need an unused name: copy refuses to overwrite an existing file, so a reused name would read
    // old contents.
    static int n = 0;
    const QString kopie = QString::fromStdString(datei) + QStringLiteral(".frisch") + QString::number(++n);
    // The result is not looked at. If the source does not exist the copy does not either, and the
    // store opens on a missing file and yields defaults, which the test of the unwritable file
    // relies on.
    QFile::copy(QString::fromStdString(datei), kopie);
    return vcl::OpenSettingsFile(kopie.toStdString());
}

// Compares just the fields mit() can set. Speed, CI-V address, program, rotor, unit and listening
// are left out, so tests that care about those use the full operator== instead.
bool gleich(const Einstellungen& a, const Einstellungen& b) {
    return a.locator == b.locator && a.funk.art == b.funk.art && a.funk.host == b.funk.host && a.funk.port == b.funk.port &&
           a.funk.modell == b.funk.modell && a.funk.geraet == b.funk.geraet;
}

TEST(Settings, RoundTripThroughTheFile) {
    const QTemporaryDir dir;
    const std::string datei = (dir.path() + "/skalmo.conf").toStdString();
    // The cases share one file, so each write must also replace what the case before it left
    // behind, for example when the direct radio follows one reached through rigctld.
    const Einstellungen faelle[] = {
        mit("", Art::Aus),
        mit("JO62qm", Art::Aus),
        mit("jo62QM15", Art::Rigctld, "rig.example", 4533),
        mit("FN30", Art::Rigctld, "::1", 1),
        mit("", Art::Direkt, "", 0, 3073, "/dev/ttyUSB0"),
    };
    for (Einstellungen e : faelle) {
        SCOPED_TRACE(e.locator + " " + std::to_string(static_cast<int>(e.funk.art)));
        // The store is a temporary and is gone at the end of this statement, so the write has to
        // be in the file before frisch() copies it.
        ASSERT_TRUE(skalmo::schreibeEinstellungen(*vcl::OpenSettingsFile(datei), e));
        if (e.locator == "jo62QM15") e.locator = "JO62qm15";  // kept in its usual form
        EXPECT_TRUE(gleich(skalmo::leseEinstellungen(*frisch(datei)), e));
    }
}

// Every field, through a fresh store each time: QSettings' cache would hide a write that never
// reached the file.
TEST(Settings, EveryFieldRoundTripsThroughAFreshStore) {
    const QTemporaryDir dir;
    const std::string datei = (dir.path() + "/skalmo.conf").toStdString();
    Einstellungen direkt = mit("JO62qm15", Art::Direkt, "", 0, 3073, "/dev/ttyUSB0");
    direkt.funk.baud = 19200;
    direkt.funk.civ = 0x94;
    direkt.funk.rigctld = "/opt/hamlib/bin/rigctld";
    direkt.rotor = {true, "::1", 4534};
    direkt.einheit = skalmo::Einheit::Meilen;
    // The fourth value is a bit set with one bit per antenna box of the settings window: 0b10101
    // sets bits 0, 2 and 4. A pattern with gaps shows a shifted or cut mask, which all ones might
    // hide.
    direkt.hoeren = {"alsa_input.usb-Burr-Brown_USB_Audio_CODEC-00.analog-stereo", 2, 700, 0b10101, false, true};
    Einstellungen netz = mit("FN30", Art::Rigctld, "shack.local", 4532);
    // The unset address is -1, so 0 has to survive the round trip as a value of its own. A reader
    // or writer that tested for "greater than 0" would lose it here.
    netz.funk.civ = 0;  // the lowest address, not "none"
    netz.rotor = {true, "rotor.local", 4533};
    netz.einheit = skalmo::Einheit::Kilometer;
    netz.hoeren = {"Monitor of Null Output", 4, 1500, 0b10000, true, false};
    // The order matters, as the file is shared. The defaults come after two filled settings, so a
    // key that is not reset shows up as a leftover, and direkt comes again to show that everything
    // can be set once more after that.
    for (const Einstellungen& e : {direkt, netz, Einstellungen{}, direkt}) {
        SCOPED_TRACE(e.locator);
        ASSERT_TRUE(skalmo::schreibeEinstellungen(*vcl::OpenSettingsFile(datei), e));
        std::vector<std::string> fehler;
        // Full equality on purpose: a new field in the settings that is compared by operator== but
        // not stored fails here as soon as one of the cases gives it a value other than its
        // default.
        EXPECT_EQ(skalmo::leseEinstellungen(*frisch(datei), &fehler), e);
        EXPECT_EQ(fehler, std::vector<std::string>{});
    }
}

// The rules, once for their three users: the command line, the settings window and the file.
enum class Feld { Locator, Rig, Modell, Geraet, Baud, Civ, Rot };
// One input and what becomes of it everywhere. A row is either accepted (normal set, the other two
// null) or refused (normal null, the other two set). The test builds strings from englisch and
// fenster in the refused case, so they must not be null there.
struct Regel {
    Feld feld;
    const char* text;
    const char* normal;   // the value in its usual form; nullptr: refused
    const char* englisch; // refused: the command line's line and the file's, after "bad <where> '<text>'"
    const char* fenster;  // refused: what the window says
};
// Refused texts are matched as beginnings, so a row may stop before the end of the message.
// Neighbouring rows mark the limits: port 0 and 65536 are both refused, as are CI-V 0x100 and 256.
// "JÖ62" shows that positions count characters and not bytes: the Ö takes two bytes in UTF-8 but
// is named whole, as the 2nd character. "JO62ZZ" has two bad letters, and the first is the one
// reported.
const Regel kRegeln[] = {
    // feld           text                normal              English                                  window (German)
    {Feld::Locator, "JO62",             "JO62",             nullptr,                                  nullptr},
    {Feld::Locator, "jo62QM",           "JO62qm",           nullptr,                                  nullptr},
    {Feld::Locator, "jo62qm15",         "JO62qm15",         nullptr,                                  nullptr},
    {Feld::Locator, "RR99xx99",         "RR99xx99",         nullptr,                                  nullptr},
    {Feld::Locator, "JO62ZZ",           nullptr,            ": the 5th character 'Z' must be one of a–x", "Zeichen 5 des Locators („Z“) muss eines von a–x sein"},
    {Feld::Locator, "SO62",             nullptr,            ": the 1st character 'S' must be one of A–R", "Zeichen 1 des Locators („S“) muss eines von A–R sein"},
    {Feld::Locator, "JO6A",             nullptr,            ": the 4th character 'A' must be one of 0–9", "Zeichen 4 des Locators („A“) muss eines von 0–9 sein"},
    {Feld::Locator, "JÖ62",             nullptr,            ": the 2nd character 'Ö' must be one of A–R", "Zeichen 2 des Locators („Ö“) muss eines von A–R sein"},
    {Feld::Locator, "JO62qm1x",         nullptr,            ": the 8th character 'x' must be one of 0–9", "Zeichen 8 des Locators („x“)"},
    {Feld::Locator, "JO6",              nullptr,            ": a Maidenhead locator has 4, 6 or 8 characters", "Ein Locator hat 4, 6 oder 8 Zeichen"},
    {Feld::Locator, "JO62q",            nullptr,            ": a Maidenhead locator has 4, 6 or 8 characters", "Ein Locator hat 4, 6 oder 8 Zeichen"},
    {Feld::Locator, "JO62qm155",        nullptr,            ": a Maidenhead locator has 4, 6 or 8 characters", "Ein Locator hat 4, 6 oder 8 Zeichen"},
    {Feld::Rig,     "localhost:4532",   "localhost:4532",   nullptr,                                  nullptr},
    {Feld::Rig,     "shack",            "shack:4532",       nullptr,                                  nullptr},
    {Feld::Rig,     "[::1]:4533",       "[::1]:4533",       nullptr,                                  nullptr},
    {Feld::Rig,     "[fe80::1]",        "[fe80::1]:4532",   nullptr,                                  nullptr},
    {Feld::Rig,     "::1:4532",         nullptr,            " (expected HOST:PORT",                   "rigctld wird als Host:Port angegeben"},
    {Feld::Rig,     "localhost:0",      nullptr,            " (expected HOST:PORT",                   "rigctld wird als Host:Port angegeben"},
    {Feld::Rig,     "localhost:65536",  nullptr,            " (expected HOST:PORT",                   "rigctld wird als Host:Port angegeben"},
    {Feld::Rig,     "localhost:",       nullptr,            " (expected HOST:PORT",                   "rigctld wird als Host:Port angegeben"},
    {Feld::Rot,     "rotor.local",      "rotor.local:4533", nullptr,                                  nullptr},
    {Feld::Rot,     "[::1]:4600",       "[::1]:4600",       nullptr,                                  nullptr},
    {Feld::Rot,     "rotor:x",          nullptr,            " (expected HOST:PORT",                   "rotctld wird als Host:Port angegeben"},
    {Feld::Modell,  "3073",             "3073",             nullptr,                                  nullptr},
    {Feld::Modell,  "0",                nullptr,            " (expected Hamlib's model number",       "Das Modell ist Hamlibs Nummer"},
    {Feld::Modell,  "ic7300",           nullptr,            " (expected Hamlib's model number",       "Das Modell ist Hamlibs Nummer"},
    {Feld::Modell,  "12345678",         nullptr,            " (expected Hamlib's model number",       "Das Modell ist Hamlibs Nummer"},
    {Feld::Geraet,  "/dev/ttyUSB0",     "/dev/ttyUSB0",     nullptr,                                  nullptr},
    {Feld::Geraet,  "ttyUSB0",          nullptr,            " (expected a device path",               "Das Gerät ist ein Pfad"},
    {Feld::Geraet,  "/",                nullptr,            " (expected a device path",               "Das Gerät ist ein Pfad"},
    {Feld::Baud,    "19200",            "19200",            nullptr,                                  nullptr},
    {Feld::Baud,    "115200",           "115200",           nullptr,                                  nullptr},
    {Feld::Baud,    "96000",            nullptr,            " (expected a serial speed",              "Die Geschwindigkeit ist eine übliche Baudrate"},
    {Feld::Baud,    "fast",             nullptr,            " (expected a serial speed",              "Die Geschwindigkeit ist eine übliche Baudrate"},
    {Feld::Civ,     "0x94",             "0x94",             nullptr,                                  nullptr},
    {Feld::Civ,     "94h",              "0x94",             nullptr,                                  nullptr},
    {Feld::Civ,     "148",              "0x94",             nullptr,                                  nullptr},
    {Feld::Civ,     "0XA4",             "0xA4",             nullptr,                                  nullptr},
    {Feld::Civ,     "0x100",            nullptr,            " (expected a CI-V address",              "Die CI-V-Adresse liegt zwischen 0x00 und 0xFF"},
    {Feld::Civ,     "256",              nullptr,            " (expected a CI-V address",              "Die CI-V-Adresse liegt zwischen 0x00 und 0xFF"},
    {Feld::Civ,     "0xg4",             nullptr,            " (expected a CI-V address",              "Die CI-V-Adresse liegt zwischen 0x00 und 0xFF"},
};

// How each user names a field, and the value it keeps, as text.
struct Ort {
    const char* option;  // the command line's
    const char* wort;    // after "bad " on the command line
    // The key in the settings file, with its group before the slash. The file's error line names
    // this where the command line's names the option.
    const char* schluessel;
};
// The command line speaks of a bad "locator" without dashes, while the other fields are named by
// their option. That is why option and wort are kept apart although they differ in one row.
Ort ortVon(Feld f) {
    switch (f) {
    case Feld::Locator: return {"--locator", "locator", "ort/locator"};
    case Feld::Rig: return {"--rig", "--rig", "funk/rigctld"};
    case Feld::Modell: return {"--rig-model", "--rig-model", "funk/modell"};
    case Feld::Geraet: return {"--rig-device", "--rig-device", "funk/geraet"};
    case Feld::Baud: return {"--rig-speed", "--rig-speed", "funk/baud"};
    case Feld::Civ: return {"--rig-civ", "--rig-civ", "funk/civ"};
    case Feld::Rot: return {"--rot", "--rot", "rotor/rotctld"};
    }
    // The switch covers every Feld. This is reached for a value outside the enumeration, and then
    // holds null pointers.
    return {};
}
// Turns the kept value back into text so that it can be compared with Regel::normal. A field that
// does not apply gives an empty text, so a match also proves that the right kind of radio was
// chosen: "shack" must come back as "shack:4532", and would be "" if the kind were not Rigctld.
std::string wertVon(Feld f, const Einstellungen& e) {
    switch (f) {
    case Feld::Locator: return e.locator;
    case Feld::Rig: return e.funk.art == Art::Rigctld ? radio::hostPortText(e.funk.host, e.funk.port) : "";
    case Feld::Modell: return e.funk.art == Art::Direkt ? std::to_string(e.funk.modell) : "";
    case Feld::Geraet: return e.funk.art == Art::Direkt ? e.funk.geraet : "";
    // 0 stands for "no speed set" and must not show up as the text "0".
    case Feld::Baud: return e.funk.baud > 0 ? std::to_string(e.funk.baud) : "";
    case Feld::Civ: return skalmo::civText(e.funk.civ);
    case Feld::Rot: return e.rotor.an ? radio::hostPortText(e.rotor.host, e.rotor.port) : "";
    }
    return {};
}

// Sends each row through three ways in turn: parsed as an option, checked as a form, and read from
// a file. Each way gets valid neighbours around the field under test, so a refusal can come from
// that field alone.
TEST(Settings, EachRuleOnceForTheCommandLineTheWindowAndTheFile) {
    const QTemporaryDir dir;
    const std::string datei = (dir.path() + "/skalmo.conf").toStdString();
    for (const Regel& r : kRegeln) {
        SCOPED_TRACE(r.text);
        const Ort ort = ortVon(r.feld);
        // The fields of a radio opened by model number and device. They need each other on the
        // command line, and need radio kind 2 in the window and Art::Direkt in the file.
        const bool direkt = r.feld == Feld::Modell || r.feld == Feld::Geraet || r.feld == Feld::Baud || r.feld == Feld::Civ;

        // The command line, with what the option needs beside it.
        std::vector<std::string> args{"skalmo"};
        // Adds the companions except the one under test, which would otherwise be given twice. For
        // a speed row the result is: skalmo --rig-model 1 --rig-device /dev/null --rig-speed
        // 19200.
        if (direkt && r.feld != Feld::Modell) args.insert(args.end(), {"--rig-model", "1"});
        if (direkt && r.feld != Feld::Geraet) args.insert(args.end(), {"--rig-device", "/dev/null"});
        args.insert(args.end(), {ort.option, r.text});
        const skalmo::CommandLine cl = skalmo::parseCommandLine(args);
        if (r.normal) {
            ASSERT_EQ(cl.action, skalmo::CommandLine::Action::Run) << cl.message;
            // The options are laid over default settings, so whatever wertVon() finds can have
            // come from the command line alone.
            EXPECT_EQ(wertVon(r.feld, skalmo::mitVorrang({}, cl.vorrang())), r.normal);
        } else {
            EXPECT_EQ(cl.action, skalmo::CommandLine::Action::Error);
            // rfind with position 0 looks at the very start and nowhere else, so a result of 0
            // means "begins with". For "JO6" the message has to begin with: skalmo: bad locator
            // 'JO6': a Maidenhead locator has 4, 6 or 8 characters.
            EXPECT_EQ(cl.message.rfind(std::string("skalmo: bad ") + ort.wort + " '" + r.text + "'" + r.englisch, 0), 0u)
                << cl.message;
        }

        // The window, with the kind of radio the field belongs to.
        EinstellungsWindow::Felder felder;
        // The form holds the kind of radio as a number: 0 for none, 1 for rigctld at a host and
        // port, 2 for a direct radio. Locator and rotor rows use 0, so no radio field is checked
        // beside them.
        felder.funk = r.feld == Feld::Rig ? 1 : direkt ? 2 : 0;
        // Valid fillers for a direct radio. The row's text replaces one of them below, where the
        // row is about model or device.
        felder.modell = "1";
        felder.geraet = "/dev/null";
        // Points into felder, so the assignment below changes the form itself. The last branch
        // takes what is left, the rotor; a new Feld would land there unnoticed.
        std::string* feld = r.feld == Feld::Locator ? &felder.locator : r.feld == Feld::Rig ? &felder.host
                          : r.feld == Feld::Modell  ? &felder.modell  : r.feld == Feld::Geraet ? &felder.geraet
                          : r.feld == Feld::Baud    ? &felder.baud    : r.feld == Feld::Civ ? &felder.civ : &felder.rotor;
        *feld = r.text;
        Einstellungen e;
        // Returns the message to show, empty when all is well, and fills e just in that case. e
        // starts with the defaults, so the comparison below sees any field taken over too early.
        const std::string meldung = EinstellungsWindow::pruefe(felder, e);
        if (r.normal) {
            EXPECT_EQ(meldung, "");
            EXPECT_EQ(wertVon(r.feld, e), r.normal);
        } else {
            EXPECT_EQ(meldung.rfind(r.fenster, 0), 0u) << meldung;
            EXPECT_EQ(e, Einstellungen{}) << "nothing taken from a refused form";
        }

        // The file, written as a hand (or an older Skalmo) may have left it.
        {
            // The block ends the store's life before the file is copied.
            auto s = vcl::OpenSettingsFile(datei);
            // The file serves every row, so this write also has to replace the bad text the row
            // before put in. Its result is not checked here, but the Flush below is.
            skalmo::schreibeEinstellungen(*s, mit("", r.feld == Feld::Rig ? Art::Rigctld : direkt ? Art::Direkt : Art::Aus,
                                                  "localhost", 4532, 1, "/dev/null"));
            // Puts the raw text under the key, past the checks of the form. It must come after
            // schreibeEinstellungen, which would overwrite it with a valid value.
            s->Write(ort.schluessel, r.text);
            ASSERT_TRUE(s->Flush());
        }
        std::vector<std::string> fehler;
        // Kept in a variable because the errors name the file that was read, which is the copy and
        // not datei.
        const auto kopie = frisch(datei);
        const Einstellungen gelesen = skalmo::leseEinstellungen(*kopie, &fehler);
        if (r.normal) {
            EXPECT_EQ(fehler, std::vector<std::string>{});
            EXPECT_EQ(wertVon(r.feld, gelesen), r.normal);
        } else {
            // Exactly one: switching the radio off because of a bad field must not bring further
            // complaints about the fields that went with it.
            ASSERT_EQ(fehler.size(), 1u);
            EXPECT_EQ(fehler[0].rfind(kopie->Location() + ": bad " + ort.schluessel + " '" + r.text + "'" + r.englisch, 0), 0u)
                << fehler[0];
            EXPECT_EQ(fehler[0].find('\n'), std::string::npos);
            // A radio whose own field is bad is no radio, and said so; a bad speed or address
            // leaves the model's default.
            const bool funkAus = gelesen.funk.art == Art::Aus;
            switch (r.feld) {
            case Feld::Rig: case Feld::Modell: case Feld::Geraet: EXPECT_TRUE(funkAus); break;
            case Feld::Baud: EXPECT_EQ(gelesen.funk.baud, 0); break;
            // -1 and not 0, as 0x00 is an address a radio can have.
            case Feld::Civ: EXPECT_EQ(gelesen.funk.civ, -1); break;
            case Feld::Rot: EXPECT_FALSE(gelesen.rotor.an); break;
            case Feld::Locator: EXPECT_EQ(gelesen.locator, ""); break;
            }
        }
    }
}

// Puts two faults in one file, a bad locator and a bad radio, to show that the first does not stop
// the reading and that both are reported.
TEST(Settings, StoredValuesThatFailTheChecksCountAsUnset) {
    const QTemporaryDir dir;
    const std::string datei = (dir.path() + "/skalmo.conf").toStdString();
    struct Fall {
        const char *schluessel, *wert;
    };
    // The first two spoil the address of a radio whose kind is good. The third spoils the kind
    // itself, and the host and port stored beside it must not bring the radio back.
    const Fall faelle[] = {
        {"funk/rigctld", "::1:4532"}, {"funk/rigctld", "host:0"}, {"funk/art", "morse"}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.wert);
        auto s = vcl::OpenSettingsFile(datei);
        // Writing does not check: "JO6" gets into the file as it is, and it is the reading that
        // refuses it. The raw write below then spoils the radio as well.
        skalmo::schreibeEinstellungen(*s, mit("JO6", Art::Rigctld));  // a locator no check passes
        s->Write(f.schluessel, f.wert);
        ASSERT_TRUE(s->Flush());
        std::vector<std::string> fehler;
        const auto kopie = frisch(datei);
        const Einstellungen e = skalmo::leseEinstellungen(*kopie, &fehler);
        EXPECT_EQ(e.locator, "");
        EXPECT_EQ(e.funk.art, Art::Aus);
        // Said, each in one line naming the file, the key and the value, not silently dropped.
        ASSERT_EQ(fehler.size(), 2u);
        // The order of the errors is part of the test: the locator's comes before the radio's.
        EXPECT_EQ(fehler[0].rfind(kopie->Location() + ": bad ort/locator 'JO6': a Maidenhead locator has 4, 6 or 8", 0), 0u) << fehler[0];
        EXPECT_EQ(fehler[1].rfind(kopie->Location() + ": bad " + f.schluessel + " '" + f.wert + "' (expected ", 0), 0u) << fehler[1];
    }
    // A direct radio without its device is no radio, and said so.
    {
        auto s = vcl::OpenSettingsFile(datei);
        // mit() sets the model to 3073 and leaves the device empty, so the kind is Direkt with
        // half of what it needs. The store closes with the block, before the copy is made.
        skalmo::schreibeEinstellungen(*s, mit("JO62", Art::Direkt, "", 0, 3073, ""));
    }
    std::vector<std::string> fehler;
    const auto kopie = frisch(datei);
    EXPECT_EQ(skalmo::leseEinstellungen(*kopie, &fehler).funk.art, Art::Aus);
    EXPECT_EQ(fehler, std::vector<std::string>{kopie->Location() + ": bad funk/geraet '' (expected a device path, e.g. /dev/ttyUSB0)"});
}

TEST(Settings, BadListeningValuesAreSaidAndLeaveTheDefaults) {
    const QTemporaryDir dir;
    const std::string datei = (dir.path() + "/skalmo.conf").toStdString();
    // "6OO" is written with two letters O, not zeros, so a number must be digits to its end. "50"
    // is a number but outside the pitches accepted. An empty antenna list is an error and does not
    // mean "no antennas".
    const char* faelle[][2] = {{"hoeren/band", "40m"},          {"hoeren/cw-ton", "50"},      {"hoeren/cw-ton", "6OO"},
                               {"hoeren/antennen", "20m 40m"}, {"hoeren/antennen", ""},      {"hoeren/protokoll", "ja"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f[0]) + "=" + f[1]);
        auto s = vcl::OpenSettingsFile(datei);
        // Valid defaults first, so that the one key written next is the single fault in the file.
        skalmo::schreibeEinstellungen(*s, Einstellungen{});
        s->Write(f[0], f[1]);
        ASSERT_TRUE(s->Flush());
        std::vector<std::string> fehler;
        const auto kopie = frisch(datei);
        // Compares the whole group, not just the bad key: the fault must not disturb its
        // neighbours.
        EXPECT_EQ(skalmo::leseEinstellungen(*kopie, &fehler).hoeren, skalmo::HoerEinstellungen{});
        ASSERT_EQ(fehler.size(), 1u);
        EXPECT_EQ(fehler[0].rfind(kopie->Location() + ": bad " + f[0] + " '" + f[1] + "' (expected ", 0), 0u) << fehler[0];
    }
}

// What a session manager's restart repeats: every argument the user gave, in order, but the
// session's name, which the session manager gives itself.
TEST(CommandLine, TheRestartRepeatsTheUsersArgumentsButTheSession) {
    // Mixes the program's own options, Qt's options and the session, with values that follow as
    // arguments of their own, so a value left behind or dropped with the wrong option shows in the
    // lists below.
    const skalmo::CommandLine cl = skalmo::parseCommandLine(
        {"skalmo", "--utc", "-session", "old_1", "--fullscreen", "--rig", "[::1]:4533", "--platform", "xcb", "-reverse"});
    ASSERT_EQ(cl.action, skalmo::CommandLine::Action::Run) << cl.message;
    // Nine arguments after the program name become seven: "-session" goes together with its value
    // "old_1". The program name is not in the list, and "--platform" comes back in Qt's spelling
    // with one dash.
    EXPECT_EQ(cl.restartArgs,
              (std::vector<std::string>{"--utc", "--fullscreen", "--rig", "[::1]:4533", "-platform", "xcb", "-reverse"}));
    // What Qt gets: the program name first, as in argv, then its own options. The session stays in
    // here, while --utc, --fullscreen and --rig are the program's business and are left out.
    EXPECT_EQ(cl.qtArgs, (std::vector<std::string>{"skalmo", "-session", "old_1", "-platform", "xcb", "-reverse"}));
    EXPECT_TRUE(cl.displayChosen);
    EXPECT_TRUE(cl.utc && cl.fullscreen);
}

// A settings file whose folder is a regular file: no permission to take away, so it fails for
// root too (CI runs as root).
std::string unschreibbareDatei(const QTemporaryDir& dir) {
    // Opening for writing creates the file and closing leaves it empty. The path returned goes
    // through it as if it were a folder, which neither a write nor the creation of folders can get
    // past.
    QFile keinOrdner(dir.path() + "/kein-ordner");
    // EXPECT and not ASSERT, since ASSERT returns without a value and this function has to return
    // a string.
    EXPECT_TRUE(keinOrdner.open(QIODevice::WriteOnly));
    keinOrdner.close();
    return (dir.path() + "/kein-ordner/skalmo.conf").toStdString();
}

// --rig-model names no rigctld program: the settings' one opens the radio (on Windows rarely on
// PATH); one the options did name would stand.
TEST(Settings, TheCommandLinesRadioKeepsTheStoredRigctldProgram) {
    Einstellungen gespeichert = mit("JO62qm", Art::Rigctld, "shack", 4532);
    gespeichert.funk.rigctld = "/opt/hamlib/bin/rigctld";
    const skalmo::CommandLine cl = skalmo::parseCommandLine({"skalmo", "--rig-model", "3073", "--rig-device", "/dev/ttyUSB0"});
    ASSERT_EQ(cl.action, skalmo::CommandLine::Action::Run) << cl.message;
    // Lays what the options named over the stored settings. The radio is replaced as to kind and
    // model, but the program, which the options left open, stays the stored one.
    const Einstellungen e = skalmo::mitVorrang(gespeichert, cl.vorrang());
    EXPECT_EQ(e.funk.art, Art::Direkt);
    EXPECT_EQ(e.funk.modell, 3073);
    EXPECT_EQ(e.funk.rigctld, "/opt/hamlib/bin/rigctld");
    skalmo::Vorrang mitProgramm = cl.vorrang();
    // funk is filled here because the options named a radio; without one there would be nothing to
    // point to.
    mitProgramm.funk->rigctld = "/usr/local/bin/rigctld";
    EXPECT_EQ(skalmo::mitVorrang(gespeichert, mitProgramm).funk.rigctld, "/usr/local/bin/rigctld");
}

// Success must mean that the values are in the file, not just in the memory of QSettings. The
// settings window depends on this answer to decide whether it may close.
TEST(Settings, AWriteThatNeverReachesTheFileFails) {
    const QTemporaryDir dir;
    const std::string datei = unschreibbareDatei(dir);
    const auto s = vcl::OpenSettingsFile(datei);
    EXPECT_FALSE(skalmo::schreibeEinstellungen(*s, mit("JO62qm", Art::Aus)));
    // The store still knows its path after the failure, and the window needs it to tell the user
    // where the write failed.
    EXPECT_EQ(s->Location(), datei);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(datei)));
    // There is nothing to copy, so this reads a missing file. It would find the locator if the
    // write had reached the disk in some way.
    EXPECT_EQ(skalmo::leseEinstellungen(*frisch(datei)).locator, "");
}

// setPath holds for the whole process and for QSettings objects made after it, so it has to come
// before the first OpenUserSettings() here.
TEST(Settings, TheUsersFileLivesInTheConfigurationFolder) {
    const QTemporaryDir dir;
    // The user's configuration folder ($XDG_CONFIG_HOME), as QSettings lets a test move it.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    ASSERT_TRUE(skalmo::schreibeEinstellungen(*vcl::OpenUserSettings(), mit("JO62qm", Art::Aus)));
    // This is what proves the write. The read below uses the same file name again and could be
    // answered from what QSettings holds in memory.
    EXPECT_TRUE(QFile::exists(dir.path() + "/skalmo/skalmo.conf"));
    EXPECT_EQ(skalmo::leseEinstellungen(*vcl::OpenUserSettings()).locator, "JO62qm");
}

// Types the text into the window's focused widget, as keys.
void tippe(QWindow* w, const char* text) {
    // Sends the text byte by byte, so it must be plain ASCII. A character of several bytes would
    // arrive as several wrong keys.
    for (const char* c = text; *c; ++c) QTest::keyClick(w, *c);
}

// Runs f once the settings window is on screen (its modal loop runs inside the key press).
void wennOffen(QTimer& timer, std::function<void()> f) {
    // A test may use the same timer for a second window. Without this the first function would
    // still be connected and run again in the second one.
    QObject::disconnect(&timer, nullptr, nullptr, nullptr);
    // f is copied, since it runs after this function has returned. The timer is held by reference,
    // so the caller must keep it alive until the window has closed. What f itself captures by
    // reference must live that long too.
    QObject::connect(&timer, &QTimer::timeout, [&timer, f] {
        // The form pointer is null before the window exists, and the window may exist before it is
        // shown. In both cases the timer tries again 10 ms later.
        if (!EinstellungsWindow::FormEinstellungen || !EinstellungsWindow::FormEinstellungen->Visible()) return;
        // Stopped before f runs: f may wait and so process events, and a timer still running would
        // start f a second time inside itself.
        timer.stop();
        f();
    });
    timer.start(10);
}

TEST(SettingsWindow, ChecksTable) {
    struct Fall {
        const char *locator;
        int funk;
        const char *host, *modell, *geraet;
        bool gut;
    };
    const Fall faelle[] = {
        {"", 0, "", "", "", true},
        {"JO62qm", 0, "nonsense", "x", "", true},  // fields of another kind of radio do not count
        {"JO6", 0, "", "", "", false},
        {"JO62", 1, "localhost:4532", "", "", true},
        {"JO62", 1, "localhost:", "", "", false},
        {"", 2, "", "3073", "/dev/ttyUSB0", true},
        {"", 2, "", "0", "/dev/ttyUSB0", false},
        {"", 2, "", "3073", "", false},
        {"", 2, "", "3073", "ttyUSB0", false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(::testing::Message() << f.locator << " " << f.funk << " " << f.host << " " << f.modell);
        // Starts with a locator no case uses, so both outcomes can be told apart: an accepted
        // empty field clears it to "", a refused form leaves "FN30".
        Einstellungen e = mit("FN30", Art::Aus);
        const std::string fehler = EinstellungsWindow::pruefe(f.locator, f.funk, f.host, f.modell, f.geraet, e);
        EXPECT_EQ(fehler.empty(), f.gut) << fehler;
        EXPECT_EQ(e.locator, f.gut ? f.locator : "FN30") << "nothing taken from a refused form";
    }
}

// Runs the real windows from the keyboard. A bad locator must leave the window open with its
// message, the corrected one must reach the running clock and the file, and a second visit ended
// by Escape must change nothing.
TEST(SettingsWindow, KeyboardOnlyBadValueInlineThenKept) {
    const QTemporaryDir dir;
    const std::string datei = (dir.path() + "/skalmo.conf").toStdString();
    // Shared by the whole process and read when the windows start. It is therefore set before
    // startWindows and emptied at the end, so that the next test does not inherit this store.
    SkalmoWindow::StartVorgaben = {};
    // Captures the path by value because the function is kept in a global. It opens a store anew
    // each time it is called.
    SkalmoWindow::StartVorgaben.speicher = [datei] { return vcl::OpenSettingsFile(datei); };
    startWindows(at(12, 1, 5));
    bool done = false;
    SkalmoWindow::FormSkalmo->FormIdle(nullptr, done);

    // Filled inside the modal loop and checked after it, since the message and the window's state
    // are gone or changed once it has closed.
    std::string fehlerText;
    bool nachFehlerOffen = false;
    QTimer offen;
    wennOffen(offen, [&] {
        auto* f = EinstellungsWindow::FormEinstellungen;
        QWindow* w = vcl::qtWindow(*f)->windowHandle();
        // Leaving here does not close the window. The watchdog then ends the modal loop, which
        // would otherwise hold the test forever.
        if (!QTest::qWaitForWindowActive(w)) return;  // the watchdog reports it
        // Focus starts in the locator field: type, then Return for OK.
        tippe(w, "JO6");
        QTest::keyClick(w, Qt::Key_Return);
        fehlerText = f->Fehler->Caption();
        // mrNone means that no result has been set, so the modal loop goes on. Visibility alone
        // could be true for a window that is about to close.
        nachFehlerOffen = f->Visible() && f->ModalResult() == vcl::mrNone;
        // Corrects the text as a user would: "JO6" less one character is "JO", and "62qm" makes it
        // "JO62qm".
        QTest::keyClick(w, Qt::Key_Backspace);
        tippe(w, "62qm");
        QTest::keyClick(w, Qt::Key_Return);
    });
    QTimer wachhund;
    wachhund.setSingleShot(true);
    // Reports the failure and then cancels the dialog, which lets the key press that opened it
    // return.
    QObject::connect(&wachhund, &QTimer::timeout, [] {
        ADD_FAILURE() << "the settings window stayed open";
        EinstellungsWindow::FormEinstellungen->setModalResult(vcl::mrCancel);
    });
    // Has to start before Ctrl+E: that call does not come back until the window has closed, so
    // nothing after it could set a limit.
    wachhund.start(20'000);
    QWindow* uhr = vcl::qtWindow(*SkalmoWindow::FormSkalmo)->windowHandle();
    ASSERT_TRUE(QTest::qWaitForWindowActive(uhr));
    QTest::keyClick(uhr, Qt::Key_E, Qt::ControlModifier);
    // Stopped at once, as firing later it would report a failure and reach for a window that is no
    // longer open.
    wachhund.stop();

    EXPECT_EQ(fehlerText, "Ein Locator hat 4, 6 oder 8 Zeichen, z. B. JO62, JO62qm oder JO62qm15.");
    EXPECT_TRUE(nachFehlerOffen);
    EXPECT_EQ(SkalmoWindow::FormSkalmo->einstellungen().locator, "JO62qm");
    EXPECT_EQ(skalmo::leseEinstellungen(*frisch(datei)).locator, "JO62qm");
    // Bearings now reach the screen reader.
    EXPECT_NE(SkalmoWindow::FormSkalmo->accessibleDescription().find("15 m: ZL6B New Zealand (53°, 18167 km)"),
              std::string::npos);

    // Escape leaves the window and keeps nothing.
    wennOffen(offen, [] {
        QWindow* w = vcl::qtWindow(*EinstellungsWindow::FormEinstellungen)->windowHandle();
        if (!QTest::qWaitForWindowActive(w)) return;
        // Changes the field first, so that Escape has something to throw away. If it were kept,
        // the locator read below would differ.
        tippe(w, "x");
        QTest::keyClick(w, Qt::Key_Escape);
    });
    wachhund.start(20'000);
    uhr->requestActivate();  // the offscreen platform gives it back to no window by itself
    ASSERT_TRUE(QTest::qWaitForWindowActive(uhr));
    QTest::keyClick(uhr, Qt::Key_E, Qt::ControlModifier);
    wachhund.stop();
    EXPECT_EQ(skalmo::leseEinstellungen(*frisch(datei)).locator, "JO62qm");
    closeWindows();
    SkalmoWindow::StartVorgaben = {};
}

// Opens the settings window with Ctrl+E, runs f in it, and makes sure it closes.
void imFenster(const std::function<void(EinstellungsWindow::TFormEinstellungen&, QWindow*)>& f) {
    QTimer offen;
    // Capturing by reference is enough, because the key press below returns after the window has
    // closed and the locals live until then.
    wennOffen(offen, [&] {
        auto* form = EinstellungsWindow::FormEinstellungen;
        QWindow* w = vcl::qtWindow(*form)->windowHandle();
        if (!QTest::qWaitForWindowActive(w)) return;  // the watchdog reports it
        f(*form, w);
    });
    QTimer wachhund;
    wachhund.setSingleShot(true);
    QObject::connect(&wachhund, &QTimer::timeout, [] {
        ADD_FAILURE() << "the settings window stayed open";
        EinstellungsWindow::FormEinstellungen->setModalResult(vcl::mrCancel);
    });
    wachhund.start(20'000);
    QWindow* uhr = vcl::qtWindow(*SkalmoWindow::FormSkalmo)->windowHandle();
    uhr->requestActivate();
    // A failure here returns from this helper, not from the test that called it. The caller's
    // variables then keep their first values, and its own checks must fail on those.
    ASSERT_TRUE(QTest::qWaitForWindowActive(uhr));
    QTest::keyClick(uhr, Qt::Key_E, Qt::ControlModifier);
    wachhund.stop();
}

TEST(SettingsWindow, AStoreThatCannotWriteKeepsTheWindowOpenAndSaysWhere) {
    const QTemporaryDir dir;
    const std::string datei = unschreibbareDatei(dir);
    SkalmoWindow::StartVorgaben = {};
    SkalmoWindow::StartVorgaben.speicher = [datei] { return vcl::OpenSettingsFile(datei); };
    startWindows(at(12, 1, 5));

    std::string meldung;
    bool offen = false;
    imFenster([&](EinstellungsWindow::TFormEinstellungen& f, QWindow* w) {
        tippe(w, "JO62qm");
        QTest::keyClick(w, Qt::Key_Return);
        meldung = f.Fehler->Caption();
        offen = f.Visible() && f.ModalResult() == vcl::mrNone;
        // The failed write leaves the window open, so it has to be closed by hand. Escape does
        // that without another try at saving.
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_TRUE(offen);
    EXPECT_EQ(meldung, "Die Einstellungen konnten nicht gespeichert werden in " + datei + ".");
    // The running clock must not take over a locator the file refused, or it would differ from
    // what the next start reads.
    EXPECT_EQ(SkalmoWindow::FormSkalmo->einstellungen().locator, "") << "nothing holds that was not kept";
    closeWindows();
    SkalmoWindow::StartVorgaben = {};
}

TEST(SettingsWindow, ListeningIsSetByKeyboardAndKept) {
    const QTemporaryDir dir;
    const std::string datei = (dir.path() + "/skalmo.conf").toStdString();
    // A device set before that the sound system does not have now (here: no sound server).
    skalmo::Einstellungen vorher;
    // A device is kept by name, so it can be stored without the sound system knowing it.
    vorher.hoeren.geraet = "radio_in";
    ASSERT_TRUE(skalmo::schreibeEinstellungen(*vcl::OpenSettingsFile(datei), vorher));
    ::setenv("PULSE_SERVER", (dir.path() + "/kein-server").toStdString().c_str(), 1);
    SkalmoWindow::StartVorgaben = {};
    SkalmoWindow::StartVorgaben.speicher = [datei] { return vcl::OpenSettingsFile(datei); };
    startWindows(at(12, 1, 5));
    // Starts with the value that fails, so the check below cannot pass if the window function
    // never ran.
    bool angehakt = true;
    std::string gezeigt;
    imFenster([&](EinstellungsWindow::TFormEinstellungen& f, QWindow* w) {
        gezeigt = vcl::qtComboBox(*f.Ton)->currentText().toStdString();
        // Alt+U moves the focus to the band list. Two steps down from the first row, index 0, lead
        // to index 2, the value expected in the stored band.
        QTest::keyClick(w, Qt::Key_U, Qt::AltModifier);  // the band without a radio: 15 m
        QTest::keyClick(w, Qt::Key_Down);
        QTest::keyClick(w, Qt::Key_Down);
        QTest::keyClick(w, Qt::Key_O, Qt::AltModifier);  // the CW pitch
        tippe(w, "700");
        f.Antennen[4]->setChecked(false);  // no antenna for 10 m
        QTest::keyClick(w, Qt::Key_K, Qt::AltModifier);  // its letter ticks the log off
        // Qt shows the press before it clicks (animateClick).
        for (int i = 0; i < 100 && f.Protokoll->Checked(); ++i) QTest::qWait(10);
        // Read after a wait of at most 100 times 10 ms, one second. Read right after the key
        // press, the box would still be ticked.
        angehakt = f.Protokoll->Checked();
        QTest::keyClick(w, Qt::Key_Return);
    });
    EXPECT_EQ(gezeigt, "radio_in") << "a device set stays a choice while it is missing";
    EXPECT_FALSE(angehakt);
    // Device, band index 2, pitch 700, then the antennas: clearing Antennen[4] clears bit 4 and
    // leaves bits 0 to 3, which is 0b01111. The last false is the log that was ticked off.
    skalmo::HoerEinstellungen erwartet{"radio_in", 2, 700, 0b01111, false, false};
    EXPECT_EQ(SkalmoWindow::FormSkalmo->einstellungen().hoeren, erwartet);
    EXPECT_EQ(skalmo::leseEinstellungen(*frisch(datei)).hoeren, erwartet);
    // The clock listens to what was set; without a sound server it says so.
    EXPECT_NE(SkalmoWindow::FormSkalmo->lauschen(), nullptr);

    // "keines", the first row: no listening.
    imFenster([&](EinstellungsWindow::TFormEinstellungen&, QWindow* w) {
        // Alt+T moves the focus to the device list. Without a sound server it holds "keines" and
        // the missing "radio_in", so one step up reaches "keines".
        QTest::keyClick(w, Qt::Key_T, Qt::AltModifier);
        QTest::keyClick(w, Qt::Key_Up);
        QTest::keyClick(w, Qt::Key_Return);
    });
    // Just the device is cleared. Band, pitch, antennas and log stay as set, so they are there
    // again when a device is chosen later.
    erwartet.geraet.clear();
    EXPECT_EQ(skalmo::leseEinstellungen(*frisch(datei)).hoeren, erwartet);
    EXPECT_EQ(SkalmoWindow::FormSkalmo->lauschen(), nullptr);
    closeWindows();
    ::unsetenv("PULSE_SERVER");
    SkalmoWindow::StartVorgaben = {};
}

// The device list is the sound server's, by description; the choice is kept by its name.
TEST(SettingsWindow, TheSoundDevicesAreAListToChooseFrom) {
    // Declared first, so it is destroyed last and the server outlives the windows that talk to it.
    PulseServer server;
    ASSERT_TRUE(server.laeuft()) << "pulseaudio (Debian pulseaudio) is needed";
    const QTemporaryDir dir;
    const std::string datei = (dir.path() + "/skalmo.conf").toStdString();
    SkalmoWindow::StartVorgaben = {};
    SkalmoWindow::StartVorgaben.speicher = [datei] { return vcl::OpenSettingsFile(datei); };
    startWindows(at(12, 1, 5));
    std::vector<std::string> zeilen;
    imFenster([&](EinstellungsWindow::TFormEinstellungen& f, QWindow* w) {
        // The wait below lasts at most 1000 times 10 ms, ten seconds, and so ends before the
        // 20-second watchdog. It looks for three rows: "keines", the source and the monitor.
        QComboBox* ton = vcl::qtComboBox(*f.Ton);
        // The list comes from another thread, as a message to the window.
        for (int i = 0; i < 1000 && ton->count() < 3; ++i) QTest::qWait(10);
        for (int i = 0; i < ton->count(); ++i) zeilen.push_back(ton->itemText(i).toStdString());
        QTest::keyClick(w, Qt::Key_T, Qt::AltModifier);
        // Goes down until the wanted text is shown, with at most one key per row. A missing device
        // thus ends the loop and fails the check on the stored name, instead of looping on.
        for (int i = 0; i < ton->count() && ton->currentText() != PulseServer::kQuelleText; ++i) QTest::keyClick(w, Qt::Key_Down);
        QTest::keyClick(w, Qt::Key_Return);
    });
    ASSERT_GE(zeilen.size(), 3u);
    EXPECT_EQ(zeilen[0], "keines");
    EXPECT_NE(std::find(zeilen.begin(), zeilen.end(), PulseServer::kQuelleText), zeilen.end());
    EXPECT_NE(std::find(zeilen.begin(), zeilen.end(), PulseServer::kMonitorText), zeilen.end());
    // The user chose by description, kQuelleText, but the file must hold the name, kQuelle.
    EXPECT_EQ(skalmo::leseEinstellungen(*frisch(datei)).hoeren.geraet, PulseServer::kQuelle);
    EXPECT_NE(SkalmoWindow::FormSkalmo->lauschen(), nullptr);
    closeWindows();
    SkalmoWindow::StartVorgaben = {};
}

// Three values meet here: the stored ones, those of the options, and what is typed. The window
// shows and saves the stored ones, while the running clock goes on with the options laid over
// them.
TEST(SettingsWindow, OptionsHoldForThisRunAndTheWindowKeepsTheStoredValues) {
    const QTemporaryDir dir;
    const std::string datei = (dir.path() + "/skalmo.conf").toStdString();
    Einstellungen gespeichert = mit("JO62qm", Art::Rigctld, "shack", 4532);
    ASSERT_TRUE(skalmo::schreibeEinstellungen(*vcl::OpenSettingsFile(datei), gespeichert));
    const skalmo::CommandLine cl =
        skalmo::parseCommandLine({"skalmo", "--locator", "fn30", "--rig", "localhost:4999", "--rot", "rotor"});
    ASSERT_EQ(cl.action, skalmo::CommandLine::Action::Run) << cl.message;
    SkalmoWindow::StartVorgaben = {};
    SkalmoWindow::StartVorgaben.speicher = [datei] { return vcl::OpenSettingsFile(datei); };
    // Handed over before the windows start, as main settings for this run and apart from the
    // store. That separation is what lets the window leave them out when it saves.
    SkalmoWindow::StartVorgaben.locator = cl.locator;
    SkalmoWindow::StartVorgaben.funk = cl.funk;
    SkalmoWindow::StartVorgaben.rotor = cl.rotor;
    startWindows(at(12, 1, 5));
    EXPECT_EQ(SkalmoWindow::FormSkalmo->einstellungen().locator, "FN30");

    std::string locatorFeld, hostFeld, vorrang;
    imFenster([&](EinstellungsWindow::TFormEinstellungen& f, QWindow* w) {
        locatorFeld = f.Locator->Text();
        hostFeld = f.Host->Text();
        vorrang = f.Vorrang->Caption();
        // End drops the selection and puts the cursor behind the text. Without it the first
        // Backspace would delete the whole field; with it, two of them turn "JO62qm" into "JO62".
        QTest::keyClick(w, Qt::Key_End);  // the field's text starts selected
        QTest::keyClick(w, Qt::Key_Backspace);
        QTest::keyClick(w, Qt::Key_Backspace);
        QTest::keyClick(w, Qt::Key_Return);
    });
    EXPECT_EQ(locatorFeld, "JO62qm");
    EXPECT_EQ(hostFeld, "shack:4532");
    // The values appear in their usual form, not as typed: "fn30" has become FN30, and "rotor" has
    // got the default port 4533.
    EXPECT_EQ(vorrang, "Für diesen Lauf gilt --locator FN30 --rig localhost:4999 --rot rotor:4533.");
    // OK kept what the window showed, and nothing of the command line's...
    gespeichert.locator = "JO62";
    // Compares every field, so a radio address or rotor from the options that slipped into the
    // file would show, not just a wrong locator.
    EXPECT_EQ(skalmo::leseEinstellungen(*frisch(datei)), gespeichert);
    // ...which still holds for this run.
    const Einstellungen& jetzt = SkalmoWindow::FormSkalmo->einstellungen();
    // The locator just saved is JO62, yet the clock still uses the option's. The new value takes
    // effect in a run without --locator.
    EXPECT_EQ(jetzt.locator, "FN30");
    EXPECT_EQ(radio::hostPortText(jetzt.funk.host, jetzt.funk.port), "localhost:4999");
    EXPECT_TRUE(jetzt.rotor.an);
    closeWindows();
    SkalmoWindow::StartVorgaben = {};
}

}  // namespace
