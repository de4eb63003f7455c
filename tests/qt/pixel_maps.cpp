/*
 * Turns a text map into an image: palette.txt gives each character its colour, the map's rows give
 * the pixels, and a character without a colour makes the result null.
 */
#include "tests/qt/pixel_maps.h"

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

QImage ReadPixelMap(const std::string& name) {
    std::map<char, QRgb> legend{{'.', qRgba(0, 0, 0, 0)}};
    std::ifstream palette(std::string(TOBREL_IMAGES_DIR) + "/palette.txt");
    for (std::string line; std::getline(palette, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        char ch = 0;
        int index = 0;
        std::string rgb;
        fields >> ch >> index >> rgb;
        // Six hex digits under an opaque alpha byte: "FF8000" becomes 0xFFFF8000.
        legend[ch] = 0xFF000000u | static_cast<QRgb>(std::stoul(rgb, nullptr, 16));
    }
    std::ifstream map(std::string(TOBREL_IMAGES_DIR) + "/" + name);
    std::vector<std::string> rows;
    for (std::string line; std::getline(map, line);)
        if (!line.empty() && line[0] != '#') rows.push_back(line);
    // "." and sixteen palette characters make 17; a missing or incomplete palette is caught here.
    if (rows.empty() || legend.size() != 17) return {};
    QImage image(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()),
                 QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const auto it = legend.find(rows[y].at(x));
            if (it == legend.end()) return {};
            image.setPixel(x, y, it->second);
        }
    return image;
}
