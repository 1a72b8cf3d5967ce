/*
 * Starts and closes the test windows and reads titles, menu and button texts back from the Qt
 * widgets behind the vcl objects, as UTF-8.
 */
#include "support/Gezeigt.h"

#include "platform/qt/QtAccess.h"
#include "support/QtTestMain.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>

namespace gezeigt {

void starteFenster(vcl::TDateTime zeit) { testsupport::startWindows(zeit); }
void schliesseFenster() { testsupport::closeWindows(); }

// Qt's menu bar shows no keys beside its items.
const bool kMenuZeigtTasten = false;

// Top-level entries only, in the bar's order; each text keeps its mnemonic mark, as in
// "&schließen".
std::vector<std::string> menu(const vcl::TForm& form) {
    std::vector<std::string> r;
    for (QAction* a : vcl::qtWindow(form)->menuBar()->actions()) r.push_back(a->text().toStdString());
    return r;
}

std::string titel(const vcl::TForm& form) { return vcl::qtWindow(form)->windowTitle().toStdString(); }
std::string knopf(const vcl::TButton& knopf) { return vcl::qtButton(knopf)->text().toStdString(); }

}  // namespace gezeigt
