// The application object: the forms it owns, the message loop and the idle processing that
// runs whenever the loop has nothing pending. Implemented by the toolkit back end.
#pragma once

#include "Forms.h"

#include <memory>
#include <string>
#include <vector>

namespace vcl {

// The wake-up at each new second; each back end has its own (WakeUp.h).
class SecondWakeUp;

class TApplication final : public TObject {
public:
    TApplication();
    ~TApplication() override;

    // Opens the window system. Without any display (and none chosen on the command line),
    // prints one line and exits with status 1.
    void Initialize(int& argc, char** argv, bool displayChosen = false);
    // Names the desktop entry the program's windows belong to (where the window system has one).
    void setDesktopFileName(const std::string& name);
    // ref is set before the form's OnCreate runs; the first form becomes the main form.
    template <class T>
    void CreateForm(T*& ref) {
        ref = new T();
        add(ref);
        ref->created();
    }
    // The message loop, until the main form closes or is destroyed; then frees every form.
    void Run();
    // Stops the message loop and every modal loop inside it.
    void Terminate();
    // Terminate was called: no modal loop may start or go on.
    bool Terminated() const { return m_terminated; }
    // Frees the remaining forms (last created first) and closes the window system.
    void Finalize();
    // Destroys one form (OnDestroy first); the main form's end stops the message loop.
    void destroyForm(TForm* form);
    // Runs what is queued (posted messages, paints, resizes) without ever waiting, so no idle
    // round runs by itself.
    void ProcessMessages();

    TForm* MainForm() const { return m_mainForm; }
    TIdleEvent OnIdle;
    // The user's own options, which a session manager's restart must repeat (set before
    // Initialize); the window system's own restart knows only its options.
    std::vector<std::string> RestartArguments;

    // One round of idle processing, as the loop does it when it runs out of events.
    void idle();
    // Which wake-up waits for the next second (for tests and benchmarks).
    const SecondWakeUp* wakeUp() const { return m_wakeUp.get(); }

private:
    friend struct BackEnd;
    struct Native;
    void add(TForm* form);

    std::unique_ptr<Native> m_native;
    std::unique_ptr<SecondWakeUp> m_wakeUp;
    std::vector<TForm*> m_forms;
    TForm* m_mainForm = nullptr;
    bool m_inIdle = false;
    bool m_running = false;
    bool m_terminated = false;
};

extern TApplication Application;

}  // namespace vcl
