#include "platform/toolkit/Application.h"

#include "WakeUp.h"
#include "Win32Access.h"
#include "platform/core/RunTime.h"

#include "WinApi.h"

#include <algorithm>
#include <functional>

namespace vcl {

TApplication Application;

struct TApplication::Native {
    bool quit = false;
};

namespace {
// Set by Terminate; every loop, the modal ones too, ends on it.
bool quitting = false;
}  // namespace

TApplication::TApplication() : m_native(std::make_unique<Native>()) {}

TApplication::~TApplication() = default;

void TApplication::Initialize(int&, char**, bool) {
    if (m_wakeUp) return;
    // As the manifest says, for programs without it too (the trace tool, the tests): windows in
    // the screen's pixels, and the DPI told.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    // The new second is what woke us: evaluate now rather than after another loop round.
    m_wakeUp = std::make_unique<SecondWakeUp>([this] { idle(); });
}

void TApplication::setDesktopFileName(const std::string&) {}

void TApplication::add(TForm* form) {
    m_forms.push_back(form);
    if (!m_mainForm) {
        m_mainForm = form;
        m_terminated = false;  // a new main window: the program starts afresh (tests do so)
        quitting = false;
    }
}

void TApplication::idle() {
    if (m_inIdle) return;
    m_inIdle = true;
    bool done = true;
    if (OnIdle) OnIdle(this, done);
    m_inIdle = false;
    showDrawing();
    if (!m_wakeUp) return;
    // "Again promptly" means: at the next change of the clock's second; nothing else needs to
    // wake the loop.
    if (done)
        m_wakeUp->disarm();
    else
        m_wakeUp->arm(LastSystemSecond());
}

namespace {

// Dispatches what is queued; false once the program is to end.
bool dispatchQueued(bool& quit) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            quit = true;
            return false;
        }
        if (takeKey(&msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return !quit;
}

// One round of the loop: what is queued, then idle processing, then a wait for the next
// message or the wake-up at the new second. `over` says when to stop.
template <class Over>
void loop(bool& quit, SecondWakeUp* wakeUp, Over over) {
    while (!quit && !over()) {
        if (!dispatchQueued(quit) || over()) break;
        Application.idle();
        if (quit || over()) break;
        HANDLE timer = wakeUp ? static_cast<HANDLE>(wakeUp->handle()) : nullptr;
        const DWORD r = MsgWaitForMultipleObjectsEx(timer ? 1 : 0, timer ? &timer : nullptr, INFINITE, QS_ALLINPUT,
                                                    MWMO_INPUTAVAILABLE);
        if (timer && r == WAIT_OBJECT_0) wakeUp->woken();
    }
}

}  // namespace

void runModalLoop(const std::function<bool()>& over) {
    // The clock goes on behind a modal window: the same idle processing and wake-up.
    loop(quitting, const_cast<SecondWakeUp*>(Application.wakeUp()), over);
}

void TApplication::ProcessMessages() {
    for (int i = 0; i < 20; ++i) {
        if (!dispatchQueued(quitting)) break;
        showDrawing();
    }
}

void TApplication::Run() {
    if (m_mainForm) {
        m_running = true;
        quitting = false;
        loop(quitting, m_wakeUp.get(), [] { return false; });
        m_running = false;
    }
    while (!m_forms.empty()) destroyForm(m_forms.back());
}

void TApplication::Terminate() {
    m_terminated = true;
    quitting = true;
    PostQuitMessage(0);
}

void TApplication::Finalize() {
    while (!m_forms.empty()) destroyForm(m_forms.back());
    OnIdle = nullptr;
    m_wakeUp.reset();
}

}  // namespace vcl
