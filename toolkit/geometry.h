#pragma once

#include <cstdint>

namespace toolkit {

// Every position and size above the toolkit is in twips: 1/1440 inch, 15 to the pixel.
using Twips = float;
inline constexpr Twips kTwipsPerPixel = 15;

struct TwipRect {
    Twips left;
    Twips top;
    Twips width;
    Twips height;
};

// A plain RGB value or one of the desktop's named colours.
struct Colour {
    enum class Kind : std::uint8_t { Rgb, ButtonFace, ButtonText, Highlight3D };
    Kind kind = Kind::Rgb;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    static constexpr Colour rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        return {Kind::Rgb, r, g, b};
    }
    static constexpr Colour buttonFace() { return {Kind::ButtonFace}; }
    static constexpr Colour buttonText() { return {Kind::ButtonText}; }
    static constexpr Colour highlight3D() { return {Kind::Highlight3D}; }
};

inline constexpr Colour kBlack = Colour::rgb(0, 0, 0);
inline constexpr Colour kRed = Colour::rgb(255, 0, 0);
inline constexpr Colour kBlue = Colour::rgb(0, 0, 255);

}  // namespace toolkit
