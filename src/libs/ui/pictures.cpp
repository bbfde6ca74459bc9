/*
 * Looks bundled SVG pictures up by key, either in one image list or across all lists in a fixed
 * order. A found entry becomes a resource path, a default size, a pixmap or an icon. Parsed
 * renderers are kept per file for the process's life, and rendered pixmaps go through QPixmapCache
 * keyed by file, device size and ratio. Icons use an engine that renders at any requested size and
 * greys out the disabled mode. A theme icon is preferred when the entry names one.
 */
#include "pictures.h"

#include "resources.h"

#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <algorithm>
#include <memory>
#include <span>

using namespace Qt::StringLiterals;

namespace Tomo::Ui {

namespace {

struct PictureEntry
{
    const char16_t *key;
    const char16_t *file; // under :/pictures/
    const char16_t *theme; // freedesktop icon name of the same meaning, or empty
};

#include "pictures.inc"

// When a key is in more than one list, the first list here wins for lookups that name no list.
constexpr ImageList LookupOrder[] = { ImageList::Toolbar, ImageList::FavoriteToolbar, ImageList::Button,
    ImageList::ItemList, ImageList::IchibaInfo, ImageList::BooksInfo, ImageList::AuctionInfo, ImageList::Label,
    ImageList::Tree, ImageList::Lamp, ImageList::Tray };

std::span<const PictureEntry> entries(ImageList list)
{
    switch (list) {
    case ImageList::Toolbar:
        return toolbarPictures;
    case ImageList::FavoriteToolbar:
        return favoriteToolbarPictures;
    case ImageList::Button:
        return buttonPictures;
    case ImageList::ItemList:
        return itemListPictures;
    case ImageList::IchibaInfo:
        return ichibaInfoPictures;
    case ImageList::BooksInfo:
        return booksInfoPictures;
    case ImageList::AuctionInfo:
        return auctionInfoPictures;
    case ImageList::Label:
        return labelPictures;
    case ImageList::Tree:
        return treePictures;
    case ImageList::Lamp:
        return lampPictures;
    case ImageList::Tray:
        return trayPictures;
    }
    // Reached only for a value outside the enum. It gives an empty span, so lookups find nothing.
    return {};
}

const PictureEntry *find(ImageList list, QStringView key)
{
    for (const PictureEntry &entry : entries(list)) {
        if (QStringView(entry.key) == key) {
            return &entry;
        }
    }
    return nullptr;
}

const PictureEntry *find(QStringView key)
{
    for (ImageList list : LookupOrder) {
        if (const PictureEntry *entry = find(list, key)) {
            return entry;
        }
    }
    return nullptr;
}

QString resourcePath(const PictureEntry *entry)
{
    // A null entry (key not found) gives an empty path, which rendererFor and render treat as no
    // picture.
    return entry ? u":/pictures/"_s + QString::fromUtf16(entry->file) : QString();
}

// One parsed renderer per picture file, kept for the life of the process (pictures are drawn on the
// user-interface thread only).
QSvgRenderer *rendererFor(const QString &resource)
{
    // A file that fails to parse is stored as a null pointer, so later calls return null without
    // parsing it again.
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    if (resource.isEmpty()) {
        return nullptr;
    }
    auto found = renderers.constFind(resource);
    if (found != renderers.constEnd()) {
        return found.value().get();
    }
    // The library is linked statically, so its resources are registered on first use.
    if (!QFile::exists(resource)) {
        initResources();
    }
    auto renderer = std::make_shared<QSvgRenderer>(resource);
    QSvgRenderer *result = renderer->isValid() ? renderer.get() : nullptr;
    renderers.insert(resource, result ? renderer : nullptr);
    return result;
}

QPixmap render(const QString &resource, QSize logicalSize, qreal ratio)
{
    QSvgRenderer *renderer = rendererFor(resource);
    if (!renderer) {
        return {};
    }
    // An empty requested size falls back to the SVG's own size, and a zero, negative or NaN ratio
    // becomes 1.
    if (logicalSize.isEmpty()) {
        logicalSize = renderer->defaultSize();
    }
    if (!(ratio > 0.0)) {
        ratio = 1.0;
    }
    // For example, 20×20 at ratio 1.5 gives 30×30 device pixels; expandedTo keeps the size at
    // least 1×1.
    const QSize device = (QSizeF(logicalSize) * ratio).toSize().expandedTo(QSize(1, 1));
    const QString cacheKey
        = u"tomo-picture:%1:%2x%3:%4"_s.arg(resource).arg(device.width()).arg(device.height()).arg(ratio);
    QPixmap pixmap;
    if (QPixmapCache::find(cacheKey, &pixmap)) {
        return pixmap;
    }
    QImage image(device, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Scaled to fit with its aspect kept, then centred. A 2:1 picture in a 30×30 image is
        // drawn 30×15, starting at y 7.5.
        const QSizeF drawn = QSizeF(renderer->defaultSize()).scaled(QSizeF(device), Qt::KeepAspectRatio);
        const QPointF origin((device.width() - drawn.width()) / 2.0, (device.height() - drawn.height()) / 2.0);
        renderer->render(&painter, QRectF(origin, drawn));
    }
    pixmap = QPixmap::fromImage(std::move(image));
    // Marking the ratio makes painters draw the pixmap at its logical size.
    pixmap.setDevicePixelRatio(ratio);
    QPixmapCache::insert(cacheKey, pixmap);
    return pixmap;
}

// The disabled look: grey, and faded to about half.
QPixmap disabledLook(const QPixmap &source)
{
    QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Blends the pixel's grey with 0xc0 in a one-to-two mix, so black becomes 128 and
            // white 213. Alpha is cut to two fifths, so 255 becomes 102.
            const int grey = (qGray(line[x]) + 2 * 0xc0) / 3;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 2 / 5);
        }
    }
    QPixmap result = QPixmap::fromImage(std::move(image));
    result.setDevicePixelRatio(source.devicePixelRatio());
    return result;
}

// The size in device pixels of QIconEngine::scaledPixmap's request: QIcon passes it in device pixels before Qt 6.8, in
// device-independent pixels from 6.8 on.
QSize scaledPixmapPixels(const QSize &size, [[maybe_unused]] qreal scale)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // For example, 16×16 at scale 2 becomes 32×32; scales below 1 are treated as 1.
    return size * std::max(scale, qreal(1.0));
#else
    return size;
#endif
}

// Draws a bundled picture at whatever size and pixel ratio the widget asks for.
class PictureIconEngine final : public QIconEngine
{
public:
    explicit PictureIconEngine(QString resource)
        : m_resource(std::move(resource))
    { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        // A painter with no device counts as ratio 1. A 20×20 rect at ratio 2 is drawn as 40×40
        // pixels and then marked ratio 2, so it fills the rect sharply.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        QPixmap pixmap = draw(rect.size() * ratio, mode);
        pixmap.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, pixmap);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override { return draw(size, mode); }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        return draw(scaledPixmapPixels(size, scale), mode);
    }

    QIconEngine *clone() const override { return new PictureIconEngine(m_resource); }

    QString key() const override { return u"TomoPicture"_s; }

    QString iconName() override { return m_resource; }

    // A picture file that does not parse makes the icon null.
    bool isNull() override { return rendererFor(m_resource) == nullptr; }

private:
    // pixels: the size in device pixels.
    QPixmap draw(const QSize &pixels, QIcon::Mode mode) const
    {
        // Renders at ratio 1, because the size is already in device pixels; the cached entries for
        // icons therefore carry ratio 1.
        QPixmap pixmap = render(m_resource, pixels, 1.0);
        return mode == QIcon::Disabled && !pixmap.isNull() ? disabledLook(pixmap) : pixmap;
    }

    QString m_resource;
};

QIcon iconFor(const PictureEntry *entry)
{
    // An unknown key or an unparseable file gives a null QIcon rather than an engine with nothing
    // to draw.
    if (!entry || !rendererFor(resourcePath(entry))) {
        return {};
    }
    QIcon bundled(new PictureIconEngine(resourcePath(entry)));
    const QString theme = QString::fromUtf16(entry->theme);
    // fromTheme returns the theme's icon when the theme has that name, and the bundled picture
    // otherwise.
    return theme.isEmpty() ? bundled : QIcon::fromTheme(theme, bundled);
}

QSize sizeOf(const PictureEntry *entry)
{
    QSvgRenderer *renderer = entry ? rendererFor(resourcePath(entry)) : nullptr;
    return renderer ? renderer->defaultSize() : QSize();
}

} // namespace

QStringList imageListKeys(ImageList list)
{
    QStringList keys;
    for (const PictureEntry &entry : entries(list)) {
        keys.append(QString::fromUtf16(entry.key));
    }
    return keys;
}

QString imageListKey(ImageList list, int index)
{
    const std::span<const PictureEntry> all = entries(list);
    // Indices are 1-based, so 1 is the first entry. 0, negative values and values past the end
    // give an empty string.
    if (index < 1 || index > int(all.size())) {
        return {};
    }
    return QString::fromUtf16(all[index - 1].key);
}

int imageListIndexOfKey(ImageList list, QStringView key)
{
    const std::span<const PictureEntry> all = entries(list);
    for (size_t i = 0; i < all.size(); ++i) {
        if (QStringView(all[i].key) == key) {
            // Uses the same 1-based numbering as imageListKey; a key not in the list gives -1.
            return int(i) + 1;
        }
    }
    return -1;
}

bool hasPicture(QStringView key)
{
    return find(key) != nullptr;
}

bool hasPicture(ImageList list, QStringView key)
{
    return find(list, key) != nullptr;
}

QSize pictureSize(QStringView key)
{
    return sizeOf(find(key));
}

QSize pictureSize(ImageList list, QStringView key)
{
    return sizeOf(find(list, key));
}

QIcon pictureIcon(QStringView key)
{
    return iconFor(find(key));
}

QIcon pictureIcon(ImageList list, QStringView key)
{
    return iconFor(find(list, key));
}

QPixmap picturePixmap(QStringView key, QSize logicalSize, qreal devicePixelRatio)
{
    // An unknown key gives an empty path and therefore a null pixmap.
    return render(resourcePath(find(key)), logicalSize, devicePixelRatio);
}

QPixmap picturePixmap(ImageList list, QStringView key, QSize logicalSize, qreal devicePixelRatio)
{
    return render(resourcePath(find(list, key)), logicalSize, devicePixelRatio);
}

QString pictureResource(QStringView key)
{
    return resourcePath(find(key));
}

QString pictureResource(ImageList list, QStringView key)
{
    return resourcePath(find(list, key));
}

} // namespace Tomo::Ui
