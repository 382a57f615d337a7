#include "platform/ProgramStyle.h"

#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QStyleOption>

#include <algorithm>

namespace horodial {

namespace {

// An icon whose PNG pictures are read the first time it is drawn or measured.
// The menu bar asks for its extension button's icon when it is made, and shows
// the button only when its menus do not fit: the pictures are then read, if
// ever, long after the first window.
class PngFilesEngine final : public QIconEngine {
  public:
    explicit PngFilesEngine(QStringList files) : m_files(std::move(files)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    // The files were there when the icon was made.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("horodial-png-files"); }
    QIconEngine* clone() const override { return new PngFilesEngine(m_files); }

  private:
    // Each picture read with its format named: a picture named by file alone
    // has the toolkit load every image plugin of the system to probe it.
    const QIcon& icon() {
        if (!m_read) {
            m_read = true;
            for (const QString& file : m_files) {
                QImageReader reader(file, QByteArrayLiteral("png"));
                reader.setAutoDetectImageFormat(false);
                const QImage picture = reader.read();
                if (!picture.isNull()) {
                    m_icon.addPixmap(QPixmap::fromImage(picture));
                }
            }
        }
        return m_icon;
    }

    const QStringList m_files;
    QIcon m_icon;
    bool m_read = false;
};

} // namespace

QIcon ProgramStyle::standardIcon(StandardPixmap which, const QStyleOption* option,
                                 const QWidget* widget) const {
    // The toolkit's own styles take these pictures from its common style, in
    // every icon theme; another style's own pictures are left to it.
    const QString base = baseStyle()->name();
    const bool common = base.compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0 ||
                        base.compare(QLatin1String("windows"), Qt::CaseInsensitive) == 0;
    if (which == SP_ToolBarHorizontalExtensionButton && common) {
        const bool rtl = option != nullptr ? option->direction == Qt::RightToLeft
                                           : QGuiApplication::isRightToLeft();
        const QString prefix =
            rtl ? QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-rtl-")
                : QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-");
        QStringList files;
        for (const int size : {8, 16, 32}) {
            files << prefix + QString::number(size) + QStringLiteral(".png");
        }
        // Where the toolkit keeps other pictures, its style gives its own.
        if (std::all_of(files.cbegin(), files.cend(),
                        [](const QString& f) { return QFile::exists(f); })) {
            return QIcon(new PngFilesEngine(files));
        }
    }
    return QProxyStyle::standardIcon(which, option, widget);
}

void ProgramStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    // A push button takes Enter when it is an automatic default one; outside
    // dialogs the toolkit makes none so.
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        button->setAutoDefault(true);
    }
}

int ProgramStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* returnData) const {
    // The menu letters work without showing: the menu texts look as they read.
    if (hint == SH_UnderlineShortcut && (qobject_cast<const QMenuBar*>(widget) != nullptr ||
                                         qobject_cast<const QMenu*>(widget) != nullptr)) {
        return 0;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

} // namespace horodial
