// Listens to the receiver's audio live: blocks from the audio thread, the listening target over
// time from the GUI thread, the detector on a thread of its own, and one report per slot.
#pragma once

#include "Abstimmung.h"
#include "Hoerer.h"
#include "Mitschnitt.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <thread>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Hoeren {

// Seconds after a slot boundary from which the beacon (0..17) keys no more, even at the latest
// start the detector searches (the longest call, JA2IGY in the older timing: 9.66 s). A change
// of target after it does not cost the slot: the rest of its window is only the detector's
// margin. The next slot's beacon may start 0.3 s early, so that leaves a third of a second for
// the longest call and about 2.5 s for the shortest.
double stilleAb(int bake);

enum class Lauschstand : std::uint8_t {
    Gelauscht,    // the whole slot on one target: the Befund says whether it was heard
    KeinZiel,     // no target (the radio in another mode, off the beacon frequencies)
    Zielwechsel,  // the target changed while the beacon could key
    Luecke,       // the audio had a gap, began or changed its rate within the slot, or carried
                  // no sound for more than kStummHoechstens of it (and nothing was heard)
};

// A slot not heard whose window carried no sound for longer than this (Befund::stummS) was not
// listened to: a second without audio can swallow the call sign's first letters or the 100-W
// dash, so "not heard" would say more than the audio did. A heard slot stays heard.
inline constexpr double kStummHoechstens = 1.0;

// Audio blocks of digital zeros, every sample exactly 0, for longer than this in a row: the
// input is dead (a muted or unplugged sound card, a receiver switched off at the USB codec),
// which no radio's noise ever gives.
inline constexpr double kStummerEingang = 3.0;

// How a slot judged whole by the detector counts: listened to, heard or not, unless it was not
// heard and carried no sound for longer than kStummHoechstens.
Lauschstand lauschstand(const Befund& b);

struct Lauschbericht {
    std::int64_t slot = 0;  // Unix second of the slot boundary
    Lauschstand stand = Lauschstand::KeinZiel;
    Befund befund;          // only when stand == Gelauscht

    bool gelauscht() const { return stand == Lauschstand::Gelauscht; }
};

class Lauscher {
public:
    // Runs on the listener's own thread, once per slot, in slot order: every slot of which some
    // audio came gets exactly one report. It must only hand the report on (post a message, or
    // queue it), never wait for the GUI thread, which may be destroying the listener, nor throw.
    using Meldung = std::function<void(const Lauschbericht&)>;

    struct Einstellungen {
        // Audio queued for the detector at most; more is dropped and counts as a gap.
        double pufferSekunden = 30;
        // A block whose time is off its predecessor's end (its time + its samples) by more
        // than this starts after a gap. Smaller differences are the time stamps' jitter, and a
        // sound card's slow drift against the computer's clock is followed.
        double sprung = 0.005;
        // Recording: hourly WAV files in this folder (empty: none), deleted after so many
        // seconds by the UTC in their names, and the oldest first while all of them take more
        // than so many bytes.
        std::string mitschnittOrdner;
        double mitschnittAufbewahrung = 24 * 3600;
        std::uint64_t mitschnittHoechstens = 2'000'000'000;
    };

    // Called on the audio thread when the input goes dead (kStummerEingang) or sound comes
    // again, with the new state; like Meldung, it must only hand it on.
    using Stummmeldung = std::function<void(bool stumm)>;

    // Called when the recording's state (Mitschnitt::Stand::gestoert) changes, from the
    // recording's or the listener's thread; like Meldung, it must only hand it on.
    using Mitschnittmeldung = std::function<void()>;

    explicit Lauscher(Meldung meldung);
    Lauscher(Meldung meldung, Einstellungen einstellungen, Stummmeldung stummmeldung = {},
             Mitschnittmeldung mitschnittmeldung = {});
    // Waits for the listener's run to finish the block it is on (and a report under way); audio
    // still queued is dropped. Its thread ends. The recording's writer, which may be waiting
    // for a disk, is not waited for: it finishes the file by itself.
    ~Lauscher();
    Lauscher(const Lauscher&) = delete;
    Lauscher& operator=(const Lauscher&) = delete;

    // The audio thread. Samples (mono, full scale 1) at a rate of 8000..48000 Hz, zeit the UTC
    // (Unix seconds) of the first sample by the computer's clock. Copies and returns; never
    // waits for the detector.
    void nimm(std::span<const float> proben, double abtastrate, double zeit);
    // The audio had a gap before the next block (the device lost samples or was restarted).
    void luecke();

    // The GUI thread: from UTC `ab` on, listen for this target (nothing: listen to nothing).
    // Supersedes whatever was set for later times; setting the target in effect changes
    // nothing. When retuning the radio: setzeZiel(nothing, when the request goes out), then
    // setzeZiel(the new target, when the radio reports the new frequency), so that the audio
    // between the two counts for neither. Never waits for the detector.
    void setzeZiel(std::optional<Hoerziel> ziel, double ab);

    // Samples dropped because the queue was full.
    std::uint64_t verworfeneProben() const;
    // The recording's state; nothing when there is no recording.
    std::optional<Mitschnitt::Stand> mitschnitt() const;
    // The input is dead: its blocks have been digital zeros for more than kStummerEingang, up
    // to the block last given to nimm.
    bool stumm() const;

private:
    struct Block {
        std::vector<float> proben;
        double rate = 0;
        double zeit = 0;
        bool nachLuecke = false;
    };
    struct Wechsel {
        std::optional<Hoerziel> ziel;
        double ab = 0;
    };
    struct Ohr;
    struct Lauf;

    void arbeite();
    // Under m_: the input's silence after this block (its new state when it changed), and the
    // block into the queue.
    std::optional<bool> pruefeStumm(std::span<const float> proben, double abtastrate);
    void reiheEin(std::span<const float> proben, double abtastrate, double zeit);

    Meldung meldung_;
    Einstellungen einstellungen_;
    Stummmeldung stummmeldung_;

    mutable std::mutex m_;
    std::condition_variable cv_;
    std::deque<Block> bloecke_;
    std::vector<std::vector<float>> frei_;  // buffers back from the worker, so blocks reuse them
    double gepuffert_ = 0;                  // seconds of audio in bloecke_
    bool lueckeVorgemerkt_ = false;
    std::vector<Wechsel> wechsel_;          // from the GUI thread, not yet taken by the worker
    std::uint64_t verworfen_ = 0;
    double nullenSekunden_ = 0;  // of digital zeros up to the last block, in a row
    bool stumm_ = false;
    bool ende_ = false;

    std::unique_ptr<Mitschnitt> mitschnitt_;  // fed by the worker, written by a thread of its own
    std::unique_ptr<Lauf> lauf_;  // the worker's own state
    std::thread faden_;
};

}  // namespace Hoeren
