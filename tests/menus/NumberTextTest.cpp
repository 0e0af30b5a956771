/*
 * Runs tables of inputs through two static conversions, comparing the text exactly and the
 * fraction to within 1e-6.
 */
#include "menus/NumberText.h"
#include "menus/LoadingHandler.h"

#include <gtest/gtest.h>

TEST(NumberText, GeneralFormatOfASingle) {
    // At most seven significant digits survive: 3.6055512 gives 3.605551. Negative zero loses its
    // sign.
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0"},
        {0.5f, "0.5"},
        {1.0f, "1"},
        {0.3333333f, "0.3333333"},
        {3.6055512f, "3.605551"},
        {12.25f, "12.25"},
        {-2.5f, "-2.5"},
        {1e-5f, "1E-05"},
        {-0.0f, "0"},
    };
    for (auto [value, text] : cases) EXPECT_EQ(NumberText::Float(value), text) << value;
}

TEST(LoadingFraction, ProgressOverNineTenthsClamped) {
    // Progress is divided by 0.9, then capped: 0.45 gives 0.5, 0.95 gives 1.
    const std::pair<float, float> cases[] = {{0.0f, 0.0f}, {0.3f, 1.0f / 3.0f}, {0.45f, 0.5f},
                                             {0.9f, 1.0f}, {0.95f, 1.0f},       {1.0f, 1.0f}};
    for (auto [progress, fraction] : cases)
        EXPECT_NEAR(LoadingHandler::Fraction(progress), fraction, 1e-6f) << progress;
}
