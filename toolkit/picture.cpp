/*
 * Decodes embedded assets into shared pixmaps; the cache refers to them only weakly, so a pixmap
 * goes with the last picture that uses it.
 */
#include "toolkit/picture.h"

#include "toolkit/qt/native.h"

#include <QResource>
#include <QString>

#include <map>

namespace toolkit {

// Loading the same asset twice gives the same picture, decoded once.
Picture Picture::fromAsset(const std::string& asset)
{
    static std::map<std::string, std::weak_ptr<const Data>> loaded;
    Picture picture;
    picture.data_ = loaded[asset].lock();
    if (picture.data_ == nullptr) {
        auto data = std::make_shared<Data>();
        data->pixmap = QPixmap(detail::assetPath(asset));
        // A failed load leaves the picture null and its cache entry empty, so the next call for
        // that asset tries again.
        if (!data->pixmap.isNull()) {
            picture.data_ = data;
            loaded[asset] = data;
        }
    }
    return picture;
}

int Picture::widthInPixels() const { return data_ ? data_->pixmap.width() : 0; }

int Picture::heightInPixels() const { return data_ ? data_->pixmap.height() : 0; }

bool isEmbeddedAsset(const std::string& asset)
{
    return QResource(detail::assetPath(asset)).isValid();
}

}  // namespace toolkit
