// The application object: the Qt application, the forms it owns, the message loop and the idle
// processing that runs whenever the loop has nothing pending.
#pragma once

#include "Forms.h"

#include <memory>
#include <vector>

class QApplication;

namespace vcl {

class SecondWakeUp;

class TApplication final : public TObject {
public:
    TApplication();
    ~TApplication() override;

    // Creates the Qt application. Without any display (and none chosen on the command line),
    // prints one line and exits with status 1.
    void Initialize(int& argc, char** argv, bool displayChosen = false);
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
    // Frees the remaining forms (last created first) and the Qt application.
    void Finalize();
    // Destroys one form (OnDestroy first); the main form's end stops the message loop.
    void destroyForm(TForm* form);
    // Runs what is queued (posted messages, paints, resizes) without ever waiting, so no idle
    // round runs by itself.
    void ProcessMessages();

    TForm* MainForm() const { return m_mainForm; }
    TIdleEvent OnIdle;

    // One round of idle processing, as the loop does it when it runs out of events.
    void idle();
    // Which wake-up waits for the next second (for tests and benchmarks).
    const SecondWakeUp* wakeUp() const { return m_wakeUp.get(); }

private:
    void add(TForm* form);

    std::unique_ptr<QApplication> m_app;
    std::unique_ptr<SecondWakeUp> m_wakeUp;
    std::vector<TForm*> m_forms;
    TForm* m_mainForm = nullptr;
    bool m_inIdle = false;
    bool m_running = false;
    bool m_terminated = false;
};

extern TApplication Application;

}  // namespace vcl
