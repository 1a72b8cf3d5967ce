// window-match: grabs an X11 window, and says which of the given pictures a grab's client area
// shows. The client area is the bottom-left part of the window as large as the pictures (the
// menu bar sits above it). Comparing prints the name of the matching picture and exits 0, or
// prints how far each picture is off and exits 1.
//
//   window-match --grab WINDOW-ID GRAB.png     (on the xcb platform)
//   window-match GRAB.png PICTURE.png...
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--grab") == 0) {
        QGuiApplication app(argc, argv);
        const auto fenster = static_cast<WId>(std::strtoul(argv[2], nullptr, 0));
        return QGuiApplication::primaryScreen()->grabWindow(fenster).save(QString::fromLocal8Bit(argv[3])) ? 0 : 1;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: window-match --grab WINDOW-ID GRAB.png | window-match GRAB.png PICTURE.png...\n");
        return 2;
    }
    const QImage ganz = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    for (int i = 2; i < argc; ++i) {
        const QImage bild = QImage(QString::fromLocal8Bit(argv[i])).convertToFormat(QImage::Format_RGB32);
        if (bild.isNull() || bild.width() > ganz.width() || bild.height() > ganz.height()) {
            std::printf("%s: %dx%d picture, %dx%d window\n", argv[i], bild.width(), bild.height(), ganz.width(), ganz.height());
            continue;
        }
        const QImage grab = ganz.copy(0, ganz.height() - bild.height(), bild.width(), bild.height());
        long anders = 0;
        for (int y = 0; y < bild.height(); ++y) {
            const auto* a = reinterpret_cast<const QRgb*>(grab.constScanLine(y));
            const auto* b = reinterpret_cast<const QRgb*>(bild.constScanLine(y));
            for (int x = 0; x < bild.width(); ++x) anders += (a[x] & 0xFFFFFF) != (b[x] & 0xFFFFFF);
        }
        if (anders == 0) {
            std::printf("%s\n", argv[i]);
            return 0;
        }
        std::printf("%s: %ld pixels differ\n", argv[i], anders);
    }
    return 1;
}
