// The controls beyond the button on Win32: not built yet (the settings window is not in the
// Windows program so far). They keep their values, show nothing and never fire their events.
#include "platform/toolkit/Controls.h"

namespace vcl {

struct TLabel::Impl {
    std::string caption;
};
struct TEdit::Impl {
    std::string text;
    bool enabled = true;
};
struct TComboBox::Impl {
    int count = 0;
    int index = -1;
};

TLabel::TLabel(TForm&, int, int, int, int, const std::string& caption) : m_impl(std::make_unique<Impl>()) { m_impl->caption = caption; }
TLabel::~TLabel() = default;
std::string TLabel::Caption() const { return m_impl->caption; }
void TLabel::setCaption(const std::string& caption) { m_impl->caption = caption; }
void TLabel::setFontColor(TColor) {}
void TLabel::setFocusControl(TObject&) {}

TEdit::TEdit(TForm&, int, int, int, int) : m_impl(std::make_unique<Impl>()) {}
TEdit::~TEdit() = default;
std::string TEdit::Text() const { return m_impl->text; }
void TEdit::setText(const std::string& text) { m_impl->text = text; }
bool TEdit::Enabled() const { return m_impl->enabled; }
void TEdit::setEnabled(bool on) { m_impl->enabled = on; }
void TEdit::SetFocus() {}

TComboBox::TComboBox(TForm&, int, int, int, int) : m_impl(std::make_unique<Impl>()) {}
TComboBox::~TComboBox() = default;
void TComboBox::Add(const std::string&) { ++m_impl->count; }
int TComboBox::ItemIndex() const { return m_impl->index; }
void TComboBox::setItemIndex(int i) { m_impl->index = i >= 0 && i < m_impl->count ? i : -1; }
void TComboBox::SetFocus() {}

}  // namespace vcl
