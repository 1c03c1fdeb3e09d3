// The message box we draw ourselves where the system has none: its layout
// and its picture, with no window involved.
#include "platform/window/drawn_message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/png_writer.h"

namespace {

// Colours as 0xRRGGBB, the packing that InkIn and Save unpack with shifts of 16 and 8; the tests
// compare pixels to these exactly, so they must match the box's own palette.
constexpr std::uint32_t Page = 0xFFFFFF;
constexpr std::uint32_t Focus = 0x0078D7;
constexpr std::uint32_t PressedFace = 0xCCE4F7;

// Pixels are row-major, width per row; At reads index y * width + x with no bounds check, so
// callers must stay inside the picture.
struct Picture {
    int width;
    int height;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }

    // Pixels of text ink: dark grey to black.
    int InkIn(const BoxRect& r) const {
        int ink = 0;
        for (int y = r.y; y < r.y + r.height; ++y) {
            for (int x = r.x; x < r.x + r.width; ++x) {
                const std::uint32_t p = At(x, y);
                // A pixel counts as ink only when all three channels are under 0x60: 0x404040
                // counts, 0x606060 and anything lighter does not.
                if (((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60)
                    ++ink;
            }
        }
        return ink;
    }

    // Expands each pixel to four bytes, red, green, blue and an alpha of 255, and writes a PNG
    // under TESSEL_TEST_OUTPUT_DIR; no test asserts on the file.
    void Save(const std::string& name) const {
        std::vector<std::uint8_t> rgba;
        for (const std::uint32_t p : pixels) {
            rgba.insert(rgba.end(),
                        {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                         static_cast<std::uint8_t>(p), 255});
        }
        WritePng(std::string(TESSEL_TEST_OUTPUT_DIR) + "/" + name, width, height, rgba);
    }
};

// The buffer is sized Width() * Height() and zero-filled before the box paints into it; the tests
// pass -1 as pressed when no button is held down.
Picture Paint(const DrawnMessageBox& box, int focused, int pressed) {
    Picture picture{
        box.Width(), box.Height(),
        std::vector<std::uint32_t>(static_cast<std::size_t>(box.Width()) * box.Height())};
    box.Paint(focused, pressed, picture.pixels.data());
    return picture;
}

TEST(DrawnMessageBoxTest, QuestionShowsItsTextAndTwoLabelledButtonsInOrder) {
    const auto box = DrawnMessageBox::Make("Run Fullscreen ?", BoxIcon::Question, {"Yes", "No"});
    ASSERT_NE(box, nullptr);
    const Picture picture = Paint(*box, 0, -1);
    picture.Save("message_box_question.png");

    ASSERT_EQ(box->ButtonCount(), 2);
    const BoxRect yes = box->ButtonRect(0);
    const BoxRect no = box->ButtonRect(1);
    // Strictly less, so at least one pixel lies between the buttons; the pointer test relies on
    // that gap.
    EXPECT_LT(yes.x + yes.width, no.x) << "Yes stands left of No, apart";
    EXPECT_EQ(yes.y, no.y);
    EXPECT_LE(no.x + no.width, box->Width());
    EXPECT_LE(no.y + no.height, box->Height());

    // A line of 16 characters at a 17-pixel cell: ink enough to read, all of it
    // inside the text's rectangle, and none on the page beside it.
    const BoxRect text = box->TextRect();
    EXPECT_GT(text.width, 100);
    EXPECT_GT(picture.InkIn(text), 150);
    // From two pixels right of the text to the box's right edge, and from the top down to two rows
    // above the buttons: any ink there would be text drawn outside TextRect.
    EXPECT_EQ(picture.InkIn(
                  {text.x + text.width + 2, 0, box->Width() - text.x - text.width - 2, yes.y - 2}),
              0);
    EXPECT_EQ(picture.At(text.x + text.width + 4, text.y), Page);
    EXPECT_GT(picture.InkIn(yes), 20);
    EXPECT_GT(picture.InkIn(no), 20);
    // This comparison holds only because "Yes" has three letters and "No" two.
    EXPECT_GT(picture.InkIn(yes), picture.InkIn(no)) << "Yes has one letter more";
}

TEST(DrawnMessageBoxTest, GrowsWithItsTextAndFindsButtonsUnderThePointer) {
    const auto small = DrawnMessageBox::Make("Run Fullscreen ?", BoxIcon::Question, {"Yes", "No"});
    const auto wide = DrawnMessageBox::Make("OpenGL 3.0 not supported, update your drivers buddy!",
                                            BoxIcon::Warning, {"OK"});
    const auto tall = DrawnMessageBox::Make("one\ntwo\nthree", BoxIcon::Warning, {"OK"});
    ASSERT_TRUE(small && wide && tall);
    EXPECT_GT(wide->Width(), small->Width());
    EXPECT_GT(wide->TextRect().width, 350);
    // Three lines at a 17-pixel cell: 3 * 17 = 51 pixels.
    EXPECT_EQ(tall->TextRect().height, 3 * 17);
    EXPECT_GT(tall->Height(), small->Height());
    Paint(*wide, 0, -1).Save("message_box_failure.png");

    const BoxRect yes = small->ButtonRect(0);
    const BoxRect no = small->ButtonRect(1);
    const struct {
        int x, y, button;
    } points[] = {
        {yes.x, yes.y, 0},
        {yes.x + yes.width - 1, yes.y + yes.height - 1, 0},
        {no.x + no.width / 2, no.y + no.height / 2, 1},
        {yes.x + yes.width, yes.y + 5, -1},  // the gap between them
        {yes.x - 1, yes.y + 5, -1},
        {no.x + 5, no.y - 1, -1},
        {small->TextRect().x, small->TextRect().y, -1},
    };
    for (const auto& p : points) {
        EXPECT_EQ(small->ButtonAt(p.x, p.y), p.button) << p.x << "," << p.y;
    }

    // Make refuses a box with no buttons and returns null.
    EXPECT_EQ(DrawnMessageBox::Make("no buttons", BoxIcon::Warning, {}), nullptr);
}

TEST(DrawnMessageBoxTest, FocusAndPressedButtonsLookDifferent) {
    const auto box = DrawnMessageBox::Make("Run Fullscreen ?", BoxIcon::Question, {"Yes", "No"});
    ASSERT_NE(box, nullptr);
    const BoxRect yes = box->ButtonRect(0);
    const BoxRect no = box->ButtonRect(1);

    const Picture yesFocused = Paint(*box, 0, -1);
    // Five rows down the left column lands on the border, which the focused button draws in Focus.
    EXPECT_EQ(yesFocused.At(yes.x, yes.y + 5), Focus);
    EXPECT_NE(yesFocused.At(no.x, no.y + 5), Focus);

    const Picture noPressed = Paint(*box, 1, 1);
    EXPECT_EQ(noPressed.At(no.x, no.y + 5), Focus);
    // Four pixels in from the corner is inside the face, past the border, where a pressed button
    // shows PressedFace.
    EXPECT_EQ(noPressed.At(no.x + 4, no.y + 4), PressedFace);
    EXPECT_NE(noPressed.At(yes.x + 4, yes.y + 4), PressedFace);
}

}  // namespace
