// The help window: how to keep the system clock right to the second.
#pragma once

#include "platform/qt/Forms.h"

#include <memory>

namespace SyncWindow {

class TFormSync : public vcl::TForm {
public:
    TFormSync();

    std::unique_ptr<vcl::TButton> OK;

    void OKClick(vcl::TObject* Sender);
    void FormCreate(vcl::TObject* Sender);
    void FormPaint(vcl::TObject* Sender);
    void zeichne();
};

inline TFormSync* FormSync = nullptr;

}  // namespace SyncWindow
