#include "MenuKeys.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QShortcut>

namespace vcl {

namespace {
constexpr const char* kName = "vcl_menu_bar_key";
}

void addMenuBarKey(QMainWindow& window) {
    if (window.findChild<QShortcut*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly)) return;
    auto* key = new QShortcut(QKeySequence(Qt::Key_F10), &window);
    key->setObjectName(QString::fromLatin1(kName));
    QObject::connect(key, &QShortcut::activated, &window, [&window] {
        QMenuBar* bar = window.menuBar();
        if (bar->activeAction()) {
            bar->setActiveAction(nullptr);
            bar->clearFocus();
            return;
        }
        const QList<QAction*> items = bar->actions();
        if (items.isEmpty()) return;
        // A window in full screen hides its bar: F10 brings it back.
        if (bar->isHidden()) bar->show();
        // With the focus, the bar takes the arrows, Return and Escape itself, as after Alt.
        bar->setFocus(Qt::MenuBarFocusReason);
        bar->setActiveAction(items.first());
    });
}

}  // namespace vcl
