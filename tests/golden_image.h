// tests/golden_image.h: pictures compared pixel for pixel with a golden PNG
// kept beside the tests. A mismatch leaves the actual picture and one that
// marks the differing pixels red in build/golden/<folder>/;
// QRV_UPDATE_GOLDEN=1 writes the golden picture instead (a golden image
// changes only in a commit that says why).
#pragma once
#include <string>

#include "platform/backend/png_image.h"

// folder is relative to the source tree ("tests/e2e/golden"); the golden
// picture is <folder>/<name>.png. Adds a test failure on a mismatch.
void ExpectGoldenImage(const std::string& folder, const std::string& name, const backend::RgbImage& actual);
