// lectoria_render_pictures: renders pictures of data/icons at the sizes that the start of the
// program draws them, through the same SVG icon engine that the program would use, and writes
// their pixels as a C++ source (the table of platform/Pictures.h). The program then draws those
// sizes without loading the SVG engine; it reads the SVG for any other size.
//
//     lectoria_render_pictures OUT.cpp ICON_FOLDER NAME:SIDE[,SIDE...]...
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTextStream>
#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OUT.cpp ICON_FOLDER NAME:SIDE[,SIDE...]...\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]) + QLatin1Char('/');
    QString arrays;
    QString table;
    QTextStream a(&arrays);
    QTextStream t(&table);
    int count = 0;
    for (int i = 3; i < argc; ++i) {
        const QStringList parts = QString::fromLocal8Bit(argv[i]).split(QLatin1Char(':'));
        if (parts.size() != 2) {
            std::fprintf(stderr, "%s: not NAME:SIDE[,SIDE...]\n", argv[i]);
            return 2;
        }
        const QString& name = parts[0];
        const QIcon icon(folder + name + QStringLiteral(".svg"));
        for (const QString& sideText : parts[1].split(QLatin1Char(','))) {
            bool ok = false;
            const int side = sideText.toInt(&ok);
            // The pixels that the program's own QIcon of the SVG gives at this size.
            const QImage image =
                icon.pixmap(QSize(side, side), 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            if (!ok || side <= 0 || image.isNull()) {
                std::fprintf(stderr, "%s: %s.svg cannot be drawn at %s pixels (is the SVG icon engine there?)\n",
                             argv[0], qPrintable(name), qPrintable(sideText));
                return 1;
            }
            a << "const quint32 p" << count << "[] = {";
            int n = 0;
            for (int y = 0; y < image.height(); ++y) {
                const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    a << (n++ % 8 == 0 ? "\n   " : "") << " 0x" << QString::number(line[x], 16) << ',';
            }
            a << "\n};\n";
            t << "    {\"" << name << "\", " << side << ", " << image.width() << ", " << image.height() << ", p"
              << count << "},\n";
            ++count;
        }
    }
    QFile file(out);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(out), qPrintable(file.errorString()));
        return 1;
    }
    QTextStream s(&file);
    s << "// Made by lectoria_render_pictures from data/icons when the program is built.\n"
      << "#include \"platform/Pictures.h\"\n\nnamespace {\n"
      << arrays << "} // namespace\n\nconst RenderedPicture kRenderedPictures[] = {\n"
      << table << "};\nconst int kRenderedPictureCount = " << count << ";\n";
    return s.status() == QTextStream::Ok && file.flush() ? 0 : 1;
}
