// tests/golden_image.cpp
#include "tests/golden_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {
// The byte count is compared as well as width and height, because MarkDifferences reads expected
// at offsets taken from actual and would run past a shorter buffer.
bool HasSameSize(const backend::RgbImage& a, const backend::RgbImage& b) {
    return a.width == b.width && a.height == b.height && a.rgb.size() == b.rgb.size();
}

// Differing pixels red, the rest a pale copy of the actual picture.
backend::RgbImage MarkDifferences(const backend::RgbImage& actual, const backend::RgbImage& expected) {
    backend::RgbImage difference = actual;
    // A trailing group of fewer than three bytes stays as copied.
    for (size_t i = 0; i + 2 < difference.rgb.size(); i += 3) {
        bool differs = !std::equal(&actual.rgb[i], &actual.rgb[i] + 3, &expected.rgb[i]);
        // A quarter of the value plus 0xC0 stays within a byte: 0 becomes 192, and 255 becomes 63
        // + 192 = 255.
        difference.rgb[i] = differs ? 0xFF : actual.rgb[i] / 4 + 0xC0;
        difference.rgb[i + 1] = differs ? 0 : actual.rgb[i + 1] / 4 + 0xC0;
        difference.rgb[i + 2] = differs ? 0 : actual.rgb[i + 2] / 4 + 0xC0;
    }
    return difference;
}
}  // namespace

void ExpectGoldenImage(const std::string& folder, const std::string& name, const backend::RgbImage& actual) {
    const std::filesystem::path golden = std::filesystem::path(QRV_SOURCE_DIR) / folder / (name + ".png");
    std::string error;
    // Being set is enough, whatever the value, and the call then ends without a comparison.
    if (std::getenv("QRV_UPDATE_GOLDEN") != nullptr) {
        std::filesystem::create_directories(golden.parent_path());
        EXPECT_TRUE(backend::WritePng(golden.string(), actual, error)) << error;
        return;
    }
    backend::RgbImage expected;
    // A golden picture that cannot be read ends the check here, before the actual picture is
    // written out.
    ASSERT_TRUE(backend::ReadPng(golden.string(), expected, error)) << error;
    if (HasSameSize(expected, actual) && expected.rgb == actual.rgb) return;

    const std::filesystem::path out = std::filesystem::path(QRV_BINARY_DIR) / "golden" / folder;
    std::filesystem::create_directories(out);
    backend::WritePng((out / (name + ".actual.png")).string(), actual, error);
    if (HasSameSize(expected, actual)) {
        backend::WritePng((out / (name + ".difference.png")).string(), MarkDifferences(actual, expected), error);
    }
    ADD_FAILURE() << name << ": the picture differs from " << golden.string() << "; see " << out.string();
}
