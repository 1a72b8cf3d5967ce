<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>TFormSkalmo</name>
    <message>
        <source>&amp;schließen</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>s&amp;ynchronisieren</source>
        <translation>S&amp;ynchronise</translation>
    </message>
    <message>
        <source>&amp;einstellungen</source>
        <translation>&amp;Settings</translation>
    </message>
    <message>
        <source>Skalmo – Systemuhr nicht synchronisiert</source>
        <translation>Skalmo – system clock not synchronised</translation>
    </message>
    <message>
        <source>Funkgerät nicht erreichbar</source>
        <translation>radio not reachable</translation>
    </message>
    <message>
        <source>Funkgerät wird verbunden</source>
        <translation>connecting to the radio</translation>
    </message>
    <message>
        <source>Rotor nicht erreichbar</source>
        <translation>rotator not reachable</translation>
    </message>
    <message>
        <source>Einstellungen fehlerhaft</source>
        <translation>bad settings</translation>
    </message>
    <message>
        <source>folgt %1</source>
        <translation>following %1</translation>
    </message>
    <message>
        <source>Rundgang</source>
        <translation>survey</translation>
    </message>
    <message>
        <source>Rundgang beenden</source>
        <translation>End the survey</translation>
    </message>
    <message>
        <source>Rundgang durch die Bänder</source>
        <translation>Survey the bands</translation>
    </message>
    <message>
        <source>kein Ton</source>
        <translation>no sound</translation>
    </message>
    <message>
        <source>Ton stumm</source>
        <translation>audio silent</translation>
    </message>
    <message>
        <source>hört %1</source>
        <translation>listening %1</translation>
    </message>
    <message>
        <source>Mitschnitt: Schreibfehler</source>
        <translation>recording: write error</translation>
    </message>
    <message>
        <source>kurzer Weg</source>
        <translation>short path</translation>
    </message>
    <message>
        <source>langer Weg</source>
        <translation>long path</translation>
    </message>
    <message>
        <source>jetzt</source>
        <translation>now</translation>
    </message>
    <message>
        <source>in %1</source>
        <translation>in %1</translation>
    </message>
    <message>
        <source>&amp;gehört</source>
        <translation>&amp;Heard</translation>
    </message>
    <message>
        <source>gehört:</source>
        <translation>heard:</translation>
    </message>
    <message>
        <source>%1 %2 dB vor %3</source>
        <translation>%1 %2 dB %3 ago</translation>
    </message>
    <message>
        <source>Protokoll nicht schreibbar</source>
        <translation>log not writable</translation>
    </message>
    <message>
        <source>Protokoll nicht schreibbar: %1</source>
        <translation>log not writable: %1</translation>
    </message>
    <message>
        <source>Protokoll: %1</source>
        <translation>log: %1</translation>
    </message>
    <message>
        <source>Protokoll aus</source>
        <translation>log off</translation>
    </message>
    <message>
        <source>keine Berechtigung</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>Datenträger voll</source>
        <translation>disk full</translation>
    </message>
    <message>
        <source>nur lesbar</source>
        <translation>read-only</translation>
    </message>
    <message>
        <source>eine Datei steht im Weg</source>
        <translation>a file is in the way</translation>
    </message>
    <message>
        <source>nicht vorhanden</source>
        <translation>does not exist</translation>
    </message>
    <message>
        <source>Fehler %1</source>
        <translation>error %1</translation>
    </message>
    <message>
        <source>unbekannter Fehler</source>
        <translation>unknown error</translation>
    </message>
    <message>
        <source>kein Ordner für das Protokoll</source>
        <translation>no folder for the log</translation>
    </message>
    <message>
        <source>%1 lässt sich nicht anlegen (%2)</source>
        <translation>cannot create %1 (%2)</translation>
    </message>
    <message>
        <source>%1 lässt sich nicht öffnen (%2)</source>
        <translation>cannot open %1 (%2)</translation>
    </message>
    <message>
        <source>%1 lässt sich nicht schreiben (%2)</source>
        <translation>cannot write %1 (%2)</translation>
    </message>
    <message>
        <source>zu wenig Speicher</source>
        <translation>out of memory</translation>
    </message>
</context>
<context>
    <name>TFormGehoert</name>
    <message>
        <source>gehört</source>
        <translation>Heard</translation>
    </message>
    <message>
        <source>nicht gehört</source>
        <translation>not heard</translation>
    </message>
    <message>
        <source>&amp;schließen</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>S/N %1, letzte %2 h (UTC)</source>
        <translation>S/N %1, last %2 h (UTC)</translation>
    </message>
</context>
<context>
    <name>TFormSync</name>
    <message>
        <source>Die Baken sagen: die Uhr geht %1 ms vor (± %2 ms, %3 Baken)</source>
        <translation>The beacons say: the clock is %1 ms ahead (± %2 ms, %3 beacons)</translation>
    </message>
    <message>
        <source>Die Baken sagen: die Uhr geht %1 ms nach (± %2 ms, %3 Baken)</source>
        <translation>The beacons say: the clock is %1 ms behind (± %2 ms, %3 beacons)</translation>
    </message>
    <message>
        <source>Die Baken sagen: die Uhr geht richtig (± %2 ms, %3 Baken)</source>
        <translation>The beacons say: the clock is right (± %2 ms, %3 beacons)</translation>
    </message>
    <message>
        <source>Die Baken sagen: die Uhr geht %1 ms vor (± %2 ms, %3 Baken; ohne Standort, die Laufzeit nicht abgezogen)</source>
        <translation>The beacons say: the clock is %1 ms ahead (± %2 ms, %3 beacons; no locator, the path delay not taken off)</translation>
    </message>
    <message>
        <source>Die Baken sagen: die Uhr geht %1 ms nach (± %2 ms, %3 Baken; ohne Standort, die Laufzeit nicht abgezogen)</source>
        <translation>The beacons say: the clock is %1 ms behind (± %2 ms, %3 beacons; no locator, the path delay not taken off)</translation>
    </message>
    <message>
        <source>Die Baken sagen: die Uhr geht richtig (± %2 ms, %3 Baken; ohne Standort, die Laufzeit nicht abgezogen)</source>
        <translation>The beacons say: the clock is right (± %2 ms, %3 beacons; no locator, the path delay not taken off)</translation>
    </message>
    <message>
        <source>Die Baken sagen: die Uhr geht mindestens %1 ms vor (%3 Baken)</source>
        <translation>The beacons say: the clock is at least %1 ms ahead (%3 beacons)</translation>
    </message>
    <message>
        <source>Die Baken sagen: die Uhr geht mindestens %1 ms nach (%3 Baken)</source>
        <translation>The beacons say: the clock is at least %1 ms behind (%3 beacons)</translation>
    </message>
    <message>
        <source>Die Baken sagen: die Uhr geht etwa %1 s vor (%3 Baken)</source>
        <translation>The beacons say: the clock is about %1 s ahead (%3 beacons)</translation>
    </message>
    <message>
        <source>Die Baken sagen: die Uhr geht etwa %1 s nach (%3 Baken)</source>
        <translation>The beacons say: the clock is about %1 s behind (%3 beacons)</translation>
    </message>
    <message>
        <source>synchronisieren</source>
        <translation>Synchronise</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Kopieren</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Synchronisieren der Computeruhr</source>
        <translation>Keeping the computer clock exact</translation>
    </message>
    <message>
        <source>Das Skalmo-Programm läuft nur dann korrekt, wenn die Systemzeit des</source>
        <translation>Skalmo is only right when the computer's system time runs in step</translation>
    </message>
    <message>
        <source>Computers auf die Sekunde genau synchron mit der aktuellen Zeit läuft</source>
        <translation>with the current time, to the second.</translation>
    </message>
    <message>
        <source>Beim Microsoft Windows XP Betriebssystem kann man das System selbst zur</source>
        <translation>Today's systems set their clock from internet time servers by</translation>
    </message>
    <message>
        <source>Synchronisation verwenden. Dies geht in folgenden Schritten:</source>
        <translation>themselves. Check that yours does:</translation>
    </message>
    <message>
        <source>*  Verbindung zum Internet herstellen (falls noch nicht bestehend)</source>
        <translation>*  Linux (Debian, Ubuntu, Raspberry Pi OS): open a terminal</translation>
    </message>
    <message>
        <source>*  Im Startmenü &quot;Systemsteuerung&quot; anklicken</source>
        <translation>*  &quot;timedatectl&quot; must show &quot;System clock synchronized: yes&quot;</translation>
    </message>
    <message>
        <source>*  Im Fenster &quot;Systemsteuerung&quot; die Kategorie &quot;Datums-, Zeit-, Sprach- und</source>
        <translation>*  With systemd-timesyncd, &quot;sudo timedatectl set-ntp true&quot; switches</translation>
    </message>
    <message>
        <source>   Regionaleinstellungen&quot; anklicken</source>
        <translation>   it on (&quot;sudo apt install systemd-timesyncd&quot; if it is missing)</translation>
    </message>
    <message>
        <source>*  Im Fenster &quot;Datums-, Zeit-, ...&quot; das Systemsteuerungssymbol</source>
        <translation>*  With chrony, &quot;chronyc tracking&quot; shows the offset; &quot;Leap status:</translation>
    </message>
    <message>
        <source>   &quot;Datum und Uhrzeit&quot; anklicken</source>
        <translation>   Normal&quot; means synchronised</translation>
    </message>
    <message>
        <source>*  Im Fenster &quot;Eigenschaften von Datum und Uhrzeit&quot; die Registerkarte</source>
        <translation>*  Windows 10/11: Settings → Time &amp; language → Date &amp; time</translation>
    </message>
    <message>
        <source>   &quot;Internetzeit&quot; anklicken</source>
        <translation>   (or right-click the clock in the taskbar: &quot;Adjust date and time&quot;)</translation>
    </message>
    <message>
        <source>*  Das Kästchen &quot;Automatisch mit einem Internetzeitserver synchronisieren&quot;</source>
        <translation>*  Switch on &quot;Set time automatically&quot;, then click &quot;Sync now&quot;</translation>
    </message>
    <message>
        <source>   anklicken (falls noch nicht aktiviert) und dann die Schaltfläche</source>
        <translation>   (Windows 11: under &quot;Additional settings&quot;; Windows 10: under</translation>
    </message>
    <message>
        <source>   &quot;jetzt aktualisieren&quot; anklicken</source>
        <translation>   &quot;Synchronise your clock&quot;)</translation>
    </message>
    <message>
        <source>*  Internet wieder verlassen (falls gewünscht)</source>
        <translation>*  The line below shows what the kernel says about the clock</translation>
    </message>
    <message>
        <source>Mehr Information hierzu:</source>
        <translation>More information:</translation>
    </message>
    <message>
        <source>   Im Startmenü &quot;Hilfe und Support&quot; anklicken und das Suchwort &quot;ntp&quot;</source>
        <translation>   Linux: &quot;man timedatectl&quot;, &quot;man chronyc&quot;; Windows: search for</translation>
    </message>
    <message>
        <source>   eintippen</source>
        <translation>   &quot;time&quot; in Settings</translation>
    </message>
    <message>
        <source>Zeitsynchronisationsprogramme:</source>
        <translation>Time synchronisation programs:</translation>
    </message>
    <message>
        <source>   Es gibt eine große Anzahl von Programmen zur Zeitsynchronisation</source>
        <translation>   chrony, systemd-timesyncd and ntpsec on Linux; the Windows Time</translation>
    </message>
    <message>
        <source>   Kontaktadressen finden sich in großer Zahl über die Homepage der</source>
        <translation>   service on Windows. Germany's legal time comes from the</translation>
    </message>
    <message>
        <source>   Physikalisch Technischen Bundesanstalt (PTB)                    </source>
        <translation>   Physikalisch-Technische Bundesanstalt (PTB)</translation>
    </message>
    <message>
        <source>   https://www.ptb.de:</source>
        <translation>   https://www.ptb.de:</translation>
    </message>
    <message>
        <source>   PTB&gt;Struktur&gt;Abteilung Q&gt;Fachbereich Q.4&gt;Arbeitsgruppe Q.42</source>
        <translation>   PTB&gt;Organisation&gt;Division Q&gt;Department Q.4&gt;Working Group Q.42</translation>
    </message>
    <message>
        <source>Unter Linux: timedatectl set-ntp true (oder chrony / ntpd)</source>
        <translation>Linux: &quot;timedatectl timesync-status&quot; names the time server in use</translation>
    </message>
    <message>
        <source>Unter Windows: Einstellungen → Zeit und Sprache → Jetzt synchronisieren</source>
        <translation>Windows: Settings → Time &amp; language → Sync now</translation>
    </message>
    <message>
        <source>Systemuhr: synchronisiert, geschätzter Fehler &lt; 1 ms</source>
        <translation>System clock: synchronised, estimated error &lt; 1 ms</translation>
    </message>
    <message>
        <source>Systemuhr: synchronisiert, geschätzter Fehler ± %1 ms</source>
        <translation>System clock: synchronised, estimated error ± %1 ms</translation>
    </message>
    <message>
        <source>Systemuhr: NICHT synchronisiert – Baken können um Sekunden falsch angezeigt werden</source>
        <translation>System clock: NOT synchronised – beacons may be shown seconds off</translation>
    </message>
    <message>
        <source>Systemuhr: Zustand unbekannt</source>
        <translation>System clock: state unknown</translation>
    </message>
</context>
<context>
    <name>TFormEinstellungen</name>
    <message>
        <source>einstellungen</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>&amp;Locator:</source>
        <translation>&amp;Locator:</translation>
    </message>
    <message>
        <source>&amp;Funkgerät:</source>
        <translation>&amp;Radio:</translation>
    </message>
    <message>
        <source>&amp;Host:Port:</source>
        <translation>&amp;Host:port:</translation>
    </message>
    <message>
        <source>&amp;Modell:</source>
        <translation>&amp;Model:</translation>
    </message>
    <message>
        <source>&amp;Gerät:</source>
        <translation>&amp;Device:</translation>
    </message>
    <message>
        <source>aus</source>
        <translation>off</translation>
    </message>
    <message>
        <source>rigctld (Netz, Host:Port)</source>
        <translation>rigctld (network, host:port)</translation>
    </message>
    <message>
        <source>direkt (Hamlib-Modell und Gerät)</source>
        <translation>direct (Hamlib model and device)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Ein Locator hat 4, 6 oder 8 Zeichen, z. B. JO62, JO62qm oder JO62qm15.</source>
        <translation>A locator has 4, 6 or 8 characters, e.g. JO62, JO62qm or JO62qm15.</translation>
    </message>
    <message>
        <source>rigctld wird als Host:Port angegeben, z. B. localhost:4532.</source>
        <translation>rigctld is given as host:port, e.g. localhost:4532.</translation>
    </message>
    <message>
        <source>Das Modell ist Hamlibs Nummer des Funkgeräts (rigctl -l), z. B. 1035.</source>
        <translation>The model is Hamlib's number for the radio (rigctl -l), e.g. 1035.</translation>
    </message>
    <message>
        <source>Das Gerät ist ein Pfad wie /dev/ttyUSB0.</source>
        <translation>The device is a path such as /dev/ttyUSB0.</translation>
    </message>
    <message>
        <source>Ge&amp;schwindigkeit (Baud):</source>
        <translation>&amp;Speed (baud):</translation>
    </message>
    <message>
        <source>&amp;CI-V-Adresse:</source>
        <translation>&amp;CI-V address:</translation>
    </message>
    <message>
        <source>rigctld-&amp;Programm:</source>
        <translation>rigctld &amp;program:</translation>
    </message>
    <message>
        <source>&amp;Rotor (rotctld Host:Port):</source>
        <translation>Ro&amp;tator (rotctld):</translation>
    </message>
    <message>
        <source>&amp;Entfernungen in:</source>
        <translation>Distances &amp;in:</translation>
    </message>
    <message>
        <source>automatisch (nach Gebietsschema)</source>
        <translation>automatic (by the locale)</translation>
    </message>
    <message>
        <source>Kilometer</source>
        <translation>kilometres</translation>
    </message>
    <message>
        <source>Meilen</source>
        <translation>miles</translation>
    </message>
    <message>
        <source>Für diesen Lauf gilt %1.</source>
        <translation>This run uses %1 instead.</translation>
    </message>
    <message>
        <source>Die Einstellungen konnten nicht gespeichert werden in %1.</source>
        <translation>The settings could not be stored in %1.</translation>
    </message>
    <message>
        <source>Zeichen %1 des Locators („%2“) muss eines von %3 sein, z. B. JO62qm15.</source>
        <translation>Character %1 of the locator (‘%2’) must be one of %3, e.g. JO62qm15.</translation>
    </message>
    <message>
        <source>rotctld wird als Host:Port angegeben, z. B. localhost:4533; leer: kein Rotor.</source>
        <translation>rotctld is given as host:port, e.g. localhost:4533; empty: no rotator.</translation>
    </message>
    <message>
        <source>Das Gerät ist eine serielle Schnittstelle wie COM3.</source>
        <translation>The device is a serial port such as COM3.</translation>
    </message>
    <message>
        <source>Die Geschwindigkeit ist eine übliche Baudrate wie 4800, 9600, 19200, 38400 oder 115200; leer: die des Modells.</source>
        <translation>The speed is a usual baud rate such as 4800, 9600, 19200, 38400 or 115200; empty: the model's.</translation>
    </message>
    <message>
        <source>Die CI-V-Adresse liegt zwischen 0x00 und 0xFF, z. B. 0x94, 94h oder 148; leer: die des Modells.</source>
        <translation>The CI-V address lies between 0x00 and 0xFF, e.g. 0x94, 94h or 148; empty: the model's.</translation>
    </message>
    <message>
        <source>&amp;Ton (Gerät):</source>
        <translation>S&amp;ound (device):</translation>
    </message>
    <message>
        <source>keines</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Hören a&amp;uf (ohne Funkgerät):</source>
        <translation>List&amp;en on (without a radio):</translation>
    </message>
    <message>
        <source>CW-T&amp;on (Hz):</source>
        <translation>C&amp;W pitch (Hz):</translation>
    </message>
    <message>
        <source>Antennen für:</source>
        <translation>Antennas for:</translation>
    </message>
    <message>
        <source>Proto&amp;koll</source>
        <translation>Lo&amp;g</translation>
    </message>
    <message>
        <source>Auf&amp;nahme (WAV, 24 h)</source>
        <translation>Recordi&amp;ng (WAV, 24 h)</translation>
    </message>
    <message>
        <source>Mindestens ein Band braucht eine Antenne.</source>
        <translation>At least one band needs an antenna.</translation>
    </message>
    <message>
        <source>Der CW-Ton liegt zwischen %1 und %2 Hz.</source>
        <translation>The CW pitch lies between %1 and %2 Hz.</translation>
    </message>
</context>
<context>
    <name>TMenuItem</name>
    <message>
        <source>Strg</source>
        <translation>Ctrl</translation>
    </message>
    <message>
        <source>Umschalt</source>
        <translation>Shift</translation>
    </message>
</context>
</TS>
