// What both back ends do alike: the parts of the toolkit that never touch a native window.
#include "platform/toolkit/Application.h"
#include "platform/toolkit/ClockState.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Translation.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

namespace vcl {

std::string Substitute(std::string text, std::initializer_list<std::string_view> values) {
    char n = '1';
    for (const std::string_view v : values) {
        const std::string marke{'%', n++};
        if (const auto stelle = text.find(marke); stelle != std::string::npos) text.replace(stelle, marke.size(), v);
    }
    return text;
}

namespace {
ClockStateSource& clockStateSource() {
    static ClockStateSource s;
    return s;
}
}  // namespace

TClockState ReadClockState() {
    if (clockStateSource()) return clockStateSource()();
    return SystemClockState();
}

void SetClockStateSource(ClockStateSource source) { clockStateSource() = std::move(source); }

void TMenuItem::Click() {
    if (OnClick) OnClick(this);
}

TMenuItem* TMainMenu::Add(std::string caption, TNotifyEvent onClick) {
    m_items.push_back(std::make_unique<TMenuItem>(std::move(caption), std::move(onClick)));
    return m_items.back().get();
}

void TButton::Click() {
    if (ModalResult != mrNone) m_owner.setModalResult(ModalResult);
    if (OnClick) OnClick(this);
}

void TForm::fitOnScreenOf(const TForm& other, int left, int top, int clientWidth, int clientHeight) {
    m_screenFit = ScreenFit{&other, {left, top}, {clientWidth, clientHeight}, {}};
    applyScreenFit();
}

std::set<TForm*>& TForm::live() {
    static std::set<TForm*> forms;
    return forms;
}

void TForm::frameMayHaveChanged() {
    // Most window systems tell the frame only once the window is on the screen.
    if (m_screenFit && nativeShown() && frameSize() != m_screenFit->frame) applyScreenFit();
}

void TForm::paintRequested() {
    frameMayHaveChanged();
    Canvas();  // a changed device pixel ratio means a new image first
    if (OnPaint) OnPaint(this);
    nativePainted();
}

void TForm::closeRequested() {
    if (nativeModal()) setModalResult(mrCancel);
    else if (Application.MainForm() == this) Application.Terminate();
    else Hide();
}

void TForm::created() {
    if (OnCreate) OnCreate(this);
    m_created = true;
    if (m_visible) nativeShow();
}

void TForm::beforeDestroy() {
    if (m_destroyed) return;
    m_destroyed = true;
    if (OnDestroy) OnDestroy(this);
    nativeGone();
}

void TForm::resized() {
    Canvas();
    if (OnResize) OnResize(this);
}

void TApplication::destroyForm(TForm* form) {
    auto it = std::find(m_forms.begin(), m_forms.end(), form);
    if (it == m_forms.end()) return;
    m_forms.erase(it);
    const bool main = form == m_mainForm;
    if (main) {
        // The program ends with its main window: nothing may call the window's idle handler now.
        m_mainForm = nullptr;
        OnIdle = nullptr;
    }
    form->beforeDestroy();
    delete form;
    if (main && m_running) Terminate();
}

}  // namespace vcl
