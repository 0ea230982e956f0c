// The screenshot writer: a frame's pixels come back from the PNG unchanged, with every pixel made
// opaque (a frame buffer's fourth byte is undefined), and a file that cannot be written is reported.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "image/image_loader.h"
#include "render/screenshot.h"

namespace {

TEST(Screenshot, SavedFrameLoadsBackOpaque) {
    const int32_t width = 5, height = 3;
    std::vector<uint8_t> frame(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * 7);
    const char* file = "orvek_screenshot_test.png";
    ASSERT_TRUE(OVI_SaveScreenshot(file, frame.data(), width, height));

    FILE* stream = std::fopen(file, "rb");
    ASSERT_NE(stream, nullptr);
    std::vector<uint8_t> data(1 << 16);
    size_t size = std::fread(data.data(), 1, data.size(), stream);
    std::fclose(stream);
    std::remove(file);

    ovBitmap bitmap = {};
    ASSERT_TRUE(OVI_DecodePng(&bitmap, data.data(), size, file));
    ASSERT_EQ(bitmap.width, width);
    ASSERT_EQ(bitmap.height, height);
    for (size_t i = 0; i < frame.size(); ++i) {
        EXPECT_EQ(bitmap.pixels[i], i % 4 == 3 ? 0xFF : frame[i]) << "byte " << i;
    }
    std::free(bitmap.pixels);

    EXPECT_FALSE(OVI_SaveScreenshot("no_such_folder/shot.png", frame.data(), width, height));
    EXPECT_FALSE(OVI_SaveScreenshot(file, nullptr, width, height));
}

}  // namespace
