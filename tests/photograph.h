// Test pictures with a photograph's kind of detail, for the tests of the
// probe: what it is tuned to read.
#ifndef PHOTOGRAPH_H
#define PHOTOGRAPH_H

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

// A picture with soft shading, edges and grain, its colours related the way
// a photograph's are: round blobs of light and shade, which look alike in
// every direction, as a photograph's detail does on the whole; not a
// gradient or a wave, along which some stride other than the row's fits.
inline std::vector<unsigned char> picture(int width, int height, unsigned seed)
{
    std::minstd_rand random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    struct blob {
        double x, y, radius, light;
    };
    std::vector<blob> blobs(40);
    for (blob &b : blobs)
        b = {unit(random) * width, unit(random) * height, 3 + unit(random) * 25, 120 * (unit(random) - 0.5)};
    std::vector<unsigned char> pixels(3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::size_t at = 0;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            double light = 120;
            for (const blob &b : blobs) {
                double distance = std::hypot(x - b.x, y - b.y);
                if (distance < 3 * b.radius)
                    light += b.light * std::exp(-distance * distance / (2 * b.radius * b.radius));
            }
            for (int c = 0; c < 3; c++) {
                double value = light * (0.7 + 0.2 * c) + 4 * (unit(random) - 0.5);
                pixels[at++] = static_cast<unsigned char>(std::clamp(value, 1.0, 255.0));
            }
        }
    }
    return pixels;
}

#endif
