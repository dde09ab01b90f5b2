// cjt_make_icons: writes the program's icon for the desktop's icon theme, from the same painting the
// windows use (Icons::paintApplication): hicolor/<n>x<n>/apps/chengjiantong.png for each size and
// hicolor/scalable/apps/chengjiantong.svg, under the folder given. Runs at build time on the offscreen
// platform.

#include "widgets/Icons.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: cjt_make_icons FOLDER\n", stderr);
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = root.filePath(QStringLiteral("hicolor/%1x%1/apps").arg(size));
        QDir().mkpath(folder);
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(size / 32.0, size / 32.0);
            Icons::paintApplication(p);
        }
        if (!image.save(folder + QStringLiteral("/chengjiantong.png"))) {
            std::fprintf(stderr, "cannot write the %d pixel icon\n", size);
            return 1;
        }
    }
    const QString scalable = root.filePath(QStringLiteral("hicolor/scalable/apps"));
    QDir().mkpath(scalable);
    QSaveFile svg(scalable + QStringLiteral("/chengjiantong.svg"));
    if (!svg.open(QIODevice::WriteOnly) || svg.write(Icons::applicationSvg()) < 0 || !svg.commit()) {
        std::fputs("cannot write the scalable icon\n", stderr);
        return 1;
    }
    return 0;
}
