#pragma once

#include <memory>
#include <string>

namespace toolkit {

// A decoded picture from the game's embedded assets (JPEG, GIF or BMP), drawn at its own size.
class Picture {
public:
    Picture() = default;
    // `asset` is a path inside the assets folder, such as "fight/hero_idle.bmp".
    static Picture fromAsset(const std::string& asset);

    [[nodiscard]] bool isNull() const { return data_ == nullptr; }
    [[nodiscard]] int widthInPixels() const;
    [[nodiscard]] int heightInPixels() const;
    [[nodiscard]] bool operator==(const Picture& other) const { return data_ == other.data_; }

    struct Data;
    [[nodiscard]] const Data* data() const { return data_.get(); }

private:
    std::shared_ptr<const Data> data_;
};

// Whether the game's embedded assets hold one of this name. Reads nothing of it: the assets'
// formats are the asset tests' to check, and a picture is decoded when a screen first shows it.
[[nodiscard]] bool isEmbeddedAsset(const std::string& asset);

}  // namespace toolkit
